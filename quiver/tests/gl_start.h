// A real window and GL context for a quiver test or benchmark process, with
// the toolkit's drawing parts started (tests/support/gl_session). Suites of
// one process share it: only the first call starts it.
#ifndef QUIVER_GL_START_H
#define QUIVER_GL_START_H

#include "quiver.h"

#include "gl_session.h"

#include <cstdlib>
#include <string>
#include <vector>

// What start-up printed to my_stdout.txt (the shader logs among it).
inline std::string &quiver_gl_start_log() {
    static std::string log;
    return log;
}

// One session per process: later calls (other test suites) reuse it.
inline void quiver_gl_start(uint width, uint height) {
    static bool started = false;
    if (started) return;
    started = true;
    auto toolkit_start = [] {
        quiver_object_init();
        quiver_font_tables_init();
        quiver_text_init();
        quiver_element_init();
        quiver_background_init();
    };
    if (!gl_session_start({"quiver test", width, height, toolkit_start}, &quiver_gl_start_log()))
        std::exit(1);
}

// Makes matrix the flat view of an 800 x 600 window, where pointer space is
// the scene plane z = 0; returns the matrix that was current.
inline OMatrix *quiver_gl_flat_view(OMatrix *matrix) {
    o_matrix_identity(matrix);
    o_matrix_frustum(matrix, -0.01f, 0.01f, -0.0075f, 0.0075f, 0.01f, 100);
    o_matrix_translate(matrix, 0, 0, -1);
    OMatrix *previous = o_matrix_get();
    o_matrix_set(matrix);
    return previous;
}

#endif
