#include "com/AutoObjectFactory.h"

#include "com/Bstr.h"
#include "com/OleError.h"
#include "com/Registry.h"

namespace ko {
namespace {

// By TThreadingModel.
constexpr const wchar_t* kThreadingModelNames[] = {nullptr, L"Apartment", L"Free", L"Both",
                                                   L"Neutral"};

// A copy, good for its plain members only.
TYPEATTR AttributesOf(ITypeInfo& type) {
  TYPEATTR* borrowed = nullptr;
  OleCheck(type.GetTypeAttr(&borrowed));
  const TYPEATTR attributes = *borrowed;
  type.ReleaseTypeAttr(borrowed);
  return attributes;
}

// Resolves this one interface only, so the libraries of the others need not be installed.
ComPtr<ITypeInfo> DefaultInterfaceOf(ITypeInfo& coclass) {
  const UINT count = AttributesOf(coclass).cImplTypes;
  for (UINT index = 0; index < count; ++index) {
    INT flags = 0;
    OleCheck(coclass.GetImplTypeFlags(index, &flags));
    if ((flags & (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE)) != IMPLTYPEFLAG_FDEFAULT) continue;

    HREFTYPE reference = 0;
    OleCheck(coclass.GetRefTypeOfImplType(index, &reference));
    ComPtr<ITypeInfo> type;
    if (FAILED(coclass.GetRefTypeInfo(reference, &type))) {
      throw std::runtime_error("The type library of the default interface is not registered");
    }
    return type;
  }
  throw std::runtime_error("The class has no default interface");
}

}  // namespace

TAutoObjectFactory::TAutoObjectFactory(TComServer& server, const TAutoClass& autoClass,
                                       REFCLSID classId, TClassInstancing instancing,
                                       TThreadingModel threadingModel)
    : FServer(server),
      FClass(autoClass),
      FClassID(classId),
      FInstancing(instancing),
      FThreadingModel(threadingModel) {
  if (server.TypeLib().GetTypeInfoOfGuid(classId, &FClassInfo) != S_OK) {
    throw std::runtime_error("The type library does not describe the class");
  }
  TBstr name;
  TBstr helpString;
  OleCheck(
      FClassInfo->GetDocumentation(MEMBERID_NIL, name.Put(), helpString.Put(), nullptr, nullptr));
  FProgID = server.ServerName().append(L".").append(name.View());
  FDescription = helpString.View();

  FDispTypeInfo = DefaultInterfaceOf(*FClassInfo.Get());
  if (AttributesOf(*FDispTypeInfo.Get()).guid != autoClass.DefaultInterface) {
    throw std::runtime_error("The class does not implement its default interface");
  }
}

HRESULT TAutoObjectFactory::QueryInterface(REFIID interfaceId, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (interfaceId != IID_IUnknown && interfaceId != IID_IClassFactory) return E_NOINTERFACE;
  *object = static_cast<IClassFactory*>(this);
  AddRef();
  return S_OK;
}

ULONG TAutoObjectFactory::AddRef() { return static_cast<ULONG>(++FServer.FactoryCount); }

ULONG TAutoObjectFactory::Release() { return static_cast<ULONG>(--FServer.FactoryCount); }

HRESULT TAutoObjectFactory::CreateInstance(IUnknown* controller, REFIID interfaceId,
                                           void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (controller && interfaceId != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  try {
    return FClass.Create(*this, controller)->QueryInterface(interfaceId, object);
  } catch (...) {
    TraceCurrentFailure("A COM object cannot be created");
    return E_UNEXPECTED;
  }
}

HRESULT TAutoObjectFactory::LockServer(BOOL lock) {
  const HRESULT result = CoLockObjectExternal(this, lock, TRUE);
  FServer.ObjectCount += lock ? 1 : -1;
  return result;
}

void TAutoObjectFactory::Register() const {
  if (FInstancing == TClassInstancing::Internal) return;
  const std::wstring classKey = ClassKey();
  const std::wstring serverKey = classKey + L"\\" + TComServer::kServerKey;
  const std::wstring& file = FServer.ServerFileName();

  CreateRegKey(classKey, nullptr, FDescription);
  CreateRegKey(serverKey, nullptr, file.find(L' ') == file.npos ? file : ShortPathName(file));
  if (const wchar_t* model = kThreadingModelNames[static_cast<int>(FThreadingModel)]) {
    CreateRegKey(serverKey, L"ThreadingModel", model);
  }
  CreateRegKey(FProgID, nullptr, FDescription);
  CreateRegKey(FProgID + L"\\Clsid", nullptr, GuidToString(FClassID));
  CreateRegKey(classKey + L"\\ProgID", nullptr, FProgID);

  const TLIBATTR library = FServer.TypeLibAttributes();
  const std::wstring version =
      std::to_wstring(library.wMajorVerNum) + L"." + std::to_wstring(library.wMinorVerNum);
  CreateRegKey(classKey + L"\\Version", nullptr, version);
  CreateRegKey(classKey + L"\\TypeLib", nullptr, GuidToString(library.guid));
}

bool TAutoObjectFactory::TryUnregister() const {
  if (FInstancing == TClassInstancing::Internal) return true;
  const std::wstring classKey = ClassKey();
  bool removed = true;
  for (const std::wstring& key :
       {classKey + L"\\TypeLib", classKey + L"\\Version", classKey + L"\\ProgID",
        FProgID + L"\\Clsid", FProgID, classKey + L"\\" + TComServer::kServerKey, classKey}) {
    removed &= TryDeleteRegKey(key);
  }
  return removed;
}

std::wstring TAutoObjectFactory::ClassKey() const { return L"CLSID\\" + GuidToString(FClassID); }

}  // namespace ko
