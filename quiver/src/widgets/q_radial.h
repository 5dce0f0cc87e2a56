// Inside the radial widgets (slider, colour wheel, select): the popup slots
// each family keeps, their timing, the users' Face A edges, and the slider's
// value rule, kept apart from the drawing so it can be checked alone.
#pragma once

#include "quiver.h"

#include "q_widget.h"

constexpr uint Q_RADIAL_SLOTS = 512, Q_RADIAL_USER_SLOTS = 256;
constexpr float Q_RADIAL_SPEED = 2.5f;   // opening and closing, per second
constexpr float Q_RADIAL_SHOWN = 0.01f;  // drawn above this opening time

// One opened control: slots 0..255 belong to pointers by index, 256 + u to
// user u. A slot keeps its id after closing and fades out.
struct QPopupSlot {
    float start;  // the value (slider) or the brightness (wheel) at opening
    float time;   // opening, 0..1
    float pos_x, pos_y;
    void *id;
    bool active;
    bool still;  // slider: opened and not yet dragged; a release keeps it open
};

// One family's slots, found by content: every call scans all of them.
struct QRadialTable {
    QPopupSlot slots[Q_RADIAL_SLOTS];
    boolean face_a[Q_RADIAL_USER_SLOTS], face_a_last[Q_RADIAL_USER_SLOTS];
    uint result[Q_RADIAL_SLOTS];  // select: what each slot's popup pointed at this pass
    uint timed_frame;
    bool timed;
};

// The table of a family, zero-filled on first use and kept.
QRadialTable &q_radial_table(QRadialTable *&table);
void q_radial_open(QPopupSlot &slot, void *id, float x, float y, float start, bool still);
// Main pass, once per frame: open slots gain 2.5 per second up to 1, closed
// ones lose as much down to 0.
void q_radial_slots_time(QRadialTable &table, const HInputState *input);
// The slot of this id with the longest opening time, or null.
QPopupSlot *q_radial_showing(QRadialTable &table, void *id);
// Event pass: updates user u's Face A from this frame's events; TRUE when it
// went down in this frame.
bool q_radial_face_a(QRadialTable &table, uint user);
// Users below user_count whose focus is on id (a null id has none).
bool q_radial_focused(const HInputState *input, uint user, void *id);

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

// Forget every slot and the users' Face A states, for tests.
void q_slider_radial_reset(void);
void q_wheel_radial_reset(void);
void q_select_radial_reset(void);
