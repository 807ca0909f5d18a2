#pragma once

namespace ko {

// Frees what the C++ runtime holds. The last thing to call before an unload: after it, nothing may
// throw. Not for the end of the process, where a stopped thread may still own the runtime's lock.
void ReleaseRuntime() noexcept;

}  // namespace ko
