// What every layer reads of the buttons and the users' sticks, written once:
// a logical button's code, a user's stick, a user's Face A edge.
#pragma once

#include "quiver.h"

// The code of a logical button of the table (Face A, Face B, ...); none
// (uint(-1)) before the platform has made the table.
uint q_button_code(uint index);

// A user's stick: the first axis of the user whose type is 1 and that has
// more than one dimension, failing that the first with more than one
// dimension; null when the user has none (or the record has no axes).
const HAxis *q_user_stick(const HInputState *input, uint user);

// Event pass: updates user's Face A from this frame's events and returns
// whether it went down now. Keep down and last per user across frames.
bool q_face_a_edge(uint user, boolean &down, boolean &last);
