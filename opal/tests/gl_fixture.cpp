/*
 * Starts the shared GL session on first demand, counts pixels by colour and sets up the plain
 * views the GL tests draw in.
 */
#include "gl_fixture.h"

#include "gl_session.h"

#include <cstdlib>

namespace opal_test {

const std::string &gl_start() {
    static std::string init_output;
    static bool started = false;
    if (started) return init_output;
    // Set before the attempt, so a failed start is reported once and not tried again by every
    // later test.
    started = true;
    if (!gl_session_start({"opal test", view_width, view_height, nullptr}, &init_output))
        ADD_FAILURE() << "no temporary working directory";
    return init_output;
}

int Pixels::count(int x0, int y0, int x1, int y1, int r, int g, int b) const {
    // Each channel may differ by at most 39: asking for 255 accepts 216 to 255.
    return GlPixels::count(x0, y0, x1, y1, [&](PixelRgba p) {
        return std::abs(p.r - r) < 40 && std::abs(p.g - g) < 40 && std::abs(p.b - b) < 40;
    });
}

int Pixels::count_lit(int x0, int y0, int x1, int y1) const {
    return GlPixels::count(x0, y0, x1, y1,
                           [](PixelRgba p) { return p.r > 20 || p.g > 20 || p.b > 20; });
}

void clear_view() {
    glViewport(0, 0, view_width, view_height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void flat_view(OMatrix *m) {
    // (-1, 1) x (-0.75, 0.75) at near 1 is 4:3 like the window.
    o_matrix_identity(m);
    // The matching 4:3 shape gives both axes the same 200 pixels per unit.
    o_matrix_frustum(m, -1, 1, -0.75f, 0.75f, 1, 100);
    o_matrix_translate(m, 0, 0, -2);
}

}  // namespace opal_test
