#pragma once

#include <memory>
#include <type_traits>

namespace ko {

template <auto Free>
struct TFreeWith {
  void operator()(auto* handle) const noexcept { Free(handle); }
};

// Owns a handle of a C interface, and gives it to `Free` at the end.
template <class Handle, auto Free>
using TOwned = std::unique_ptr<std::remove_pointer_t<Handle>, TFreeWith<Free>>;

}  // namespace ko
