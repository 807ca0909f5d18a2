#include "support/Library.h"

#include "com/Bstr.h"

namespace ko::test {
namespace {

template <class Function>
Function* Export(HMODULE module, const char* name) {
  auto* address = reinterpret_cast<void*>(GetProcAddress(module, name));
  Must(address ? S_OK : E_NOTIMPL);
  return reinterpret_cast<Function*>(address);
}

std::wstring Text(IErrorInfo& info, HRESULT (STDMETHODCALLTYPE IErrorInfo::*get)(BSTR*)) {
  TBstr text;
  Must((info.*get)(text.Put()));
  return std::wstring(text.View());
}

}  // namespace

TLibrary::TLibrary(const path& file) : FModule(LoadLibraryW(file.c_str())) {
  Must(FModule ? S_OK : HRESULT_FROM_WIN32(GetLastError()));
}

HRESULT TLibrary::Call(const char* function) const {
  return Export<decltype(DllCanUnloadNow)>(Module(), function)();
}

HRESULT TLibrary::GetClassObject(REFCLSID classId, REFIID interfaceId, void** object) const {
  return Export<decltype(DllGetClassObject)>(Module(), "DllGetClassObject")(classId, interfaceId,
                                                                            object);
}

ComPtr<IClassFactory> TLibrary::Factory() const {
  ComPtr<IClassFactory> factory;
  Must(GetClassObject(CLSID_koAppSecurity, IID_IClassFactory, &factory));
  return factory;
}

ComPtr<IAppAuthorization> TLibrary::Create() const {
  ComPtr<IAppAuthorization> object;
  Must(Factory()->CreateInstance(nullptr, __uuidof(IAppAuthorization), &object));
  return object;
}

void RegisterCompanion(const path& name) {
  Must(TLibrary(Built("companions" / name)).Call("DllRegisterServer"));
}

TErrorInfo TErrorInfo::Take() {
  TErrorInfo error;
  ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, &info) != S_OK) return error;
  Must(info->GetGUID(&error.Interface));
  Must(info->GetHelpContext(&error.HelpContext));
  error.Source = Text(*info.Get(), &IErrorInfo::GetSource);
  error.Description = Text(*info.Get(), &IErrorInfo::GetDescription);
  error.HelpFile = Text(*info.Get(), &IErrorInfo::GetHelpFile);
  return error;
}

void LibraryTest::SetUp() {
  RegisterCompanion("nuAuthInterfaces.dll");
  RegisterCompanion("nuDataConnection.dll");
  SetErrorInfo(0, nullptr);
  Library.emplace();
}

void LibraryTest::TearDown() {
  if (Library) {
    EXPECT_EQ(Library->Call("DllCanUnloadNow"), S_OK);
  }
}

}  // namespace ko::test
