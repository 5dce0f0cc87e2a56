// The renderer's one place for messages and exits.
#include "o_report.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace opal {

void report(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
}

void fatal(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::exit(0);
}

}  // namespace opal
