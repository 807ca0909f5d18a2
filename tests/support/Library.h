// The built DLL, as a host sees it.
#pragma once

#include <gmock/gmock.h>

#include "base/Owned.h"
#include "com/Cast.h"
#include "interfaces/koBusinessLayer_TLB.h"
#include "interfaces/nuAuthInterfaces_TLB.h"
#include "interfaces/nuDataConnection_TLB.h"
#include "support/System.h"

namespace ko::test {

// A DLL that stays loaded while this lives.
class TLibrary {
 public:
  explicit TLibrary(const path& file = Built("koBusinessLayer.dll"));

  HMODULE Module() const { return FModule.get(); }

  // Calls one of the exports that take no argument.
  HRESULT Call(const char* function) const;
  HRESULT GetClassObject(REFCLSID classId, REFIID interfaceId, void** object) const;

  ComPtr<IClassFactory> Factory() const;
  ComPtr<IAppAuthorization> Create() const;

 private:
  TOwned<HMODULE, FreeLibrary> FModule;
};

// Registers a stand-in, such as "nuAuthInterfaces.dll".
void RegisterCompanion(const path& name);

// The thread's error information, which taking it clears. All empty if there is none.
struct TErrorInfo {
  static TErrorInfo Take();

  GUID Interface{};
  std::wstring Source, Description, HelpFile;
  DWORD HelpContext = 0;
};

// Every test starts with both type libraries registered and the library loaded, and must leave the
// library free to unload.
class LibraryTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::optional<TLibrary> Library;
};

}  // namespace ko::test
