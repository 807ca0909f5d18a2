// A host that exits while it holds objects, and while its other threads stand wherever that hurts
// most. They are parked there: Wine's own heap does not survive threads that are stopped at random.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "com/Cast.h"
#include "interfaces/koBusinessLayer_TLB.h"
#include "interfaces/nuAuthInterfaces_TLB.h"
#include "support/ImportHook.h"

namespace {

std::atomic<bool> gParked;

void Park() {
  gParked = true;
  Sleep(INFINITE);
}

IAppAuthorization* NewObjectInNewApartment() {
  ko::OleCheck(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  return ko::CreateComObject<IAppAuthorization>(CLSID_koAppSecurity).Detach();
}

// By its method table, since the library may be registered under its 8.3 name.
HMODULE ModuleOf(IUnknown* object) {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, *reinterpret_cast<LPCWSTR*>(object),
                     &module);
  return module;
}

void RunUntilParked(auto ask) {
  gParked = false;
  std::thread([ask] {
    ask(*NewObjectInNewApartment());
    Park();
  }).detach();
  while (!gParked) Sleep(1);
}

}  // namespace

int main() {
  const HMODULE library = ModuleOf(NewObjectInNewApartment());
  const auto check = [](IAppAuthorization& security) {
    LONG code = 0;
    security.CheckAccess(nullptr, 0, &code);
  };

  const auto withTheStoreOpen = HOOK(library, CoCreateInstance, [](auto&&...) {
    Park();
    return E_FAIL;
  });
  RunUntilParked(check);

  const auto holdingALock = HOOK(library, AcquireSRWLockExclusive, [](SRWLOCK* lock) {
    AcquireSRWLockExclusive(lock);
    Park();
  });
  RunUntilParked(check);                                                  // The session's.
  RunUntilParked([](auto& security) { security.IsAvailable(nullptr); });  // On x86, the unwinder's.

  std::puts("exiting");
  std::exit(0);  // With the hooks still in place, so that any further lock hangs.
}
