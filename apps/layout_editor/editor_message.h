// What the editor tells the user: every message goes to standard output (the
// program's my_stdout.txt) and is kept as the latest one, which the window's
// status line shows, so the two always say the same.
#pragma once

#include <cstdint>

#include "ambit.h"

#define Q_EDITOR_MESSAGE_SIZE 512

// Prints the message (a line end is added) and keeps it as the latest.
void q_editor_say(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// The latest message ("" before the first) and a number that changes with
// every message.
const char *q_editor_message_latest(void);
uint64_t q_editor_message_count(void);
