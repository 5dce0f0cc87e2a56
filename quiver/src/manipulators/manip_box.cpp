// The box manipulators' shared run. Each handle's position is computed from
// the current value, its handle function may move it, and a moved position is
// turned back into the value at once, so later handles of the same call see
// the new value. A side that crossed its opposite is mirrored back and every
// slot holding the box is moved to the mirrored handle.
#include "q_manipulator_box.h"

namespace {

uint sides(const QBoxHandle &h) {
    return uint(h.side[0] != 0) + uint(h.side[1] != 0) + uint(h.side[2] != 0);
}

// Where handle h stands: f beyond the face, edge or corner it controls.
void handle_position(const QBoxHandle &h, QBoxForm form, const float *a, const float *b, float f,
                     float *p) {
    for (int k = 0; k < 3; k++) {
        const int s = h.side[k];
        if (form == Q_BOX_CENTERED) {
            p[k] = s == 0 ? a[k] : a[k] + float(s) * (b[k] + f);
        } else if (s != 0) {
            p[k] = s > 0 ? b[k] + f : a[k] - f;
        } else {
            p[k] = (a[k] + b[k]) / 2;
        }
    }
    // the two-corner rectangle: edges stand at the first corner's z, corners at the second's
    if (form == Q_BOX_CORNERED_CLAMP) p[2] = sides(h) == 1 ? a[2] : b[2];
}

// The value from a moved handle: the components of the sides it controls.
void value_from(const QBoxHandle &h, QBoxForm form, float *a, float *b, const float *p) {
    for (int k = 0; k < 3; k++) {
        const int s = h.side[k];
        if (s == 0) continue;
        if (form == Q_BOX_CENTERED)
            b[k] = (p[k] - a[k]) * float(s);
        else
            (s > 0 ? b : a)[k] = p[k];
    }
}

// The part of the handle mirrored across axis k, or the part itself.
uint mirrored(const QBoxShape &shape, uint part, int k) {
    if (part >= shape.count) return part;
    const QBoxHandle &h = shape.handles[part];
    for (uint q = 0; q < shape.count; q++) {
        const QBoxHandle &o = shape.handles[q];
        bool match = true;
        for (int c = 0; c < 3; c++)
            if (o.side[c] != (c == k ? -h.side[c] : h.side[c])) match = false;
        if (match) return q;
    }
    return part;
}

void exchange(QManipulatorKind<QManipulatorGrab> &table, const QBoxShape &shape, void *id, int k) {
    QManipulatorGrab *slots = q_manipulator_slots(table);
    for (uint i = 0; i < table.pointer_reach; i++)
        if (slots[i].id == id) slots[i].part = mirrored(shape, slots[i].part, k);
    for (uint u = 0; u < table.user_reach; u++) {
        QManipulatorGrab &s = slots[QUIVER_MANIPULATOR_USER_SLOT + u];
        if (s.id == id) s.part = mirrored(shape, s.part, k);
    }
}

void orientation_matrix(const QBoxHandle &h, float *m) {
    for (int c = 0; c < 3; c++) {
        for (int r = 0; r < 3; r++) m[c * 4 + r] = h.orientation[c * 3 + r];
        m[c * 4 + 3] = 0;
    }
    m[12] = m[13] = m[14] = 0;
    m[15] = 1;
}

}  // namespace

boolean q_manipulator_box_run(HInputState *input, QManipulatorKind<QManipulatorGrab> &table,
                              OMatrix *matrix, const QBoxShape &shape, QBoxForm form, float *a,
                              float *b, void *id, float scale, float timer) {
    OMatrix *m = matrix != nullptr ? matrix : o_matrix_get();
    OMatrix *previous = o_matrix_get();
    if (input->mode == HAM_DRAW) o_matrix_set(m);
    float reference[3];
    for (int k = 0; k < 3; k++) reference[k] = form == Q_BOX_CENTERED ? a[k] : (a[k] + b[k]) / 2;
    const float D = -o_matrix_screen_position(m, reference, nullptr);
    const float size = 0.025f * scale * D, t = 1 - timer, f = t * t * 0.3f * D;
    // The handles draw only icons: equal neighbours go out as one draw.
    if (input->mode == HAM_DRAW) q_draw_run_begin();
    for (uint part = 0; part < shape.count; part++) {
        const QBoxHandle &h = shape.handles[part];
        float p[3], orientation[16];
        handle_position(h, form, a, b, f, p);
        orientation_matrix(h, orientation);
        boolean moved;
        switch (sides(h)) {
            case 1: {
                const uint axis = h.side[0] != 0 ? 0 : h.side[1] != 0 ? 1 : 2;
                moved = quiver_manipulator_axis_handle(input, table, m, p, id, part, axis, size,
                                                       orientation, h.icon);
                break;
            }
            case 2: {
                const uint axis = h.side[0] == 0 ? 0 : h.side[1] == 0 ? 1 : 2;
                moved = quiver_manipulator_plane_handle(input, table, m, p, id, part, axis, size,
                                                        orientation, h.icon);
                break;
            }
            default:
                moved =
                    quiver_manipulator_free_handle(input, table, m, p, id, part, size, orientation);
        }
        // Handles move only in the event pass; deriving the value in the other
        // passes would add the fly-in offset to it again each time.
        if (moved && input->mode == HAM_EVENT) value_from(h, form, a, b, p);
    }
    if (input->mode == HAM_DRAW) q_draw_run_end();
    for (uint k = 0; k < shape.axes; k++) {
        if (form == Q_BOX_CENTERED && b[k] < 0) {
            b[k] = -b[k];
        } else if (form == Q_BOX_CORNERED && b[k] < a[k]) {
            const float low = b[k];
            b[k] = a[k];
            a[k] = low;
        } else if (form == Q_BOX_CORNERED_CLAMP && b[k] < a[k]) {
            b[k] = a[k];
        } else {
            continue;
        }
        exchange(table, shape, id, int(k));
    }
    if (input->mode == HAM_DRAW) o_matrix_set(previous);
    return q_manipulator_result(table, id);
}
