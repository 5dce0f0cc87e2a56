// quiver_manipulator_normal: an arrow that turns a unit direction, with six
// markers along the axes that the arrow snaps to while dragged over them.
#include "q_manipulator.h"

#include <cmath>
#include <cstdio>

namespace {

QManipulatorKind<QManipulatorGrab> kind;

// Handle size: a constant size on screen whatever the distance.
float size_factor(const QManipulatorCall &call) { return -call.w * 0.4f * call.scale; }

// The axis direction of marker part (0..5: +x, -x, +y, -y, +z, -z).
void marker_direction(uint part, float *d) {
    d[0] = d[1] = d[2] = 0;
    d[part / 2] = part % 2 == 0 ? 1.0f : -1.0f;
}

// One direction handle in the current matrix: a frame whose first column is
// d, the icon along it, spinning 20 turns a minute while highlighted, and its
// line element from start to end (none for a null id).
void direction_handle_draw(HInputState *input, const float *direction, uint icon, float offset,
                           bool highlighted, void *id, uint part, float start, float end) {
    float d[3] = {direction[0], direction[1], direction[2]};
    o_fast_normalize(d);
    // complete the frame with the coordinate axis d is furthest from, so
    // neither cross product degenerates
    const float x_axis[3] = {1, 0, 0}, y_axis[3] = {0, 1, 0};
    const float *reference = d[0] * d[0] < 0.1f ? x_axis : y_axis;
    float b[3] = {d[1] * reference[2] - d[2] * reference[1],
                  d[2] * reference[0] - d[0] * reference[2],
                  d[0] * reference[1] - d[1] * reference[0]};
    o_fast_normalize(b);
    const float c[3] = {d[1] * b[2] - d[2] * b[1], d[2] * b[0] - d[0] * b[2],
                        d[0] * b[1] - d[1] * b[0]};
    const float frame[16] = {d[0], d[1], d[2], 0, b[0], b[1], b[2], 0,
                             c[0], c[1], c[2], 0, 0,    0,    0,    1};
    o_matrix_push(nullptr);
    o_matrix_matrix_mult(nullptr, frame);
    if (highlighted) o_matrix_rotate(nullptr, float(input->minute_time * 7200.0), 1, 0, 0);
    q_manipulator_icon_draw(input, icon, offset, 0, 0, 1.0f,
                            highlighted ? q_manipulator_active_color : nullptr);
    if (id != nullptr) {
        const float a[3] = {start, 0, 0}, e[3] = {end, 0, 0};
        quiver_element_add_line(input, id, part, a, e);
    }
    o_matrix_pop(nullptr);
}

void draw(QManipulatorCall &call) {
    HInputState *input = call.input;
    const float *normal = call.value;
    bool dragging = false;
    const QManipulatorGrab *slots = q_manipulator_slots(kind);
    for (uint i = 0; i < input->pointer_count && i < QUIVER_MANIPULATOR_USER_SLOT; i++)
        if (slots[i].active && slots[i].id == call.id) dragging = true;
    const float s = size_factor(call);
    OMatrix *previous = q_manipulator_frame_begin(call.matrix, call.pos);
    o_matrix_scale(call.matrix, s, s, s);
    for (uint part = 0; part < 6; part++) {
        float d[3];
        marker_direction(part, d);
        const float along = normal[part / 2];
        const bool matches = part % 2 == 0 ? along > 0.9999f : along < -0.9999f;
        direction_handle_draw(input, d, 75, 1 - call.timer, dragging && matches, call.id, part,
                              0.45f, 0.5f);
    }
    o_matrix_scale(call.matrix, call.timer, call.timer, call.timer);
    // the arrow registers nothing while dragged, so the markers under it stay reachable
    direction_handle_draw(input, normal, 74, 0, dragging, dragging ? nullptr : call.id, 6, 0,
                          0.45f);
    q_manipulator_frame_end(call.matrix, previous);
}

bool grab(QManipulatorCall &, QManipulatorGrab &, const HPointer &) { return true; }

void drag(QManipulatorCall &call, QManipulatorGrab &, const HPointer &pointer, uint index) {
    float *normal = call.value;
    OMatrix *m = call.matrix;
    o_matrix_push(m);
    o_matrix_normalize_axes(m);
    uint part = 0;
    if (q_manipulator_pointer_over(call.input, index, call.id, &part) && part < 6) {
        std::printf("Part %u\n", part);
        marker_direction(part, normal);
    } else {
        const float s = size_factor(call) * 0.35f;
        const float tip[3] = {call.pos[0] + normal[0] * s, call.pos[1] + normal[1] * s,
                              call.pos[2] + normal[2] * s};
        float p[3];
        o_matrix_unproject(m, p, pointer.pointer_x, pointer.pointer_y, q_manipulator_depth(m, tip));
        float d[3] = {p[0] - call.pos[0], p[1] - call.pos[1], p[2] - call.pos[2]};
        // a pointer right over the centre gives no direction: keep the normal
        if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] > 0 && std::isfinite(d[0] + d[1] + d[2])) {
            o_fast_normalize(d);
            for (int k = 0; k < 3; k++) normal[k] = d[k];
        }
    }
    o_matrix_pop(m);
}

// Users grab the handles (the result is TRUE while they hold "Face A"); their drag changes nothing.
const QManipulatorSteps<QManipulatorGrab> kSteps = {grab, drag, nullptr, nullptr};

}  // namespace

extern "C" boolean quiver_manipulator_normal(HInputState *input, OMatrix *matrix, const float *pos,
                                             float *normal, float scale, float timer) {
    QManipulatorCall call;
    q_manipulator_call_begin(call, input, matrix, normal, normal, pos);
    call.scale = scale;
    call.timer = timer;
    if (input->mode == HAM_DRAW && call.w < 0) draw(call);
    q_manipulator_cycle(kind, call, kSteps);
    return q_manipulator_result(kind, normal);
}
