// What the pages of radial widgets and the property panel share: widgets
// that appear over the first second of the page, and 3D icons depth-tested
// against each other over the flat page.
#pragma once

#include "gallery.h"

#include <GL/gl.h>

// Main pass: the page's appearing timer moves towards 1 in a second.
inline void gallery_appear(HInputState *input, float *timer) {
    if (input->mode != HAM_MAIN || *timer >= 1) return;
    *timer += float(input->delta_time);
    if (*timer > 1) *timer = 1;
}

// Draw pass: icons are solids; they are depth-tested against each other,
// not against the page.
inline void gallery_icons_begin(HInputState *input) {
    if (input->mode != HAM_DRAW) return;
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
}
// Draw pass: back to flat drawing for the page's labels.
inline void gallery_icons_end(HInputState *input) {
    if (input->mode != HAM_DRAW) return;
    glDisable(GL_DEPTH_TEST);
    o_blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
