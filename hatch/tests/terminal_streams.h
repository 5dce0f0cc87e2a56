// hatch_init sends stdout/stderr to files; the test runner's own output must
// keep going to the terminal, so the streams are put back after start-up.
#pragma once

#include <cstdio>
#include <unistd.h>

inline int h_test_terminal_fd(int fd) {
    static const int saved_out = dup(STDOUT_FILENO);
    static const int saved_err = dup(STDERR_FILENO);
    return fd == STDOUT_FILENO ? saved_out : saved_err;
}

inline void h_test_streams_restore() {
    fflush(stdout);
    fflush(stderr);
    dup2(h_test_terminal_fd(STDOUT_FILENO), STDOUT_FILENO);
    dup2(h_test_terminal_fd(STDERR_FILENO), STDERR_FILENO);
}
