// NOT FOR PRODUCTION. A stand-in for the object factory: it creates any class for a caller that has
// shown the caller key.
#include "com/Bstr.h"
#include "companions/Blank.h"
#include "companions/Server.h"

namespace example {
namespace {

class TObjectFactory : public TBlankObjectFactory {
 public:
  STDMETHODIMP SetCallerKey(BSTR callerKey) override {
    FTrusted = IsCallerKey([&] { return std::wstring(ko::View(callerKey)); });
    return FTrusted ? S_OK : E_ACCESSDENIED;
  }

  STDMETHODIMP CreateObject(GUID classId, GUID interfaceId, void** object) override {
    *object = nullptr;
    if (!FTrusted) return E_ACCESSDENIED;
    return CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, interfaceId, object);
  }

 private:
  bool FTrusted = false;
};

}  // namespace

const CLSID kServedClass = CLSID_Factory;

HRESULT HandOutFactory(REFIID interfaceId, void** factory) {
  return HandOut<TSimpleFactory<TObjectFactory>>(interfaceId, factory);
}

}  // namespace example
