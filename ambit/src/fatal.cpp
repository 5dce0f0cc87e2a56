// Fatal ends shared by the libraries (see ambit_fatal.h).
#include "ambit_fatal.h"
#include "os_stream.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Sends a fatal message to standard output and to a kept duplicate of standard error, then ends
// the process. The duplicate's descriptor sits in g_terminal, -1 while there is none, and the
// functions below share it; without it the message goes to standard output alone.
int g_terminal = -1;

void terminal_write(const char *text, size_t length) {
    while (length > 0) {
        ssize_t written = write(g_terminal, text, length);
        if (written <= 0) return;
        text += written;
        length -= size_t(written);
    }
}

}  // namespace

void ambit_fatal_terminal_keep() {
    if (g_terminal >= 0) close(g_terminal);
    g_terminal = ambit_os_stderr_copy();
}

void ambit_fatal_terminal_line(const char *text) {
    if (g_terminal < 0) return;
    terminal_write(text, std::strlen(text));
    terminal_write("\n", 1);
}

void ambit_fatal_v(AmbitFatalEnd end, const char *format, va_list arguments) {
    va_list copy;
    // vfprintf uses up arguments, so formatting the message a second time needs its own copy.
    va_copy(copy, arguments);
    std::vfprintf(stdout, format, arguments);
    std::fflush(stdout);
    if (g_terminal >= 0) {
        // On the stack: the heap may be what failed.
        char text[1024];
        int length = std::vsnprintf(text, sizeof text, format, copy);
        if (length > 0) {
            // vsnprintf returns the untruncated length: for a message of 1500 characters this
            // writes the 1023 that fit.
            size_t size = std::min(size_t(length), sizeof text - 1);
            terminal_write(text, size);
            if (text[size - 1] != '\n') terminal_write("\n", 1);
        }
    }
    va_end(copy);
    if (end == AmbitFatalEnd::IMMEDIATE) std::_Exit(AMBIT_FATAL_STATUS);
    std::exit(AMBIT_FATAL_STATUS);
}

void ambit_fatal(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    ambit_fatal_v(AmbitFatalEnd::EXIT_HANDLERS, format, arguments);
}
