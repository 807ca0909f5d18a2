#pragma once

#include <cfenv>
#include <cstdint>

namespace ko {

// The engine counts on floating-point exceptions being masked, and many hosts unmask them. This
// gives the thread the default settings while it lives; then the host has its own again, with none
// of the engine's exceptions pending. No code of the host or of a companion may run meanwhile.
class [[nodiscard]] TDefaultFloatingPoint {
 public:
  // Not feholdexcept and fesetenv: MinGW's leave the SSE unit as it is.
  TDefaultFloatingPoint() {
    asm volatile("fnstenv %0; stmxcsr %1" : "=m"(FHostsX87), "=m"(FHostsSse));
    asm volatile("fninit; ldmxcsr %0" : : "m"(kDefaultSse));
  }
  TDefaultFloatingPoint(const TDefaultFloatingPoint&) = delete;
  TDefaultFloatingPoint& operator=(const TDefaultFloatingPoint&) = delete;
  ~TDefaultFloatingPoint() {
    asm volatile("fldenv %0; ldmxcsr %1" : : "m"(FHostsX87), "m"(FHostsSse));
  }

 private:
  static constexpr std::uint32_t kDefaultSse = 0x1F80;

  std::fenv_t FHostsX87;
  std::uint32_t FHostsSse;
};

}  // namespace ko
