// Every message the platform layer prints and every exit it takes, its
// window-system bindings included, go through these two functions.
#pragma once

#include <cstdio>

// Prints to the stream (standard output unless the message says otherwise)
// and flushes it: messages come from requester threads too, and must be in
// the diagnostics file should the program die next.
void h_report(FILE *stream, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Misuse or a start-up failure the platform cannot continue from: the message
// on standard output and the terminal, then the process ends with the fatal
// status (ambit_fatal.h).
[[noreturn]] void h_fatal(const char *format, ...) __attribute__((format(printf, 1, 2)));
