// The DLL as a file, its load and unload, and its class factory.
#include <set>

#include "SimpleObject.h"
#include "com/Bstr.h"
#include "com/Registry.h"
#include "interfaces/nuObjectFactory_TLB.h"
#include "interfaces/nuVeskSecurityManager_TLB.h"
#include "support/ImportHook.h"
#include "support/Library.h"

namespace ko::test {
namespace {

using testing::HasSubstr;
using Server = LibraryTest;

// Type libraries are registered separately for 32 and 64 bits, so this follows the pointer size of
// the test's own build.
constexpr SYSKIND kSystem = sizeof(void*) == 4 ? SYS_WIN32 : SYS_WIN64;

// The registry entry is found by exact version, locale and system, here 1.0 and locale 0. It stays
// removed until something registers the library again.
void UnregisterTypeLibrary(const wchar_t* libraryId) {
  GUID guid;
  Must(IIDFromString(libraryId, &guid));
  Must(UnRegisterTypeLib(guid, 1, 0, 0, kSystem));
}

// Collects what a debugger would be sent, while it lives.
struct TDebugOutput {
  // Text is shared by all instances, so this drops what an earlier one collected, and two may not
  // live at once.
  TDebugOutput() { Text.clear(); }

  // OutputDebugString raises an exception whose second parameter points to the text, and a
  // vectored handler sees it without any debugger attached.
  static LONG WINAPI Collect(EXCEPTION_POINTERS* raised) {
    const EXCEPTION_RECORD& record = *raised->ExceptionRecord;
    if (record.ExceptionCode == DBG_PRINTEXCEPTION_C) {
      Text += std::bit_cast<const char*>(record.ExceptionInformation[1]);
    }
    // The search must go on, so that the exception reaches the handler that OutputDebugString
    // itself has set up.
    return EXCEPTION_CONTINUE_SEARCH;
  }

  // Static because Windows passes a vectored handler no context of its own to find an instance by.
  static inline std::string Text;
  // The 1 puts the handler at the head of the list, before others that might end the search.
  TOwned<void*, RemoveVectoredExceptionHandler> Handler{AddVectoredExceptionHandler(1, Collect)};
};

// The place of a virtual method in its table, by the compiler's form of a member pointer.
int SlotOf(auto method) {
  // MinGW's member pointer is two words, and for a virtual method the first is the byte offset in
  // the table plus 1. The division drops that 1: slot 7 gives 29 / 4 = 7 with 32-bit pointers and
  // 57 / 8 = 7 with 64-bit ones.
  return static_cast<int>(std::bit_cast<std::array<UINT_PTR, 2>>(method)[0] / sizeof(void*));
}

// Both ends of every other test share these declarations, so a slip in them would show nowhere
// else.
TEST(Interfaces, HaveTheIdentifiersAndSlotsOfTheRealCompanions) {
  const std::pair<GUID, std::wstring> kIdentifiers[] = {
      {__uuidof(IDataConnection), L"{39B3CF17-78A1-4A2A-A693-CCAEA35CB769}"},
      {CLSID_Factory, L"{2E3C38EB-33A5-48E0-A8B9-AD1074859510}"},
      {__uuidof(IObjectFactory), L"{DDD1385C-3EA3-40A4-8AB7-0BEAB40FB29F}"},
      {CLSID_SecurityManager, L"{883992CB-8859-424C-BC1A-77509B400687}"},
      {__uuidof(ICallerAuthentication), L"{7EC55270-D588-4ED9-B30F-AB83AE59AC6B}"},
  };
  for (const auto& [guid, text] : kIdentifiers) EXPECT_EQ(GuidToString(guid), text);
  // IUnknown takes slots 0 to 2 and IDispatch 3 to 6, so an interface's own methods begin at 7.
  // Adding, removing or reordering a declaration shifts every slot behind it, and calls would then
  // land in the wrong method.
  EXPECT_EQ(SlotOf(&IDataConnectionClient::Get_DataConnection), 7);
  EXPECT_EQ(SlotOf(&IDataConnectionClient::Set_DataConnection), 8);
  EXPECT_EQ(SlotOf(&IDataConnection::Get_DataPath), 9);
  EXPECT_EQ(SlotOf(&IObjectFactory::SetCallerKey), 7);
  EXPECT_EQ(SlotOf(&IObjectFactory::CreateObject), 11);
  EXPECT_EQ(SlotOf(&ICallerAuthentication::SetCallerToken), 7);
  EXPECT_EQ(SlotOf(&IAppAuthorization::HasAnyRight), 9);
  EXPECT_EQ(SlotOf(&IAppAuthorization::HasRight), 10);
}

TEST_F(Server, IsAHardenedImageWithFourExportsThatNeedsOnlyWindows) {
  const HMODULE module = Library->Module();
  const auto& header = HeadersOf(module).OptionalHeader;
  EXPECT_TRUE(header.DllCharacteristics & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE);
  EXPECT_TRUE(header.DllCharacteristics & IMAGE_DLLCHARACTERISTICS_NX_COMPAT);
  // The flag for a dynamic base is of no use without relocations, as the loader could not move the
  // image.
  EXPECT_NE(header.DataDirectory[IMAGE_DIRECTORY_ENTRY_BASERELOC].Size, 0u);

  const auto& exports = *InImage<IMAGE_EXPORT_DIRECTORY>(
      module, header.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT].VirtualAddress);
  EXPECT_STREQ(InImage<char>(module, exports.Name), "koBusinessLayer.dll");
  EXPECT_EQ(exports.NumberOfFunctions, 4u);
  // The names below are listed by ordinal, from 1 on. Each is looked up both ways and must lead to
  // the same function, so the order of the list matters.
  WORD ordinal = 0;
  for (const char* name :
       {"DllUnregisterServer", "DllRegisterServer", "DllCanUnloadNow", "DllGetClassObject"}) {
    const FARPROC function = GetProcAddress(module, name);
    EXPECT_TRUE(function && function == GetProcAddress(module, MAKEINTRESOURCEA(++ordinal)))
        << name;
  }

