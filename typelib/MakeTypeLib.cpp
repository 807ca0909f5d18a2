// Writes the type library of koBusinessLayer at build time. An IDL file would be the usual way, but
// widl copies an imported interface into the library where ours must only refer to it.
// Usage: MakeTypeLib x86|x64 OUTPUT, in the folder that holds the two imported libraries.
#include <windows.h>
#include <wrl/client.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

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

void Expect(bool holds, int line = __builtin_LINE()) { Check(holds ? S_OK : E_UNEXPECTED, line); }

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

// Wine's writer differs from Microsoft's in two fields, and Windows must accept these bytes.
void GiveMicrosoftsForm(const std::filesystem::path& path) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  const auto read = [&](DWORD at) {
    DWORD word = 0;
    Expect(file.seekg(at).read(reinterpret_cast<char*>(&word), sizeof word).good());
    return word;
  };
  const auto write = [&](DWORD at, DWORD word) {
    Expect(file.seekp(at).write(reinterpret_cast<char*>(&word), sizeof word).flush().good());
  };

  // The header, a word for each type, then 16 bytes for each segment: its offset, its length...
  constexpr DWORD kMagic = 0x5446534D;  // "MSFT"
  constexpr DWORD kTypeCount = 0x20;
  constexpr DWORD kDirectory = 0x54 + 4;
  Expect(read(0) == kMagic && read(kTypeCount) == 1);
  const auto segment = [&](DWORD index) {
    const DWORD entry = kDirectory + 16 * index;
    return std::pair(read(entry), read(entry + 4));
  };
  const DWORD type = segment(0).first;
  const auto [imports, importsLength] = segment(2);
  const auto [guids, guidsLength] = segment(5);

  // Every type that Microsoft writes has this bit. Its meaning is not published.
  Expect((read(type) & 0xF) == TKIND_COCLASS);
  write(type, read(type) | 0x20);

  // The word behind an imported library's GUID is 2 plus the offset of that library's record.
  DWORD record = 0;
  while (record < importsLength) {
    const DWORD reference = read(imports + record) + DWORD{sizeof(GUID)};
    Expect(reference < guidsLength && (read(guids + reference) & 3) == 2);
    write(guids + reference, 2 + record);
    // A record: the GUID's offset, locale, version, 16 bits for the name's length, the padded name.
    const DWORD nameLength = LOWORD(read(imports + record + 12)) >> 2;
    record += (14 + nameLength + 3) / 4 * 4;
  }
  Expect(record > 0 && record == importsLength);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Expect(argc == 3);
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
  GiveMicrosoftsForm(argv[2]);
  return EXIT_SUCCESS;
}
