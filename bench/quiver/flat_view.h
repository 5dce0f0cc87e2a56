// The gallery's flat view on the benchmarks' 800 x 600 window: the plane
// z = 0 spans pointer space, x from -1 to 1. Current while the object lives;
// the matrix that was current before comes back when it ends.
#pragma once

#include "opal.h"

#include <GL/gl.h>

struct FlatView {
    OMatrix matrix;
    OMatrix *previous = o_matrix_get();
    FlatView() {
        o_matrix_identity(&matrix);
        o_matrix_frustum(&matrix, -0.01f, 0.01f, -0.0075f, 0.0075f, 0.01f, 100);
        o_matrix_translate(&matrix, 0, 0, -1);
        o_matrix_set(&matrix);
        glViewport(0, 0, 800, 600);
    }
    ~FlatView() { o_matrix_set(previous); }
    FlatView(const FlatView &) = delete;
    FlatView &operator=(const FlatView &) = delete;
};
