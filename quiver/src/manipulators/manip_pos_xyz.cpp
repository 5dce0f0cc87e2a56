// quiver_manipulator_pos_xyz: three spinning arrows on the side of the point
// that faces the eye, each dragging one coordinate.
#include "q_manipulator.h"

namespace {

QManipulatorKind<QManipulatorGrab> kind;

const float kPartColors[3][3] = {{1.0f, 0.0f, 0.0f}, {0.3f, 1.0f, 0.0f}, {0.0f, 0.3f, 1.0f}};

// The slot's part doubles as the axis number, so one kind serves all three arrows.
bool project(QManipulatorCall &call, const QManipulatorGrab &slot, float x, float y, float *out) {
    return o_matrix_project_axis(call.matrix, out, call.value, slot.part, x, y);
}

// Pushing the stick toward where the positive axis points on screen raises
// the coordinate by |w| units a second at full deflection.
void user_drag(QManipulatorCall &call, QManipulatorGrab &slot, const float *stick) {
    if (slot.part > 2) return;
    float ends[2][3], s[2][2] = {};
    for (int e = 0; e < 2; e++) {
        for (int k = 0; k < 3; k++) ends[e][k] = call.value[k];
        ends[e][slot.part] += (e == 0 ? 0.01f : -0.01f) * call.w;  // pos - d, pos + d
        o_matrix_screen_position(call.matrix, ends[e], s[e]);
    }
    // With w = -2 the two ends lie 0.02 below and above pos, so m points along the negative axis
    // on screen. The negative w in the sum below turns the sign back: a full stick along the
    // positive axis adds 2 units a second.
    float m[3] = {s[0][0] - s[1][0], s[0][1] - s[1][1], 0};
    o_fast_normalize(m);
    call.value[slot.part] +=
        (stick[0] * m[0] + stick[1] * m[1]) * float(call.input->delta_time) * call.w;
}

const QPointKind kPosXyz = {project, false, user_drag};

void draw(QManipulatorCall &call) {
    HInputState *input = call.input;
    // Timer 0.75 gives a = 0.125, a slight overshoot, and timer 1 brings it back to 0.
    const float t = 1 - call.timer, a = t - 2 * t * t;  // the fly-in: -1 at 0, 0 from 0.5
    const float w = call.w, scale = call.scale;
    float sign[3];
    q_manipulator_mirror_signs(call, sign);
    OMatrix *m = call.matrix;
    OMatrix *previous = q_manipulator_frame_begin(m, call.pos);
    o_matrix_scale(m, sign[0], sign[1], sign[2]);
    for (uint part = 0; part < 3; part++) {
        // The turns build on each other: the first carries local x onto y, the second carries it
        // on to z. The spin sits inside the push, so it does not leak into them.
        if (part == 1) o_matrix_rotate(m, 90, 0, 0, 1);
        if (part == 2) o_matrix_rotate(m, -90, 0, 1, 0);
        o_matrix_push(m);
        o_matrix_rotate(m, float(input->minute_time * 3600.0) + a * 180, 1, 0, 0);
        const bool lit = q_manipulator_highlighted(kind, input, call.id, part, false);
        q_manipulator_icon_draw(input, 6, 0.04f * w * scale + a, 0, 0, 0.05f * -w * scale,
                                lit ? kPartColors[part] : nullptr);
        // The line leaves out a, so it stays at the arrow's resting place during the fly-in: with
        // w = -2 and scale 1 it runs from -0.03 to -0.13, around the icon's -0.08.
        const float from[3] = {0.015f * w * scale, 0, 0}, to[3] = {0.065f * w * scale, 0, 0};
        quiver_element_add_line(input, call.id, part, from, to);
        o_matrix_pop(m);
    }
    q_manipulator_frame_end(m, previous);
}

}  // namespace

extern "C" boolean quiver_manipulator_pos_xyz(HInputState *input, OMatrix *matrix, float *pos,
                                              void *id, float scale, float timer) {
    QManipulatorCall call;
    q_manipulator_call_begin(call, input, matrix, id, pos, pos);
    call.scale = scale;
    call.timer = timer;
    // draw needs scale and timer set, and a negative w to get a positive icon size.
    if (input->mode == HAM_DRAW && call.w < 0) draw(call);
    return q_manipulator_point_kind_run(kind, call, kPosXyz);
}
