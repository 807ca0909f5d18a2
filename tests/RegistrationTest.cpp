#include "com/Registry.h"
#include "support/ImportHook.h"
#include "support/Library.h"

namespace ko::test {
namespace {

const std::wstring kClassId = L"{42975E3D-6D8D-46D2-AA9E-58E693A493C1}";
const std::wstring kLibraryId = L"{8E10CF0D-CE73-41C7-8634-31AFA7A0F442}";
const std::wstring kProgId = L"koBusinessLayer.koAppSecurity";
const std::wstring kClass = L"CLSID\\" + kClassId;
const std::wstring kServer = kClass + L"\\InprocServer32";
const std::wstring kTypeLib = L"TypeLib\\" + kLibraryId + L"\\1.0";

struct TEntry {
  std::wstring Key;
  const wchar_t* Name;
  std::wstring Value;
};

// In the order of writing. The server's path depends on the build, and has a test of its own.
const TEntry kEntries[] = {
    {kClass, nullptr, L"koAppSecurity"},        {kServer, nullptr, L""},
    {kServer, L"ThreadingModel", L"Apartment"}, {kProgId, nullptr, L"koAppSecurity"},
    {kProgId + L"\\Clsid", nullptr, kClassId},  {kClass + L"\\ProgID", nullptr, kProgId},
    {kClass + L"\\Version", nullptr, L"1.0"},   {kClass + L"\\TypeLib", nullptr, kLibraryId},
};

// A digit for each entry: 1 if it is there.
std::string Present() {
  std::string present;
  for (const TEntry& entry : kEntries) present += ClassesValue(entry.Key, entry.Name) ? '1' : '0';
  return present;
}

void Wipe() {
  for (const auto& key : {kClass, kProgId, kTypeLib}) {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
  }
}

class Registration : public LibraryTest {
 protected:
  Registration() { Wipe(); }
  ~Registration() override { Wipe(); }

  HRESULT Register() { return Library->Call("DllRegisterServer"); }
  HRESULT Unregister() { return Library->Call("DllUnregisterServer"); }
};

TEST_F(Registration, WritesAndRemovesEveryEntryAnyNumberOfTimes) {
  EXPECT_FALSE(ClassesValue(kTypeLib)) << "Loading alone registers nothing";
  for (int time = 0; time < 2; ++time) {
    EXPECT_EQ(Register(), S_OK);
    EXPECT_TRUE(ClassesValue(kTypeLib));
    for (const auto& [key, name, value] : kEntries) {
      if (value.empty()) continue;
      EXPECT_EQ(ClassesValue(key, name), value);
    }
  }
  for (int time = 0; time < 2; ++time) {
    EXPECT_EQ(Unregister(), S_OK);
    EXPECT_FALSE(ClassesValue(kTypeLib));
    EXPECT_EQ(Present(), "00000000");
  }
}

TEST_F(Registration, TheServerPathIsLongUnlessItHoldsASpace) {
  for (const bool spaced : {false, true}) {
    const path folder = NewFolder(spaced ? "Program Folder" : "ProgramFolder");
    const path file = folder / "another-name.dll";
    std::filesystem::copy_file(Built("koBusinessLayer.dll"), file);
    wchar_t shortForm[MAX_PATH];
    ASSERT_NE(GetShortPathNameW(file.c_str(), shortForm, MAX_PATH), 0u);
    ASSERT_NE(shortForm, file);

    EXPECT_EQ(TLibrary(shortForm).Call("DllRegisterServer"), S_OK);
    EXPECT_EQ(ClassesValue(kServer), spaced ? shortForm : file.wstring());
    EXPECT_EQ(ClassesValue(kClass + L"\\ProgID"), kProgId);
    EXPECT_EQ(ClassesValue(kTypeLib + (sizeof(void*) == 4 ? L"\\409\\win32" : L"\\409\\win64")),
              file.wstring());
    EXPECT_EQ(ClassesValue(kTypeLib + L"\\HELPDIR"), folder.wstring() + L"\\");
    Wipe();
  }
}

TEST_F(Registration, StopsAtTheFirstRefusalAndKeepsWhatItWrote) {
  {
    const auto hook = HOOK(Library->Module(), RegisterTypeLib, [](auto...) { return E_FAIL; });
    EXPECT_EQ(Register(), E_FAIL);
  }
  {
    const auto hook =
        HOOK(Library->Module(), RegCreateKeyExW, [](auto...) { return ERROR_ACCESS_DENIED; });
    EXPECT_EQ(Register(), E_FAIL);
  }
  EXPECT_EQ(Present(), "00000000");

  for (size_t allowed = 0; allowed < std::size(kEntries); ++allowed) {
    size_t writes = 0;
    const auto hook = HOOK(Library->Module(), RegSetValueExW, [&](auto... arguments) {
      return writes++ == allowed ? ERROR_ACCESS_DENIED : RegSetValueExW(arguments...);
    });
    EXPECT_EQ(Register(), E_FAIL);
    EXPECT_EQ(Present(), std::string(allowed, '1') + std::string(8 - allowed, '0'));
  }
  EXPECT_EQ(TErrorInfo::Take().Description, L"");
}

TEST_F(Registration, AKeyThatAnotherProgramUsesStaysWithoutAFailure) {
  Must(Register());
  CreateRegKey(kServer + L"\\Theirs", nullptr, L"kept");
  EXPECT_EQ(Unregister(), S_OK);
  EXPECT_EQ(Present(), "11100000");
  EXPECT_EQ(ClassesValue(kServer + L"\\Theirs"), L"kept");
}

TEST_F(Registration, ARefusedDeletionFailsAfterEveryKeyWasTried) {
  Must(Register());
  std::vector<std::wstring> tried;
  const auto hook = HOOK(Library->Module(), RegDeleteKeyW, [&](HKEY root, const wchar_t* key) {
    tried.emplace_back(key);
    return key == kClass + L"\\Version" ? ERROR_ACCESS_DENIED : RegDeleteKeyW(root, key);
  });
  EXPECT_EQ(Unregister(), E_FAIL);
  EXPECT_THAT(tried, testing::ElementsAre(kClass + L"\\TypeLib", kClass + L"\\Version",
                                          kClass + L"\\ProgID", kProgId + L"\\Clsid", kProgId,
                                          kServer, kClass));
  EXPECT_EQ(Present(), "10000010");
}

}  // namespace
}  // namespace ko::test
