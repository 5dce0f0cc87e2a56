// quiver_manipulator_radius: a ring of twelve segments around a point; the
// radius follows the pointer's distance from the point in proportion. The
// ring shows an eased radius kept in the slot, so it settles smoothly.
#include "q_manipulator.h"

#include <cmath>

namespace {

QManipulatorKind<QManipulatorSizeGrab> kind;

// The pointer's distance from pos, measured at pos's depth.
float pointer_distance(const QManipulatorCall &call, const HPointer &pointer) {
    float p[3];
    o_matrix_unproject(call.matrix, p, pointer.pointer_x, pointer.pointer_y,
                       q_manipulator_depth(call.matrix, call.pos));
    const float d[3] = {p[0] - call.pos[0], p[1] - call.pos[1], p[2] - call.pos[2]};
    return o_fast_length(d);
}

bool grab(QManipulatorCall &call, QManipulatorSizeGrab &slot, const HPointer &pointer) {
    const float radius = *call.value, distance = pointer_distance(call, pointer);
    // a radius of 0 or a grab at the very centre gives no ratio to follow:
    // the drag then leaves the radius as it is
    const bool usable = radius != 0 && q_manipulator_measure_usable(distance, call.w);
    slot.measure[0] = usable ? distance / radius : 0.0f;
    slot.start[0] = radius;
    return true;
}

void drag(QManipulatorCall &call, QManipulatorSizeGrab &slot, const HPointer &pointer, uint) {
    if (slot.measure[0] == 0) return;
    *call.value = pointer_distance(call, pointer) / slot.measure[0];
}

void user_grab(QManipulatorCall &call, QManipulatorSizeGrab &slot, uint) {
    slot.start[0] = *call.value;
}

void user_drag(QManipulatorCall &call, QManipulatorSizeGrab &, const float *stick) {
    if (stick == nullptr) return;
    *call.value *= 1 + stick[0] * float(call.input->delta_time) * 3;
}

const QManipulatorSteps<QManipulatorSizeGrab> kSteps = {grab, drag, user_grab, user_drag};

// The displayed radius eases toward the radius: down at 0.8 and up at 0.4
// times (shown + radius) a second, never past it.
void ease(QManipulatorCall &call) {
    QManipulatorSizeGrab *slots = q_manipulator_slots(kind);
    const float radius = *call.value, dt = float(call.input->delta_time);
    for (uint i = 0; i < QUIVER_MANIPULATOR_SLOTS; i++) {
        float &shown = slots[i].start[0];
        if (slots[i].id != call.id) continue;
        if (shown > radius)
            shown = std::fmax(radius, shown - (shown + radius) * dt * 0.8f);
        else if (shown < radius)
            shown = std::fmin(radius, shown + (shown + radius) * dt * 0.4f);
    }
}

void draw(QManipulatorCall &call) {
    HInputState *input = call.input;
    const float radius = *call.value, t = 1 - call.timer;
    float start = radius;
    const QManipulatorSizeGrab *slots = q_manipulator_slots(kind);
    for (uint i = 0; i < QUIVER_MANIPULATOR_USER_SLOT; i++)
        if (slots[i].id == call.id) start = slots[i].start[0];
    const bool lit = q_manipulator_highlighted(kind, input, call.id, 0, true);
    static OMatrix overlay;
    OMatrix *previous = o_matrix_get();
    q_manipulator_overlay_set(&overlay);
    o_matrix_set(&overlay);
    o_matrix_translate(&overlay, call.screen[0], call.screen[1], 0);
    // how far the shown ring is from the radius: spread out while growing, tipped while shrinking
    float a = (start != 0 ? (radius - start) / start : 0.0f) + 10 * t * t;
    if (!(a >= -1)) a = -1;
    const float s = 2 * start / -call.w;
    o_matrix_scale(&overlay, s, s, s);
    const float from[3] = {0.483f, 0.129f, 0}, to[3] = {0.483f, -0.129f, 0};
    for (int i = 0; i < 12; i++) {
        o_matrix_push(&overlay);
        if (a < 0) {
            o_matrix_rotate(&overlay, 30.0f * float(i) + 45 * a, 0, 0, 1);
            o_matrix_rotate(&overlay, -90 * a, 1, 0, 0);
        } else {
            o_matrix_rotate(&overlay, 30.0f * float(i), 0, 0, 1);
        }
        q_manipulator_icon_draw(input, 76, 0.5f * a, 0, 0, 1.0f,
                                lit ? q_manipulator_active_color : nullptr);
        quiver_element_add_line(input, call.id, 0, from, to);
        o_matrix_pop(&overlay);
    }
    o_matrix_set(previous);
}

}  // namespace

QManipulatorSizeGrab *q_manipulator_radius_slots(void) { return q_manipulator_slots(kind); }

extern "C" boolean quiver_manipulator_radius(HInputState *input, OMatrix *matrix, const float *pos,
                                             float *radius, float timer) {
    QManipulatorCall call;
    q_manipulator_call_begin(call, input, matrix, radius, radius, pos);
    call.timer = timer;
    if (input->mode == HAM_DRAW && call.w < 0) draw(call);
    if (input->mode == HAM_MAIN) ease(call);
    q_manipulator_cycle(kind, call, kSteps);
    return q_manipulator_result(kind, radius);
}
