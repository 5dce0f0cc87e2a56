// The renderer's one place for messages and exits.
#include "o_report.h"

#include "ambit_fatal.h"

#include <cstdarg>
#include <cstdio>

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
    ambit_fatal_v(AmbitFatalEnd::EXIT_HANDLERS, format, arguments);
}

}  // namespace opal
