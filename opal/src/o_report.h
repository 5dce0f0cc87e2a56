// Every message the renderer prints and every exit it takes.
#pragma once

namespace opal {

// Prints to standard output.
void report(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Misuse the renderer cannot continue from (no shaders, a missing entry
// point, a matrix stack or a vertex pool out of bounds): the message on
// standard output and the terminal, then the process ends with the fatal
// status (ambit_fatal.h).
[[noreturn]] void fatal(const char *format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace opal
