// Inside the radial text popup: where each item stands, kept apart from the
// drawing so the layout can be checked without a display.
#pragma once

#include "quiver.h"

// The four rules an item can be laid out by.
enum QPopupRule { Q_POPUP_TOP, Q_POPUP_RIGHT, Q_POPUP_BOTTOM, Q_POPUP_LEFT };

// One item: scaled by (scale_x, scale_y, 1), then rotated by angle degrees
// about z, its text drawn at (x, y) at size.
struct QPopupItemPlace {
    QPopupRule rule;
    float scale_x, scale_y;
    float angle;
    float x, y;
    float size;
};

// Item i of count with the opening time t, E (1 while open, else t), whether
// it is the highlighted one and its text's length at size 1.
QPopupItemPlace q_popup_item_place(uint i, uint count, float t, float e, bool highlighted,
                                   float length);
