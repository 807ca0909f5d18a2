// The entry point and the four exported functions.
#include <olectl.h>

#include "Runtime.h"
#include "com/ComServer.h"
#include "com/OleError.h"
#include "db/PvSession.h"
#include "security/koAppSecurity.h"

namespace {

// Loads from the top down and unloads from the bottom up, also after a load that fails halfway.
struct TLibrary {
  ko::TComServer ComServer;
  ko::TPvSession DefaultSession;

  TLibrary() { ko::TkoAppSecurity::RegisterFactory(ComServer); }
};

// A plain pointer, so that no static destructor runs when the process exits.
TLibrary* gLibrary = nullptr;

bool TryLoad() noexcept try {
  gLibrary = new TLibrary();
  return true;
} catch (...) {
  ko::TraceCurrentFailure("koBusinessLayer cannot be loaded");
  return false;
}

void Unload() noexcept {
  delete gLibrary;
  gLibrary = nullptr;
  ko::ReleaseRuntime();
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE /*module*/, DWORD reason, void* processEnding) {
  if (reason == DLL_PROCESS_ATTACH) return TryLoad();
  // When the process ends, its other threads were stopped wherever they stood, and libraries that
  // detach after us may still release our objects. Then it is only safe to leave everything be.
  if (reason == DLL_PROCESS_DETACH && !processEnding) Unload();
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID classId, REFIID interfaceId, void** object) {
  return gLibrary->ComServer.GetClassObject(classId, interfaceId, object);
}

STDAPI DllCanUnloadNow() { return gLibrary->ComServer.CanUnloadNow(); }

STDAPI DllRegisterServer() { return gLibrary->ComServer.RegisterServer(); }

STDAPI DllUnregisterServer() { return gLibrary->ComServer.UnregisterServer(); }
