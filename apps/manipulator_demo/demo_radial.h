// The menu's radial slider and radial select, standing in for the toolkit's
// radial widgets until they land: same arguments, the same value rule, the
// same popup. Pointers only; one ring of knob, no rings of marks drawn and no
// number entry.
#pragma once

#include "quiver.h"

// Sets *value in 0..1 by the angle of the pointer around where it pressed the
// icon (0 and 1 straight above, 0.25 right, 0.5 below), snapping to marks of
// 10, 12 and 16 at 0.3, 0.4 and 0.5 x size. TRUE while dragged.
boolean demo_slider_radial(HInputState *input, void *id, float *value, float pos_x, float pos_y,
                           float scale, float size, float unused_a, float unused_b, float timer,
                           const float *color);
// Opens the radial text popup of labels where the icon is pressed; releasing
// over an item stores its index in *selected and returns TRUE.
boolean demo_select_radial(HInputState *input, void *id, uint *selected, const char **labels,
                           uint count, float pos_x, float pos_y, float scale, float unused,
                           float timer);
