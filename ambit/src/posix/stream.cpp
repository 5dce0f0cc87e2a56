// Standard error kept for fatal messages (see ambit_fatal.h).
#include "os_stream.h"

#include <fcntl.h>
#include <unistd.h>

// Not handed to programs the process starts.
int ambit_os_stderr_copy() { return fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0); }
