// A real window and GL context for a quiver test or benchmark process, with
// the font and text started (tests/support/gl_session).
#ifndef QUIVER_GL_START_H
#define QUIVER_GL_START_H

#include "quiver.h"

#include "gl_session.h"

#include <cstdlib>
#include <vector>

inline void quiver_gl_start(uint width, uint height) {
    auto text_start = [] {
        quiver_font_tables_init();
        quiver_text_init();
    };
    if (!gl_session_start({"quiver test", width, height, text_start})) std::exit(1);
}

// The back buffer's pixels once drawing has finished: RGBA, rows from the bottom.
inline void quiver_gl_read_back(int width, int height, std::vector<uint8_t> *pixels) {
    pixels->resize(size_t(width) * size_t(height) * 4);
    glFinish();
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
}

#endif
