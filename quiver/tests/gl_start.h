// A real window and GL context for a quiver test or benchmark process, with
// the font and text started (tests/support/gl_session).
#ifndef QUIVER_GL_START_H
#define QUIVER_GL_START_H

#include "quiver.h"

#include "gl_session.h"

#include <cstdlib>

// One session per process: later calls (other test suites) reuse it.
inline void quiver_gl_start(uint width, uint height) {
    static bool started = false;
    if (started) return;
    started = true;
    auto text_start = [] {
        quiver_font_tables_init();
        quiver_text_init();
    };
    if (!gl_session_start({"quiver test", width, height, text_start})) std::exit(1);
}

#endif
