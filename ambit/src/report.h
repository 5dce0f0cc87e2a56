// Every message the support library prints and its one way out of the process.
#pragma once

#include <cstdio>

namespace ambit {

// Prints to the stream (standard output unless the message says otherwise).
void report(FILE *stream, const char *format, ...) __attribute__((format(printf, 2, 3)));

// The heap is damaged: the message as every fatal end gives it (ambit_fatal.h),
// then the process ends without running exit handlers, which could use the heap.
[[noreturn]] void fatal(const char *format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace ambit
