// Inside the radial widgets (slider, colour wheel, select): each family's
// slot cycle and its timing, and the slider's value rule, kept apart from
// the drawing so it can be checked alone.
#pragma once

#include "quiver.h"

#include "q_slot_cycle.h"
#include "q_widget.h"

constexpr float Q_RADIAL_SPEED = 2.5f;   // opening and closing, per second
constexpr float Q_RADIAL_SHOWN = 0.01f;  // drawn above this opening time

// A family's slots.
using QRadialTable = QSlotCycle;

enum QRadialFamily { Q_RADIAL_SLIDER, Q_RADIAL_WHEEL, Q_RADIAL_SELECT, Q_RADIAL_FAMILIES };

// The table of a family, zero-filled on first use and kept.
QRadialTable &q_radial_table(QRadialTable *&table);
// A family's start of every call: null in the passes the widgets ignore;
// else its table after the slots' release rule (see QSlotCycle::call) and,
// in the main pass, their timing.
QRadialTable *q_radial_begin(QRadialFamily family, const HInputState *input, void *id);

// ease3(t) = t + 3t(1 - t): how an icon widget grows with its timer.
inline float q_radial_ease3(float t) { return t + 3 * t * (1 - t); }

// The slider's value for an offset from the ring's centre in ring units
// (divided by the ring's size), with the value before: the angle without a
// jump across the top, snapped to the first of the three rings of marks that
// captures it. snap is the captured mark (0..9, 10..21, 22..37) or -1;
// marker is where the knob stands, in ring units.
struct QSliderPick {
    float value;
    int snap;
    float marker[2];
};
QSliderPick q_slider_radial_pick(float dx, float dy, float value);

// Tests see each colour disc the wheel draws: the model-view matrix it is
// drawn under (the unit disc placed and scaled). Null to stop.
typedef void (*QWheelDiscObserver)(const float *model_view);
void q_wheel_radial_disc_observer_set(QWheelDiscObserver observer);

// A family's slots, for tests.
const QSlotCycle &q_radial_slots(QRadialFamily family);
// Forget every slot and the users' Face A states, for tests.
void q_radial_reset(QRadialFamily family);
inline void q_slider_radial_reset(void) { q_radial_reset(Q_RADIAL_SLIDER); }
inline void q_wheel_radial_reset(void) { q_radial_reset(Q_RADIAL_WHEEL); }
inline void q_select_radial_reset(void) { q_radial_reset(Q_RADIAL_SELECT); }
