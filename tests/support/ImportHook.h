// The tests' seam. It redirects one module's calls of one system function, and so provokes what
// cannot be arranged from outside, in the very DLL that ships.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>

namespace ko::test {

// The address of something in a loaded module.
template <class T>
T* InImage(HMODULE module, ULONG_PTR offset) {
  return reinterpret_cast<T*>(reinterpret_cast<char*>(module) + offset);
}

const IMAGE_NT_HEADERS& HeadersOf(HMODULE module);

// The module's imported DLLs; the list ends with an entry that has no name.
const IMAGE_IMPORT_DESCRIPTOR* ImportsOf(HMODULE module);

// In force until it ends. Throws if the module does not import the function.
class [[nodiscard]] TImportHook {
 public:
  TImportHook(HMODULE module, const char* function, void* replacement);
  TImportHook(const TImportHook&) = delete;
  TImportHook& operator=(const TImportHook&) = delete;
  ~TImportHook();

 private:
  void** FSlot;
  void* FReal;
};

template <class Fake, class Result, class... Arguments>
TImportHook Hook(HMODULE module, const char* function, Result(WINAPI*)(Arguments...), Fake fake) {
  static std::optional<Fake> current;
  current.emplace(fake);
  struct TThunk {
    static Result WINAPI Call(Arguments... arguments) { return (*current)(arguments...); }
  };
  return {module, function, reinterpret_cast<void*>(&TThunk::Call)};
}

#define HOOK(module, function, ...) ko::test::Hook(module, #function, &function, __VA_ARGS__)

// HOOK cannot serve here: on x86 the C runtime has another calling convention than the system.
TImportHook HookMalloc(HMODULE module, std::function<void*(size_t)> fake);

}  // namespace ko::test
