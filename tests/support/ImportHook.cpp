#include "support/ImportHook.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace ko::test {
namespace {

void** FindSlot(HMODULE module, const std::string& function) {
  for (const auto* dll = ImportsOf(module); dll->Name; ++dll) {
    void** slot = InImage<void*>(module, dll->FirstThunk);
    for (auto* name = InImage<ULONG_PTR>(module, dll->OriginalFirstThunk); *name; ++name, ++slot) {
      if (IMAGE_SNAP_BY_ORDINAL(*name)) continue;
      if (function == InImage<char>(module, *name + offsetof(IMAGE_IMPORT_BY_NAME, Name))) {
        return slot;
      }
    }
  }
  throw std::logic_error("The module does not import " + function);
}

void* Replace(void** slot, void* function) {
  DWORD protection = 0;
  VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
  void* previous = std::exchange(*slot, function);
  VirtualProtect(slot, sizeof *slot, protection, &protection);
  return previous;
}

}  // namespace

const IMAGE_NT_HEADERS& HeadersOf(HMODULE module) {
  const auto offset = static_cast<ULONG_PTR>(InImage<IMAGE_DOS_HEADER>(module, 0)->e_lfanew);
  return *InImage<IMAGE_NT_HEADERS>(module, offset);
}

const IMAGE_IMPORT_DESCRIPTOR* ImportsOf(HMODULE module) {
  const auto& directory = HeadersOf(module).OptionalHeader.DataDirectory;
  return InImage<IMAGE_IMPORT_DESCRIPTOR>(module,
                                          directory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress);
}

TImportHook::TImportHook(HMODULE module, const char* function, void* replacement)
    : FSlot(FindSlot(module, function)), FReal(Replace(FSlot, replacement)) {}

TImportHook::~TImportHook() { Replace(FSlot, FReal); }

TImportHook HookMalloc(HMODULE module, std::function<void*(size_t)> fake) {
  static std::function<void*(size_t)> current;
  current = std::move(fake);
  return {module, "malloc", reinterpret_cast<void*>(+[](size_t size) { return current(size); })};
}

}  // namespace ko::test
