// The platform layer's one place for messages and exits.
#include "h_report.h"

#include "ambit_fatal.h"

#include <cstdarg>

// Formats printf-style messages, either flushing them at once or ending the process afterwards.
void h_report(FILE *stream, const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stream, format, arguments);
    va_end(arguments);
    std::fflush(stream);
}

void h_fatal(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    ambit_fatal_v(AmbitFatalEnd::EXIT_HANDLERS, format, arguments);
}
