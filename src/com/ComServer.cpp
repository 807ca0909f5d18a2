#include "com/ComServer.h"

#include "com/AutoObjectFactory.h"
#include "com/Bstr.h"
#include "com/OleError.h"
#include "com/Registry.h"

namespace ko {

TComServer::TComServer() : FServerFileName(OwnFileName()) {
  OleCheck(LoadTypeLibEx(FServerFileName.c_str(), REGKIND_NONE, &FTypeLib));
}

TComServer::~TComServer() = default;

void TComServer::AddFactory(std::unique_ptr<TAutoObjectFactory> factory) {
  FFactories.push_back(std::move(factory));
}

HRESULT TComServer::GetClassObject(REFCLSID classId, REFIID interfaceId,
                                   void** object) const noexcept {
  if (!object) return E_POINTER;
  for (const auto& factory : FFactories) {
    if (factory->ClassID() == classId) return factory->QueryInterface(interfaceId, object);
  }
  *object = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT TComServer::CanUnloadNow() const noexcept {
  // Factories first: a thread that makes an object holds the factory until the object is counted.
  return FactoryCount == 0 && ObjectCount == 0 ? S_OK : S_FALSE;
}

HRESULT TComServer::RegisterServer() const noexcept try {
  const TBstr file(FServerFileName);
  const TBstr helpFolder(file.View().substr(0, file.View().rfind(L'\\') + 1));
  OleCheck(RegisterTypeLib(FTypeLib.Get(), file.Get(), helpFolder.Get()));
  for (const auto& factory : FFactories) factory->Register();
  return S_OK;
} catch (...) {
  return E_FAIL;
}

HRESULT TComServer::UnregisterServer() const noexcept try {
  const TLIBATTR library = TypeLibAttributes();
  // This fails for a library that is not registered, which is just what was asked for.
  UnRegisterTypeLib(library.guid, library.wMajorVerNum, library.wMinorVerNum, library.lcid,
                    library.syskind);
  bool removed = true;
  for (const auto& factory : FFactories) removed &= factory->TryUnregister();
  return removed ? S_OK : E_FAIL;
} catch (...) {
  return E_FAIL;
}

std::wstring TComServer::ServerName() const {
  TBstr name;
  OleCheck(FTypeLib->GetDocumentation(MEMBERID_NIL, name.Put(), nullptr, nullptr, nullptr));
  return std::wstring(name.View());
}

TLIBATTR TComServer::TypeLibAttributes() const {
  TLIBATTR* borrowed = nullptr;
  OleCheck(FTypeLib->GetLibAttr(&borrowed));
  const TLIBATTR attributes = *borrowed;
  FTypeLib->ReleaseTLibAttr(borrowed);
  return attributes;
}

}  // namespace ko
