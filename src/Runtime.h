#pragma once

namespace ko {

// Frees what the C++ runtime allocated at load. The last thing to call before an unload.
void ReleaseRuntime() noexcept;

// For the end of the process, when ours is the only thread left. Another may have been stopped
// while it held the runtime's lock, which the runtime's own clean-up would then wait for forever.
void ResetRuntimeLock() noexcept;

}  // namespace ko
