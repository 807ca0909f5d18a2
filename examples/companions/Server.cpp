#include "companions/Server.h"

#include <olectl.h>

#include "com/Registry.h"
#include "security/CallerKey.h"

bool example::IsCallerKey(const std::function<std::wstring()>& offeredKey) noexcept try {
  return offeredKey() == ko::ReadCallerKey();
} catch (...) {
  return false;
}

STDAPI DllGetClassObject(REFCLSID classId, REFIID interfaceId, void** object) {
  *object = nullptr;
  if (classId != example::kServedClass) return CLASS_E_CLASSNOTAVAILABLE;
  return example::HandOutFactory(interfaceId, object);
}

// A stand-in does not count its objects, so it stays loaded.
STDAPI DllCanUnloadNow() { return S_FALSE; }

STDAPI DllRegisterServer() try {
  const std::wstring key =
      L"CLSID\\" + ko::GuidToString(example::kServedClass) + L"\\InprocServer32";
  ko::CreateRegKey(key, nullptr, ko::OwnFileName());
  ko::CreateRegKey(key, L"ThreadingModel", L"Apartment");
  return S_OK;
} catch (...) {
  return E_FAIL;
}
