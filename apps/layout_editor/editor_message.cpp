/*
 * Formats each message into one buffer, cutting it at 511 characters, then counts it and prints
 * it, flushing so it appears at once.
 */
#include "editor_message.h"

#include <cstdarg>
#include <cstdio>

namespace {

char latest[Q_EDITOR_MESSAGE_SIZE];
uint64_t count = 0;

}  // namespace

void q_editor_say(const char *format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(latest, sizeof latest, format, args);
    va_end(args);
    count++;
    printf("%s\n", latest);
    fflush(stdout);
}

const char *q_editor_message_latest(void) { return latest; }
uint64_t q_editor_message_count(void) { return count; }
