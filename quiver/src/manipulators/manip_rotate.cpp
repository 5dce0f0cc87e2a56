// quiver_manipulator_rotate: turns a caller's orientation matrix about one of
// three rings around a centre. At rest quarter arcs on the rings facing the
// eye; while a pointer drags, a protractor in the dragged ring's plane whose
// ticks the angle snaps to. Sizes are in the units of the matrix's space.
#include "q_manipulator.h"

#include <cmath>
#include <cstdio>

namespace {

QManipulatorKind<QManipulatorRotateGrab> kind;

const float kAxisColor[3][3] = {{1.0f, 0.0f, 0.2f}, {0.2f, 1.0f, 0.0f}, {0.0f, 0.2f, 1.0f}};

// The snap rings: tick count, catch radius, snapped radius, cosine first.
struct SnapRing {
    int count;
    float catch_radius, radius;
    bool cosine_first;
};
const SnapRing kRings[3] = {
    {8, 0.17f, 0.15f, false}, {10, 0.25f, 0.22f, true}, {12, 0.32f, 0.29f, false}};

void snap(float &u, float &v) {
    for (const SnapRing &ring : kRings) {
        for (int n = 0; n < ring.count; n++) {
            const double phi = double(n) / ring.count * 2 * 3.141592653;
            const float s = float(std::sin(phi)), c = float(std::cos(phi));
            const float a = ring.cosine_first ? c : s, b = ring.cosine_first ? s : c;
            const float du = a * ring.catch_radius - u, dv = b * ring.catch_radius - v;
            if (du * du + dv * dv < 0.0009f) {
                u = a * ring.radius;
                v = b * ring.radius;
                break;
            }
        }
    }
}

void cross(const float *a, const float *b, float *out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

bool normalize(float *v) {
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(l > 0) || !std::isfinite(l)) return false;
    for (int k = 0; k < 3; k++) v[k] /= l;
    return true;
}

// The marker at the snapped point (local y towards it, z along the axis) and
// the three rings of ticks in the ring's plane.
void protractor_draw(HInputState *input, OMatrix *m, const float *pos, uint a, float timer,
                     const float *out, bool marked) {
    const float t = 1 - timer;
    const float *c = kAxisColor[a];
    if (marked) {
        float r[3] = {out[0], out[1], out[2]}, e[3] = {0, 0, 0}, x[3], z[3];
        e[a] = 1;
        if (normalize(r)) {
            cross(r, e, x);
            normalize(x);
            cross(x, r, z);
            normalize(z);
            const float frame[16] = {x[0], x[1], x[2], 0, r[0],   r[1],   r[2],   0,
                                     z[0], z[1], z[2], 0, out[0], out[1], out[2], 1};
            o_matrix_push(m);
            o_matrix_translate(m, pos[0], pos[1], pos[2]);
            o_matrix_matrix_mult(m, frame);
            q_manipulator_icon_draw_flat(input, 68, 0, 0, 0, 0.1f, timer, c);
            o_matrix_pop(m);
        }
    }
    o_matrix_push(m);
    o_matrix_translate(m, pos[0], pos[1], pos[2]);
    if (a == 0) o_matrix_rotate(m, -90, 0, 1, 0);
    if (a == 1) o_matrix_rotate(m, -90, 1, 0, 0);
    const struct {
        int count;
        uint icon;
        float radius;
    } ticks[3] = {{8, 13, t + 0.15f}, {10, 12, t * t + 0.22f}, {12, 13, t + 0.29f}};
    for (const auto &ring : ticks) {
        for (int n = 0; n < ring.count; n++) {
            o_matrix_push(m);
            o_matrix_rotate(m, -360.0f / float(ring.count) * float(n), 0, 0, 1);
            q_manipulator_icon_draw_flat(input, ring.icon, 0, ring.radius, 0, 0.1f, timer, c);
            o_matrix_pop(m);
        }
    }
    o_matrix_pop(m);
}

}  // namespace

