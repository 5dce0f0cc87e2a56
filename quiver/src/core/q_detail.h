// Levels of detail: how many pixels a length of the current space spans where
// it is drawn, so icons and glyphs can drop detail that no pixel would show.
// Pure (the viewport is passed in), so it is checked without a display.
#pragma once

#include "quiver.h"

// The view's pixel size, as glViewport set it.
struct QViewport {
    float width, height;
};
QViewport q_detail_viewport(void);  // GL_VIEWPORT of the current context

// Pixels spanned by length units along the model-view top's x or y axis
// (whichever is longer on screen) at (x, y, z) of matrix; very large where the
// point is at or behind the eye, so such draws keep full detail.
float q_detail_pixels(const OMatrix *matrix, QViewport viewport, float x, float y, float z,
                      float length);
// The cosine of the angle between the model-view top's z axis and the line
// from (x, y, z) to the eye: 1 when a thing there faces the eye squarely.
float q_detail_facing(const OMatrix *matrix, float x, float y, float z);
// Where the eye is for a thing drawn at (x, y, z) of matrix, scaled by (sx,
// sy, sz): the cosine of the angle between its z axis and the line to the
// eye, and the eye's distance, both in its own scaled space (so a shear or
// mirror in the matrix counts); the distance is infinite for a parallel
// projection, and facing 0 where nothing is known.
struct QDetailEye {
    float facing, distance;
};
QDetailEye q_detail_eye(const OMatrix *matrix, float x, float y, float z, float sx, float sy,
                        float sz);

// The centre of projection of m (column-major, clip from some space): the
// point clip x, y and w are all 0 at (w 1), or for a parallel projection the
// direction towards the viewer, on the side where clip depth falls (unit
// length, w 0). False where m has none.
bool q_detail_centre(const float *m, double centre[4]);

// The icons' eye class of a draw: the narrowest cone of
// QUIVER_ICON_CONE_DEGREES that holds an eye facing cosine off the z axis
// and distance icon widths away (QUIVER_ICON_FRONT_DISTANCE at least), or
// QUIVER_ICON_CONES where none does.
uint q_detail_cone(float facing, float distance);

// For measuring and tests: the fast path draws this level (clamped to the
// coarsest there is) whatever the size; -1 goes back to choosing by size.
void q_detail_level_force(int level);
int q_detail_level_forced(void);
