// The unit's messages: to standard error, which the platform points at
// my_stderr.txt as a buffered file, so each one is flushed at once.
#pragma once

#include <cstdarg>
#include <cstdio>

namespace audio {

__attribute__((format(printf, 1, 2))) inline void say(const char *format, ...) {
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fflush(stderr);
}

}  // namespace audio
