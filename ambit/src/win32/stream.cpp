// Standard error kept for fatal messages (see ambit_fatal.h).
#include "os_stream.h"

#include <io.h>

int ambit_os_stderr_copy() { return _dup(2); }
