// The one way every library ends the process on a failure it cannot continue
// from: the message on standard output (where the diagnostics file is), the
// same words on the standard error the program was started with, and an
// exit status that says it failed. Internal: the libraries link it, the
// public headers do not show it.
#pragma once

#include <cstdarg>

// The status of every fatal end; a normal end (the window closed, a quit
// asked for) stays 0.
constexpr int AMBIT_FATAL_STATUS = 1;

// Keeps a copy of the standard error as it is now (called before the
// streams go to files, so it is the one the program was started with);
// fatal messages also go there. A second call replaces the copy.
void ambit_fatal_terminal_keep();

// A line on that standard error only (what a fatal end says before its last
// words, where those words already went to the diagnostics files).
void ambit_fatal_terminal_line(const char *text);

// Prints the message as above and ends the process with AMBIT_FATAL_STATUS,
// running the exit handlers (files are finished) unless the heap may be
// damaged, when they could make things worse.
enum class AmbitFatalEnd { EXIT_HANDLERS, IMMEDIATE };
[[noreturn]] void ambit_fatal_v(AmbitFatalEnd end, const char *format, va_list arguments);
[[noreturn]] void ambit_fatal(const char *format, ...) __attribute__((format(printf, 1, 2)));
