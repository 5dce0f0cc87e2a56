// The box manipulators' shared run: where each handle of a rectangle or box
// stands, which handle function moves it, how a moved handle turns back into
// the value, and the part exchanges when the box turns inside out.
#pragma once

#include "q_manipulator.h"

// One handle: the side it stands on per axis (-1, 0 or +1; one side is a
// face handle sliding along that axis, two an edge sliding in the plane of
// those axes, three a corner moving freely), its icon and the columns of its
// orientation (x, y, z).
struct QBoxHandle {
    signed char side[3];
    uint icon;
    float orientation[9];
};

struct QBoxShape {
    const QBoxHandle *handles;  // in part order
    uint count;
    uint axes;  // 2: a rectangle in x and y (z kept), 3: a box
};

enum QBoxForm {
    Q_BOX_CENTERED,        // a = centre (read only), b = half sizes
    Q_BOX_CORNERED,        // a = first (low) corner, b = second (high) corner
    Q_BOX_CORNERED_CLAMP,  // as cornered, but b stops at a where it would cross it
};

// Runs every handle of shape in part order on table; returns the result rule.
boolean q_manipulator_box_run(HInputState *input, QManipulatorKind<QManipulatorGrab> &table,
                              OMatrix *matrix, const QBoxShape &shape, QBoxForm form, float *a,
                              float *b, void *id, float scale, float timer);
