// The serialization library's one place for messages.
#include "p_internal.h"

#include <cstdarg>
#include <cstdio>

void p_report(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
}
