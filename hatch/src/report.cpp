// The platform layer's one place for messages and exits.
#include "h_report.h"

#include <cstdarg>
#include <cstdlib>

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
    std::vfprintf(stdout, format, arguments);
    va_end(arguments);
    // std::exit flushes stdout, so the message needs no flush of its own.
    std::exit(0);
}
