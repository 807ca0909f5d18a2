// NOT FOR PRODUCTION. A stand-in for the security manager. To a caller that has shown a fresh token
// of the caller key, it grants each right that has a value of its name in the registry key
// HKEY_LOCAL_MACHINE\SOFTWARE\ZELM\StandInGrants\<application code>.
#include "com/Bstr.h"
#include "companions/Blank.h"
#include "companions/Server.h"
#include "security/UKeyDecoder.h"

namespace example {
namespace {

class TSecurityManager : public TBlankSecurityManager<ICallerAuthentication> {
 public:
  STDMETHODIMP SetCallerToken(BSTR callerToken) override {
    FTrusted = IsCallerKey([&] { return ko::TKeyDecoder().Decode(ko::View(callerToken)); });
    return FTrusted ? S_OK : E_ACCESSDENIED;
  }

  STDMETHODIMP HasRight(BSTR applicationCode, BSTR rightName, VARIANT_BOOL* answer) override try {
    *answer = VARIANT_FALSE;
    if (!FTrusted) return E_ACCESSDENIED;
    const auto key =
        std::wstring(L"SOFTWARE\\ZELM\\StandInGrants\\").append(ko::View(applicationCode));
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), rightName, RRF_RT_ANY, nullptr, nullptr,
                     nullptr) == ERROR_SUCCESS) {
      *answer = VARIANT_TRUE;
    }
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }

 private:
  bool FTrusted = false;
};

}  // namespace

const CLSID kServedClass = CLSID_SecurityManager;

HRESULT HandOutFactory(REFIID interfaceId, void** factory) {
  return HandOut<TSimpleFactory<TSecurityManager>>(interfaceId, factory);
}

}  // namespace example
