#pragma once

#include <string>

namespace ko {

// The key by which the companion components know this library, read from the registry at every
// call. Throws if it is missing or malformed. It is a secret: keep it out of messages and logs.
std::wstring ReadCallerKey();

}  // namespace ko