  // The set sorts by byte value, capitals before small letters, which gives the order expected
  // below. The match is exact: one more DLL fails the test.
  std::set<std::string> imports;
  // An entry whose name is zero ends the import table; no count is stored.
  for (const auto* dll = ImportsOf(module); dll->Name; ++dll) {
    imports.insert(InImage<char>(module, dll->Name));
  }
  EXPECT_THAT(imports, testing::ElementsAre("ADVAPI32.dll", "KERNEL32.dll", "OLEAUT32.dll",
                                            "msvcrt.dll", "ole32.dll"));
}

TEST_F(Server, TypeLibraryDefinesOneClassAndImportsItsInterfaces) {
  ComPtr<ITypeLib> library;
  // REGKIND_NONE reads the file without registering it, so the test leaves the registry as it was.
  Must(LoadTypeLibEx(Built("koBusinessLayer.dll").c_str(), REGKIND_NONE, &library));
  // Index -1 describes the library itself, and others the type at that position. Name and help
  // text are joined into one string for comparing.
  const auto describe = [](ITypeLib& owner, INT index) {
    TBstr name, help, helpFile;
    DWORD helpContext = 0;
    Must(owner.GetDocumentation(index, name.Put(), help.Put(), &helpContext, helpFile.Put()));
    EXPECT_TRUE(helpFile.View().empty() && helpContext == 0);
    return std::wstring(name.View()).append(L": ").append(help.View());
  };

  TLIBATTR* about = nullptr;
  Must(library->GetLibAttr(&about));
  EXPECT_EQ(GuidToString(about->guid), L"{8E10CF0D-CE73-41C7-8634-31AFA7A0F442}");
  // The loader adds LIBFLAG_FHASDISKIMAGE to whatever it reads from a file.
  EXPECT_EQ(std::tuple(about->wMajorVerNum, about->wMinorVerNum, about->lcid, about->syskind,
                       about->wLibFlags & ~LIBFLAG_FHASDISKIMAGE),
            std::tuple(1, 0, 0x409u, kSystem, 0));
  // The attributes belong to the library and must go back to it. The pointer may not be used after
  // this.
  library->ReleaseTLibAttr(about);
  EXPECT_EQ(describe(*library.Get(), -1),
            L"koBusinessLayer: Zorvane koBusinessLayer 1.0 Type Library");
  // An assertion that ends the test, since everything below relies on a type at index 0.
  ASSERT_EQ(library->GetTypeInfoCount(), 1u);
  EXPECT_EQ(describe(*library.Get(), 0), L"koAppSecurity: koAppSecurity");

  ComPtr<ITypeInfo> coclass;
  Must(library->GetTypeInfo(0, &coclass));
  TYPEATTR* type = nullptr;
  Must(coclass->GetTypeAttr(&type));
  EXPECT_EQ(GuidToString(type->guid), L"{42975E3D-6D8D-46D2-AA9E-58E693A493C1}");
  EXPECT_EQ(std::tuple(type->typekind, type->wMajorVerNum, type->wMinorVerNum, type->wTypeFlags,
                       type->cImplTypes),
            std::tuple(TKIND_COCLASS, 1, 0, TYPEFLAG_FCANCREATE, 2));
  coclass->ReleaseTypeAttr(type);

  // Index, flags and the description of the owning library. Only the first interface is the
  // default, which is the one that scripts and Visual Basic reach.
  const std::tuple<UINT, INT, std::wstring> kInterfaces[] = {
      {0, IMPLTYPEFLAG_FDEFAULT, L"nuAuthInterfaces: Stand-in nuAuthInterfaces"},
      {1, 0, L"nuDataConnection: Stand-in nuDataConnection"},
  };
  for (const auto& [index, expectedFlags, expectedOwner] : kInterfaces) {
    // Starts at -1, so a call that wrote nothing could not pass for the 0 expected of the second
    // interface.
    INT flags = -1;
    HREFTYPE reference = 0;
    ComPtr<ITypeInfo> implemented;
    ComPtr<ITypeLib> owner;
    Must(coclass->GetImplTypeFlags(index, &flags));
    Must(coclass->GetRefTypeOfImplType(index, &reference));
    Must(coclass->GetRefTypeInfo(reference, &implemented));
    // The library that contains the type shows whether the interface is imported from a companion
    // or defined again in this DLL.
    Must(implemented->GetContainingTypeLib(&owner, nullptr));
    EXPECT_EQ(flags, expectedFlags);
    EXPECT_EQ(describe(*owner.Get(), -1), expectedOwner);
  }
}

TEST_F(Server, NeedsOnlyTheAuthorizationLibraryToLoad) {
  // The DLL must be out of memory first, because another load of a module already present would
  // not run its start-up again.
  Library.reset();
  UnregisterTypeLibrary(L"{5CDD029C-56A9-49E5-B843-F2560149ED15}");
  EXPECT_TRUE(TLibrary().Create());

  UnregisterTypeLibrary(L"{F4B415DC-98BE-4A61-AB4C-7660F34A49AC}");
  const TDebugOutput debugger;
  // Loaded directly because failure is the expected outcome. The loader reports
  // ERROR_DLL_INIT_FAILED when a DLL's entry point returns FALSE, which says nothing of the cause;
  // that is found only in the debugger's text.
  EXPECT_FALSE(LoadLibraryW(Built("koBusinessLayer.dll").c_str()));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_DLL_INIT_FAILED});
  EXPECT_THAT(debugger.Text, HasSubstr("default interface is not registered"));

  // Registering the one library again is enough for loading to succeed, although the other is
  // still unregistered.
  RegisterCompanion("nuAuthInterfaces.dll");
  EXPECT_TRUE(TLibrary().Create());
}

