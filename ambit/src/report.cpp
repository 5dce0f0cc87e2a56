// The support library's one place for messages and exits.
#include "report.h"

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
    std::vfprintf(stdout, format, arguments);
    va_end(arguments);
    std::fflush(stdout);
    std::_Exit(1);
}

}  // namespace ambit
