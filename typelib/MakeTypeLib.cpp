// Writes the type library of koBusinessLayer at build time. An IDL file would be the usual way, but
// widl copies an imported interface into the library where ours must only refer to it.
// Usage: MakeTypeLib x86|x64 OUTPUT, in the folder that holds the two imported libraries.
#include <windows.h>
#include <wrl/client.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "interfaces/koBusinessLayer_TLB.h"
#include "interfaces/nuAuthInterfaces_TLB.h"
#include "interfaces/nuDataConnection_TLB.h"

namespace {

using Microsoft::WRL::ComPtr;

void Check(HRESULT result, int line = __builtin_LINE()) {
  if (SUCCEEDED(result)) return;
  std::fprintf(stderr, "%s:%d: error 0x%08lX\n", __FILE__, line, static_cast<ULONG>(result));
  std::exit(EXIT_FAILURE);
}

// `file` is recorded just as it is given, so it must be a bare name.
void AddInterface(ICreateTypeInfo& coclass, UINT index, const wchar_t* file, REFIID interfaceId,
                  INT flags) {
  ComPtr<ITypeLib> library;
  Check(LoadTypeLibEx(file, REGKIND_NONE, &library));
  // A dual interface is found by its dispatch half; index -1 leads to its method table.
  ComPtr<ITypeInfo> dispatch;
  Check(library->GetTypeInfoOfGuid(interfaceId, &dispatch));
  HREFTYPE reference = 0;
  Check(dispatch->GetRefTypeOfImplType(static_cast<UINT>(-1), &reference));
  ComPtr<ITypeInfo> methodTable;
  Check(dispatch->GetRefTypeInfo(reference, &methodTable));

  Check(coclass.AddRefTypeInfo(methodTable.Get(), &reference));
  Check(coclass.AddImplType(index, reference));
  Check(coclass.SetImplTypeFlags(index, flags));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Check(argc == 3 ? S_OK : E_INVALIDARG);
  const SYSKIND system = std::wstring(argv[1]) == L"x86" ? SYS_WIN32 : SYS_WIN64;
  wchar_t libraryName[] = L"koBusinessLayer";
  wchar_t libraryHelp[] = L"Zorvane koBusinessLayer 1.0 Type Library";
  wchar_t className[] = L"koAppSecurity";

  ComPtr<ICreateTypeLib2> library;
  Check(CreateTypeLib2(system, argv[2], &library));
  Check(library->SetName(libraryName));
  Check(library->SetGuid(LIBID_koBusinessLayer));
  Check(library->SetVersion(1, 0));
  Check(library->SetLcid(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)));
  Check(library->SetDocString(libraryHelp));

  ComPtr<ICreateTypeInfo> coclass;
  Check(library->CreateTypeInfo(className, TKIND_COCLASS, &coclass));
  Check(coclass->SetGuid(CLSID_koAppSecurity));
  Check(coclass->SetVersion(1, 0));
  Check(coclass->SetTypeFlags(TYPEFLAG_FCANCREATE));
  Check(coclass->SetDocString(className));
  AddInterface(*coclass.Get(), 0, L"nuAuthInterfaces.dll", __uuidof(IAppAuthorization),
               IMPLTYPEFLAG_FDEFAULT);
  AddInterface(*coclass.Get(), 1, L"nuDataConnection.dll", __uuidof(IDataConnectionClient), 0);

  Check(coclass->LayOut());
  Check(library->SaveAllChanges());
  return EXIT_SUCCESS;
}
