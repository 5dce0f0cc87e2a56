// A real window and GL context for a test or benchmark process: opened in a
// fresh working directory (hatch writes its logs there and loads plug-ins from
// it), with the standard streams handed back to the runner afterwards.
#ifndef QUIVER_GL_START_H
#define QUIVER_GL_START_H

#include "quiver.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

inline void quiver_gl_start(uint width, uint height) {
    char directory[] = "/tmp/quiver_gl_XXXXXX";
    if (mkdtemp(directory) == nullptr || chdir(directory) != 0) {
        std::perror("quiver_gl_start: no scratch directory");
        std::exit(1);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    int saved_out = dup(STDOUT_FILENO), saved_err = dup(STDERR_FILENO);
    hatch_init(0, 0, nullptr, width, height, 0, FALSE, "quiver test");
    o_init(hatch_gl_proc_address_get());
    quiver_font_tables_init();
    quiver_text_init();
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(saved_out, STDOUT_FILENO);
    dup2(saved_err, STDERR_FILENO);
    close(saved_out);
    close(saved_err);
}

#endif
