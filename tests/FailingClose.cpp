// Nothing outside can make the session's close fail, so the linker puts this around
// TPvSession::SetActive in a DLL that is otherwise the library.
#include <stdexcept>

// These are members in all but name, and on x86 must be called like members.
#pragma GCC diagnostic ignored "-Wattributes"

// NOLINTBEGIN(bugprone-reserved-identifier): the names are the linker's.
extern "C" void __thiscall __real__ZN2ko10TPvSession9SetActiveEb(void* session, bool active);

extern "C" void __thiscall __wrap__ZN2ko10TPvSession9SetActiveEb(void* session, bool active) {
  __real__ZN2ko10TPvSession9SetActiveEb(session, active);
  if (!active) throw std::runtime_error("The close failed");
}
// NOLINTEND(bugprone-reserved-identifier)