TEST_F(Server, FailsCleanlyAtAnyAddressAndBesideAnotherCppRuntime) {
  // The x86 start-up code knows MinGW's shared unwinder by nothing but this name.
  const path folder = NewFolder("neighbours");
  // A DLL with the unwinder's name that is in fact a companion, so looking it up by name finds a
  // module of another kind.
  std::filesystem::copy_file(Built("companions/nuDataConnection.dll"),
                             folder / "libgcc_s_dw2-1.dll");
  // Under another path this loads as a second module beside the one that the fixture holds, so it
  // has to run at a different address.
  std::filesystem::copy_file(Built("koBusinessLayer.dll"), folder / "relocated.dll");
  // Must be loaded before the copy, whose start-up code looks for a module of this name.
  const TLibrary unwinder(folder / "libgcc_s_dw2-1.dll");
  const TLibrary relocated(folder / "relocated.dll");
  // The null argument sends the call down the failure path, which must work in the moved copy too.
  EXPECT_EQ(relocated.Create()->IsAvailable(nullptr), E_UNEXPECTED);
}

// The loader hides all this, so it is read from the compiled form.
TEST_F(Server, TypeLibraryHasMicrosoftsFormAndImportsMethodTablesFromBareFileNames) {
  const HMODULE module = Library->Module();
  const HRSRC resource = FindResourceExW(module, L"TYPELIB", MAKEINTRESOURCEW(1), LANG_NEUTRAL);
  ASSERT_TRUE(resource);
  // The size is given explicitly because the data contains zero bytes, at which a plain C string
  // would end.
  const std::string bytes(static_cast<char*>(LockResource(LoadResource(module, resource))),
                          SizeofResource(module, resource));
  for (const std::string file : {"nuAuthInterfaces.dll", "nuDataConnection.dll"}) {
    // The expected prefix is the length times 4 plus 1, then a zero byte: 20 characters give 81.
    // As the name must follow at once, a folder in front of it would fail the search.
    const std::string lengthPrefix{static_cast<char>(file.size() * 4 + 1), '\0'};
    EXPECT_THAT(bytes, HasSubstr(lengthPrefix + file));
  }
  // Reads a little-endian double word. The call to at() throws when the offset lies outside the
  // data.
  const auto word = [&](size_t at) { return *reinterpret_cast<const DWORD*>(&bytes.at(at)); };
  // With one type, offset 0x68 leads to the imports: 12 bytes each, of which the fourth is the
  // kind.
  const size_t imports = word(0x68);
  EXPECT_EQ(bytes.at(imports + 3), TKIND_INTERFACE);
  EXPECT_EQ(bytes.at(imports + 12 + 3), TKIND_INTERFACE);

  // Where Wine's writer differs: the type's first word, and the word behind an imported library's
  // GUID, which is found here by its first four bytes.
  EXPECT_EQ(word(word(0x58)) & 0xFF, 0x20u | TKIND_COCLASS);
  // A GUID's first field is stored with its low byte first, so F4B415DC is searched for as DC 15
  // B4 F4. Adding the GUID's 16 bytes leads to the word behind it.
  EXPECT_EQ(word(bytes.find("\xDC\x15\xB4\xF4") + sizeof(GUID)), 0x02u);
  EXPECT_EQ(word(bytes.find("\x9C\x02\xDD\x5C") + sizeof(GUID)), 0x26u);
}

