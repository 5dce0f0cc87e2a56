// The camera of one scene on the gallery's manipulator pages
// (apps/widget_gallery/gallery_scenes.cpp): it looks at pointer-space point
// (x, y) of the 1000 x 700 window from distance, tilted down and turned, so a
// test knows where a handle is on screen.
#pragma once

#include "opal.h"

inline OMatrix gallery_scene_camera(float x, float y, float distance) {
    const float aspect = 0.7f;
    OMatrix m;
    o_matrix_identity(&m);
    o_matrix_frustum(&m, -0.05f, 0.05f, -0.05f * aspect, 0.05f * aspect, 0.05f, 100);
    o_matrix_translate(&m, x * distance, y * distance, -distance);
    o_matrix_rotate(&m, 25, 1, 0, 0);
    o_matrix_rotate(&m, -30, 0, 1, 0);
    return m;
}
