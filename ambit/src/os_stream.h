// The operating system's side of the fatal end (src/posix, src/win32).
#pragma once

// A copy of the current standard error's descriptor, or -1.
int ambit_os_stderr_copy();