TEST_F(Server, HandsOutOneFactoryForItsOneClass) {
  // Both temporaries live until the comparison is done, so equal pointers mean one shared factory
  // and not an address used twice.
  EXPECT_EQ(Library->Factory().Get(), Library->Factory().Get());
  ComPtr<IUnknown> unknown;
  EXPECT_EQ(Library->GetClassObject(CLSID_koAppSecurity, IID_IUnknown, &unknown), S_OK);
  EXPECT_EQ(unknown.Get(), Library->Factory().Get());
  const std::tuple<CLSID, IID, HRESULT> kRefused[] = {
      {LIBID_koBusinessLayer, IID_IClassFactory, CLASS_E_CLASSNOTAVAILABLE},
      {CLSID_koAppSecurity, IID_IDispatch, E_NOINTERFACE},
  };
  for (const auto& [classId, interfaceId, result] : kRefused) {
    // Non-null at first, so that each refusal has to clear it.
    void* object = this;
    EXPECT_EQ(Library->GetClassObject(classId, interfaceId, &object), result);
    EXPECT_EQ(object, nullptr);
    // A missing place for the result is reported ahead of the wrong class or interface.
    EXPECT_EQ(Library->GetClassObject(classId, interfaceId, nullptr), E_POINTER);
  }
  EXPECT_EQ(Library->Factory()->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(Server, StaysInUseForAFactoryAnObjectOrALock) {
  // DllCanUnloadNow answers S_FALSE while something is in use. COM may unload the DLL after S_OK,
  // so a holder that went uncounted would be left with code that is gone.
  const auto inUse = [&] { return Library->Call("DllCanUnloadNow") == S_FALSE; };
  EXPECT_FALSE(inUse());

  auto factory = Library->Factory();
  EXPECT_TRUE(inUse());
  // Reset returns the count that remains, so 0 shows that the DLL keeps no reference of its own.
  EXPECT_EQ(factory.Reset(), 0u);
  EXPECT_FALSE(inUse());

  auto object = Library->Create();
  EXPECT_TRUE(inUse());
  EXPECT_EQ(object.Reset(), 0u);
  EXPECT_FALSE(inUse());

  // The argument is a truth value, and 2 is as true as 1. The temporary factory is released at the
  // end of the statement, so the lock alone keeps the DLL in use afterwards.
  EXPECT_EQ(Library->Factory()->LockServer(2), S_OK);
  EXPECT_TRUE(inUse());
  EXPECT_EQ(Library->Factory()->LockServer(FALSE), S_OK);
}

TEST_F(Server, RefusedCreationLeavesNoObject) {
  const auto factory = Library->Factory();
  // Every refusal made through this helper must also null the result, so that a caller never
  // releases a pointer it was not given.
  const auto create = [&](IUnknown* controller, REFIID interfaceId) {
    void* object = this;
    const HRESULT result = factory->CreateInstance(controller, interfaceId, &object);
    EXPECT_EQ(object, nullptr);
    return result;
  };
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);
  // COM lets a controller ask only for IUnknown at creation, because it needs the inner object's
  // own identity. Any other interface with a controller is refused.
  EXPECT_EQ(create(factory.Get(), IID_IDispatch), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(create(nullptr, IID_IStream), E_NOINTERFACE);

  const TDebugOutput debugger;
  // Malloc fails for the DLL alone. The factory exists already, so the failure falls into creating
  // the object, and its cause goes to the debugger.
  const auto noMemory = HookMalloc(Library->Module(), [](size_t) { return nullptr; });
  EXPECT_EQ(create(nullptr, IID_IUnknown), E_UNEXPECTED);
  EXPECT_THAT(debugger.Text, HasSubstr("Out of memory"));
}

TEST_F(Server, AnAggregatedObjectCountsAndAnswersThroughItsController) {
  ComPtr<IUnknown> outer(new example::TSimpleObject<IUnknown>());
  ComPtr<IUnknown> inner;
  Must(Library->Factory()->CreateInstance(outer.Get(), IID_IUnknown, &inner));
  // The inner IUnknown is the one pointer that does not delegate: it answers with itself and
  // carries the inner object's own count.
  EXPECT_EQ(Cast<IUnknown>(inner.Get()).Get(), inner.Get());

  auto client = Cast<IDataConnectionClient>(inner.Get());
  EXPECT_EQ(Cast<IUnknown>(client.Get()).Get(), outer.Get());
  // This counts on the controller: outer and client make 2, and this call 3. Releasing through
  // outer gives back the same reference, which shows that both share one count.
  EXPECT_EQ(client->AddRef(), 3u);
  EXPECT_EQ(outer->Release(), 2u);
  EXPECT_EQ(client.Reset(), 1u);
  // The inner count reaches 0 by itself, and outer then holds the only reference to the
  // controller. An inner object that kept a counted reference to its controller would have spoilt
  // the numbers here.
  EXPECT_EQ(inner.Reset(), 0u);
  EXPECT_EQ(outer.Reset(), 0u);
}

}  // namespace
}  // namespace ko::test
