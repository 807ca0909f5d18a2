// MinGW's static C++ runtime is made for programs, not for a library that a host loads and unloads
// all day: each load loses a pool of memory, and each load that throws an exception loses handles
// and a thread-local slot, of which a process has only about a thousand.
// These definitions take the place of the parts that leak, which the linker then leaves out.
//
// They lean on the insides of GCC 12's libstdc++ and libgcc, as built for MinGW-w64 with POSIX
// threads. Under another compiler these tests, on x86 and on x64, show whether they still hold:
//   Endurance.LoadingAndUnloadingLeavesNothingBehind
//   Endurance.EightApartmentsFailAndAskInATightLoop
//   Server.FailsCleanlyAtAnyAddressAndBesideAnotherCppRuntime
//   Deployment.AHostMayExitWithObjectsAliveAndQuestionsUnderWay
#include "Runtime.h"

// GCC 12 takes the segment read in NtCurrentTeb for an access through a null pointer.
#pragma GCC diagnostic ignored "-Warray-bounds"

#include <cxxabi.h>
#include <pthread.h>
#include <windows.h>
#include <winternl.h>

// NOLINTBEGIN(bugprone-reserved-identifier): the names are the runtime's.
namespace __gnu_cxx {
void __freeres();
}
extern "C" const IMAGE_TLS_DIRECTORY _tls_used;
extern "C" ULONG _tls_index;

// A thread's exceptions in flight, as the Itanium C++ ABI lays them out.
struct __cxxabiv1::__cxa_eh_globals {
  void* CaughtExceptions;
  unsigned UncaughtExceptions;
};

namespace {

// The system's loader gives each thread a copy of this section, and frees it again.
[[gnu::section(".tls$KO")]] abi::__cxa_eh_globals gExceptionsTemplate;

// Stands for each of the runtime's few mutexes. None is taken while another is held.
SRWLOCK gRuntimeLock = SRWLOCK_INIT;

}  // namespace

abi::__cxa_eh_globals* abi::__cxa_get_globals() noexcept {
  constexpr int kThreadLocalStoragePointer = 11;
  auto* const* copies = static_cast<char**>(NtCurrentTeb()->Reserved1[kThreadLocalStoragePointer]);
  const auto offset =
      reinterpret_cast<ULONG_PTR>(&gExceptionsTemplate) - _tls_used.StartAddressOfRawData;
  return reinterpret_cast<__cxa_eh_globals*>(copies[_tls_index] + offset);
}

abi::__cxa_eh_globals* abi::__cxa_get_globals_fast() noexcept { return __cxa_get_globals(); }

#ifdef __i386__
// On x86 the unwinder must be told of our tables. The stock start-up code tells the host's unwinder
// instead if it finds one, after which our first exception aborts the process. It also takes them
// back at exit, under a lock that a stopped thread may own. The linker sends its call here.
extern "C" char koUnwindTables[];
extern "C" void __register_frame(void* tables);
extern "C" void __deregister_frame(void* tables);

extern "C" void __wrap___gcc_register_frame() { __register_frame(koUnwindTables); }
#endif
// NOLINTEND(bugprone-reserved-identifier)

int pthread_mutex_init(pthread_mutex_t* /*mutex*/, const pthread_mutexattr_t* /*attributes*/) {
  return 0;
}

int pthread_mutex_destroy(pthread_mutex_t* /*mutex*/) { return 0; }

int pthread_mutex_lock(pthread_mutex_t* /*mutex*/) {
  AcquireSRWLockExclusive(&gRuntimeLock);
  return 0;
}

int pthread_mutex_unlock(pthread_mutex_t* /*mutex*/) {
  ReleaseSRWLockExclusive(&gRuntimeLock);
  return 0;
}

int pthread_once(pthread_once_t* done, void (*initialize)()) {
  AcquireSRWLockExclusive(&gRuntimeLock);
  if (!*done) initialize();
  *done = 1;
  ReleaseSRWLockExclusive(&gRuntimeLock);
  return 0;
}

void ko::ReleaseRuntime() noexcept {
#ifdef __i386__
  __deregister_frame(koUnwindTables);
#endif
  __gnu_cxx::__freeres();
}