// The point of the ring plane under the pointer, relative to pos, snapped to
// the protractor's ticks; in the draw pass the protractor too. A ray along
// the plane meets it nowhere: false, out (0, 0, 0), and no marker is drawn.
bool quiver_manipulator_rotate_project(HInputState *input, OMatrix *matrix, float x, float y,
                                       const float *pos, uint a, float timer, float *out) {
    OMatrix *m = matrix != nullptr ? matrix : o_matrix_get();
    float eye[3], far[3], d[3];
    o_matrix_unproject(m, eye, 0, 0, 0);
    o_matrix_unproject(m, far, x, y, -1);
    for (int k = 0; k < 3; k++) d[k] = far[k] - eye[k];
    o_fast_normalize(d);
    const float t = (pos[a] - eye[a]) / d[a];
    bool ok = std::isfinite(t);
    for (int k = 0; k < 3; k++) out[k] = ok ? eye[k] + d[k] * t - pos[k] : 0;
    out[a] = 0;
    ok = ok && std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]);
    if (!ok) out[0] = out[1] = out[2] = 0;
    const uint iu = (a + 1) % 3, iv = (a + 2) % 3;
    snap(out[iu], out[iv]);
    if (input->mode == HAM_DRAW) protractor_draw(input, m, pos, a, timer, out, ok);
    return ok;
}

