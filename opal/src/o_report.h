// Every message the renderer prints and every exit it takes.
#pragma once

namespace opal {

// Prints to standard output.
void report(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Misuse the renderer cannot continue from (no shaders, a missing entry
// point, a matrix stack or a vertex pool out of bounds): the message on
// standard output, then the process ends with exit code 0.
[[noreturn]] void fatal(const char *format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace opal
