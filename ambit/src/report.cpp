// The support library's one place for messages and exits.
#include "report.h"

#include "ambit_fatal.h"

#include <cstdarg>
#include <cstdlib>

namespace ambit {

void report(FILE *stream, const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stream, format, arguments);
    va_end(arguments);
}

void fatal(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    ambit_fatal_v(AmbitFatalEnd::IMMEDIATE, format, arguments);
}

}  // namespace ambit
