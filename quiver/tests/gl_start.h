// A real window and GL context for a quiver test or benchmark process, with
// the icons, the font and the text started (tests/support/gl_session).
// Later calls in the same process do nothing.
#ifndef QUIVER_GL_START_H
#define QUIVER_GL_START_H

#include "quiver.h"

#include "gl_session.h"

#include <cstdlib>

inline void quiver_gl_start(uint width, uint height) {
    static bool started = false;
    if (started) return;
    started = true;
    auto toolkit_start = [] {
        quiver_object_init();
        quiver_font_tables_init();
        quiver_text_init();
    };
    if (!gl_session_start({"quiver test", width, height, toolkit_start})) std::exit(1);
}

#endif