namespace {

bool grab(QManipulatorCall &call, QManipulatorRotateGrab &slot, const HPointer &pointer) {
    if (slot.part > 2) return false;
    float out[3];
    if (!quiver_manipulator_rotate_project(call.input, call.matrix, pointer.pointer_x,
                                           pointer.pointer_y, call.pos, slot.part, call.timer, out))
        return false;  // no point of the plane to measure from: no grab
    std::printf("rotate axis %u - %f %f %f\n", slot.part, out[0], out[1], out[2]);
    const float gu = out[(slot.part + 1) % 3], gv = out[(slot.part + 2) % 3];
    slot.swap = gv * gv > gu * gu;
    slot.negate = (slot.swap ? gv : gu) < 0;
    for (int k = 0; k < 16; k++) slot.start[k] = call.value[k];
    return true;
}

void drag(QManipulatorCall &call, QManipulatorRotateGrab &slot, const HPointer &pointer, uint) {
    const uint a = slot.part;
    float out[3];
    if (!quiver_manipulator_rotate_project(call.input, call.matrix, pointer.pointer_x,
                                           pointer.pointer_y, call.pos, a, call.timer, out))
        return;
    float u = out[(a + 1) % 3], v = out[(a + 2) % 3];
    if (slot.swap) {
        const float was = u;
        u = v;
        v = -was;
    }
    if (slot.negate) {
        u = -u;
        v = -v;
    }
    const float l = std::sqrt(u * u + v * v);
    if (!(l > 0)) return;  // at the centre the angle is undefined: the matrix stays
    const float c = u / l, s = v / l;
    float rot[16] = {};
    const uint i = (a + 1) % 3, j = (a + 2) % 3;
    rot[a * 4 + a] = 1;
    rot[i * 4 + i] = c;
    rot[i * 4 + j] = s;
    rot[j * 4 + i] = -s;
    rot[j * 4 + j] = c;
    rot[15] = 1;
    float *r = call.value;
    for (int col = 0; col < 4; col++)
        for (int row = 0; row < 4; row++) {
            float sum = 0;
            for (int k = 0; k < 4; k++) sum += rot[k * 4 + row] * slot.start[col * 4 + k];
            r[col * 4 + row] = sum;
        }
}

// Users grab and hold; their stick turns nothing.
const QManipulatorSteps<QManipulatorRotateGrab> kSteps = {grab, drag, nullptr, nullptr};

// One quarter arc and its two element lines, in the ring's local frame.
void arc_draw(HInputState *input, void *id, uint part, float timer, const float *color) {
    q_manipulator_icon_draw_flat(input, 81, 0, 0, 0, 0.1f, timer, color);
    const float a0[3] = {0.037f, 0.022f, 0}, a1[3] = {0.045f, 0.005f, 0};
    const float b0[3] = {0.022f, 0.037f, 0}, b1[3] = {0.005f, 0.045f, 0};
    quiver_element_add_line(input, id, part, a0, a1);
    quiver_element_add_line(input, id, part, b0, b1);
}

// A ring: the quadrant facing the eye, and the mirrored ones where an
// in-plane axis is flat (the eye is near the plane across it).
void ring_draw(HInputState *input, OMatrix *m, void *id, uint part, bool p_flat, bool q_flat,
               float timer, bool lit) {
    const float *color = lit ? kAxisColor[part] : nullptr;
    o_matrix_push(m);
    arc_draw(input, id, part, timer, color);
    if (p_flat) {
        o_matrix_scale(m, -1, 1, 1);
        arc_draw(input, id, part, timer, color);
    }
    if (p_flat && q_flat) {
        o_matrix_scale(m, 1, -1, 1);
        arc_draw(input, id, part, timer, color);
    }
    if (q_flat) {
        if (p_flat)
            o_matrix_scale(m, -1, 1, 1);
        else
            o_matrix_scale(m, 1, -1, 1);
        arc_draw(input, id, part, timer, color);
    }
    o_matrix_pop(m);
}

void rest_draw(QManipulatorCall &call, const bool *lit) {
    OMatrix *m = call.matrix;
    const float *pos = call.pos;
    float s[3], n[3];
    for (int k = 0; k < 3; k++) {
        s[k] = call.eye[k] - pos[k] > 0 ? 1.0f : -1.0f;
        n[k] = call.eye[k] - pos[k];
    }
    o_fast_normalize(n);
    bool flat[3];
    for (int k = 0; k < 3; k++) flat[k] = !(std::fabs(n[k]) > 0.2f);
    const float k3 = 3 * call.scale;
    o_matrix_push(m);
    o_matrix_translate(m, pos[0], pos[1], pos[2]);
    o_matrix_scale(m, k3 * s[0], k3 * s[1], k3 * s[2]);
    if (!flat[2]) ring_draw(call.input, m, call.id, 2, flat[0], flat[1], call.timer, lit[2]);
    o_matrix_rotate(m, 90, 1, 0, 0);
    o_matrix_scale(m, 1, 1, -1);
    if (!flat[1]) ring_draw(call.input, m, call.id, 1, flat[0], flat[2], call.timer, lit[1]);
    o_matrix_rotate(m, -90, 0, 1, 0);
    o_matrix_scale(m, 1, 1, -1);
    if (!flat[0]) ring_draw(call.input, m, call.id, 0, flat[1], flat[2], call.timer, lit[0]);
    o_matrix_pop(m);
}

void draw(QManipulatorCall &call) {
    HInputState *input = call.input;
    const QManipulatorRotateGrab *slots = q_manipulator_slots(kind);
    // a pointer's drag shows its protractor and nothing else
    for (uint i = 0; i < kind.pointer_reach && i < input->pointer_count; i++) {
        const QManipulatorRotateGrab &g = slots[i];
        if (!g.active || g.id != call.id) continue;
        float out[3];
        quiver_manipulator_rotate_project(input, call.matrix, input->pointers[i].pointer_x,
                                          input->pointers[i].pointer_y, call.pos, g.part % 3,
                                          call.timer, out);
        return;
    }
    // at rest, and while a user holds it (a user has no pointer to show the
    // protractor at): the arcs, lit where a pointer or a user's focus is
    bool lit[3] = {};
    q_manipulator_parts_pointed(input, call.id, lit, 3);
    rest_draw(call, lit);
}

}  // namespace

extern "C" boolean quiver_manipulator_rotate(HInputState *input, OMatrix *matrix, const float *pos,
                                             float *rotation, void *id, float scale, float timer) {
    QManipulatorCall call;
    q_manipulator_call_begin(call, input, matrix, id, rotation, pos);
    call.scale = scale;
    call.timer = timer;
    if (input->mode == HAM_DRAW) {
        OMatrix *previous = o_matrix_get();
        o_matrix_set(call.matrix);
        draw(call);
        o_matrix_set(previous);
    }
    q_manipulator_cycle(kind, call, kSteps);
    return TRUE;
}
