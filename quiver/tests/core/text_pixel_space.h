// The space text tests draw in: scene units are pixels from the bottom-left
// corner of the window, blending on, no depth test.
#ifndef QUIVER_TEXT_PIXEL_SPACE_H
#define QUIVER_TEXT_PIXEL_SPACE_H

#include "quiver.h"

// Sets matrix up and makes it current; returns the matrix that was current.
inline OMatrix *text_pixel_space_enter(OMatrix *matrix, int width, int height) {
    const float a = float(height) / float(width);
    o_matrix_identity(matrix);
    o_matrix_frustum(matrix, -1, 1, -a, a, 1, 100);
    o_matrix_translate(matrix, -1, -a, -1);
    o_matrix_scale(matrix, 2.0f / float(width), 2.0f / float(width), 1);
    OMatrix *previous = o_matrix_get();
    o_matrix_set(matrix);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    return previous;
}

#endif
