// quiver_manipulator_scale: seven handles around a point that edit a
// three-component size: one component (parts 0-2), two (3-5) or all three
// alike (6). Axis handles measure along their axis, the others along the
// diagonal that faces the eye; sizes come out positive.
#include "q_manipulator.h"

#include <cmath>

namespace {

QManipulatorKind<QManipulatorSizeGrab> kind;

// The diagonal of parts 3-6: the mirror signs, less the component a plane
// handle keeps.
void diagonal(const QManipulatorCall &call, uint part, float *v) {
    q_manipulator_mirror_signs(call, v);
    if (part < 6) v[part % 3] = 0;
}

// The pointer's offset from pos along the grabbed handle: q for the axis
// parts, the distance along the diagonal for the others.
bool measure_pointer(const QManipulatorCall &call, uint part, const HPointer &pointer, float *q,
                     float *v) {
    float out[3];
    bool ok;
    if (part < 3) {
        ok = o_matrix_project_axis(call.matrix, out, call.pos, part, pointer.pointer_x,
                                   pointer.pointer_y);
    } else {
        diagonal(call, part, v);
        ok = o_matrix_project_vector(call.matrix, out, call.pos, v, pointer.pointer_x,
                                     pointer.pointer_y);
    }
    if (!ok) return false;
    for (int k = 0; k < 3; k++) q[k] = out[k] - call.pos[k];
    return true;
}

// A failed projection at the grab gives nothing to measure against: the grab
// is abandoned.
bool grab(QManipulatorCall &call, QManipulatorSizeGrab &slot, const HPointer &pointer) {
    for (int k = 0; k < 3; k++) {
        slot.start[k] = call.value[k];
        slot.measure[k] = 0;
    }
    if (slot.part > 6) return false;
    float q[3], v[3];
    if (!measure_pointer(call, slot.part, pointer, q, v)) return false;
    if (slot.part < 3) {
        for (int k = 0; k < 3; k++) slot.measure[k] = q[k];
    } else {
        const float d = o_fast_length(q);
        for (int k = 0; k < 3; k++) slot.measure[k] = v[k] * d;
    }
    // a grab at the centre measures nothing to scale by: those components stay
    for (float &m : slot.measure)
        if (!q_manipulator_measure_usable(m, call.w)) m = 0;
    return true;
}

void drag(QManipulatorCall &call, QManipulatorSizeGrab &slot, const HPointer &pointer, uint) {
    float *size = call.value;
    float q[3], v[3];
    if (!measure_pointer(call, slot.part, pointer, q, v)) return;
    // a measure of 0 (a grab at the centre) gives no ratio: that component stays
    if (slot.part < 3) {
        const uint k = slot.part;
        if (slot.measure[k] != 0) size[k] = slot.start[k] * q[k] / slot.measure[k];
    } else {
        const float d = o_fast_length(q);
        for (int k = 0; k < 3; k++)
            if (std::fabs(v[k]) > 0.1f && slot.measure[k] != 0)
                size[k] = slot.start[k] * d / slot.measure[k];
    }
    for (int k = 0; k < 3; k++) size[k] = std::fabs(size[k]);
}

void user_grab(QManipulatorCall &call, QManipulatorSizeGrab &slot, uint) {
    for (int k = 0; k < 3; k++) slot.start[k] = call.value[k];
}

// Pushing the stick toward where the handle points on screen grows the
// components it moves, faster the further it is pushed.
void user_drag(QManipulatorCall &call, QManipulatorSizeGrab &slot, const float *stick) {
    if (stick == nullptr || slot.part > 6) return;
    float d[3];
    for (int k = 0; k < 3; k++) d[k] = call.eye[k] - call.pos[k] <= 0 ? call.w : -call.w;
    if (slot.part < 3) {
        for (uint k = 0; k < 3; k++)
            if (k != slot.part) d[k] = 0;
    } else if (slot.part < 6) {
        d[slot.part % 3] = 0;
    }
    float ends[2][3], s[2][2] = {};
    for (int e = 0; e < 2; e++) {
        for (int k = 0; k < 3; k++) ends[e][k] = call.pos[k] + (e == 0 ? -d[k] : d[k]);
        o_matrix_screen_position(call.matrix, ends[e], s[e]);
    }
    float m[3] = {s[0][0] - s[1][0], s[0][1] - s[1][1], 0};
    o_fast_normalize(m);
    const float f = stick[0] * m[0] + stick[1] * m[1], g = f * std::fabs(f);
    for (int k = 0; k < 3; k++)
        if (d[k] != 0) call.value[k] *= 1 + g * float(call.input->delta_time) * call.w;
}

const QManipulatorSteps<QManipulatorSizeGrab> kSteps = {grab, drag, user_grab, user_drag};

struct Handle {
    uint part, icon;
    int x, y, z;  // which handle distance (0..2) stands in each position slot, -1 for 0
    float color[3];
};

void draw(QManipulatorCall &call) {
    HInputState *input = call.input;
    const float *size = call.value;
    const float t = 1 - call.timer, a = t - 2 * t * t;
    const float base = 0.12f * call.scale * call.w + a;
    float c[3] = {base, base, base};
    bool lit[7] = {};
    const QManipulatorSizeGrab *slots = q_manipulator_slots(kind);
    for (uint i = 0; i < QUIVER_MANIPULATOR_SLOTS; i++) {
        const QManipulatorSizeGrab &g = slots[i];
        if (!g.active || g.id != call.id) continue;
        for (int k = 0; k < 3; k++)
            if (g.start[k] != 0) c[k] *= size[k] / g.start[k];
        if (g.part < 7) lit[g.part] = true;
    }
    q_manipulator_parts_pointed(input, call.id, lit, 7);
    float sign[3];
    q_manipulator_mirror_signs(call, sign);
    OMatrix *m = call.matrix;
    OMatrix *previous = q_manipulator_frame_begin(m, call.pos);
    o_matrix_scale(m, sign[0], sign[1], sign[2]);
    const float z = 0.015f * call.scale * -call.w;
    // In object terms part 1 lies along y, 2 along z, 3 in the y-z plane, 4 in x-z.
    static const Handle kHandles[7] = {
        {6, 79, 0, 1, 2, {0.8f, 0.9f, 1.0f}},  {0, 77, 0, -1, -1, {1.0f, 0.0f, 0.0f}},
        {5, 78, 0, 1, -1, {0.8f, 1.0f, 0.0f}}, {1, 77, 1, -1, -1, {0.3f, 1.0f, 0.0f}},
        {3, 78, 1, 2, -1, {0.0f, 0.8f, 1.0f}}, {2, 77, 2, -1, -1, {0.0f, 0.3f, 1.0f}},
        {4, 78, 0, 2, -1, {0.0f, 0.8f, 0.9f}},
    };
    q_draw_run_begin();  // icons only: equal neighbours go out as one draw
    for (int order = 0; order < 7; order++) {
        const Handle &h = kHandles[order];
        if (order == 3) o_matrix_rotate(m, 90, 0, 0, 1);  // the frames of the later handles
        if (order == 5) o_matrix_rotate(m, -90, 0, 1, 0);
        o_matrix_push(m);
        if (order == 4) o_matrix_rotate(m, 90, 1, 0, 0);
        if (order == 6) o_matrix_rotate(m, -90, 0, 0, 1);
        const float p[3] = {h.x < 0 ? 0 : c[h.x], h.y < 0 ? 0 : c[h.y], h.z < 0 ? 0 : c[h.z]};
        q_manipulator_icon_draw(input, h.icon, p[0], p[1], p[2], z,
                                lit[h.part] ? h.color : nullptr);
        quiver_element_add_point(input, call.id, h.part, p);
        o_matrix_pop(m);
    }
    q_draw_run_end();
    q_manipulator_frame_end(m, previous);
}

}  // namespace

extern "C" boolean quiver_manipulator_scale(HInputState *input, OMatrix *matrix, const float *pos,
                                            float *size, float scale, float timer) {
    QManipulatorCall call;
    q_manipulator_call_begin(call, input, matrix, size, size, pos);
    call.scale = scale;
    call.timer = timer;
    if (input->mode == HAM_DRAW && call.w < 0) draw(call);
    q_manipulator_cycle(kind, call, kSteps);
    return q_manipulator_result(kind, size);
}
