// The three box handles: one icon each, registered as (id, part), moving a
// handle position along an axis, within a plane or parallel to the screen.
// They run the point kinds' cycle on their box's slots, one part each, so a
// slot holding a sibling part is left alone.
#include "q_manipulator.h"

namespace {

// Each handle function keeps its own users' "Face A"; the slots are the box's.
QManipulatorUserButtons axis_buttons, plane_buttons, free_buttons;

// The stick moves the screen position; the handle goes to the pointer there at
// its own view depth.
void free_user_drag(QManipulatorCall &call, QManipulatorGrab &, const float *stick) {
    const float dt = float(call.input->delta_time);
    o_matrix_unproject(call.matrix, call.value, call.screen[0] + stick[0] * dt,
                       call.screen[1] + stick[1] * dt, call.w);
}

boolean held(QManipulatorKind<QManipulatorGrab> &table, void *id, uint part) {
    const QManipulatorGrab *slots = q_manipulator_slots(table);
    for (uint i = 0; i < table.pointer_reach; i++)
        if (slots[i].active && slots[i].id == id && slots[i].part == part) return TRUE;
    for (uint u = 0; u < table.user_reach; u++) {
        const QManipulatorGrab &s = slots[QUIVER_MANIPULATOR_USER_SLOT + u];
        if (s.active && s.id == id && s.part == part) return TRUE;
    }
    return FALSE;
}

// The icon in the handle's normalised frame turned by orientation, and the
// point element at pos; only when pos is in front of the eye.
void draw(QManipulatorKind<QManipulatorGrab> &table, QManipulatorCall &call, uint part, float size,
          const float *orientation, uint icon) {
    if (!(call.w < 0)) return;
    const bool lit = q_manipulator_highlighted(table, call.input, call.id, part, false);
    OMatrix *m = call.matrix;
    OMatrix *previous = q_manipulator_frame_begin(m, call.pos);
    o_matrix_matrix_mult(m, orientation);
    q_manipulator_icon_draw(call.input, icon, 0, 0, 0, size,
                            lit ? q_manipulator_active_color : nullptr);
    o_matrix_pop(m);
    quiver_element_add_point(call.input, call.id, part, call.pos);
    o_matrix_set(previous);
}

boolean handle_run(HInputState *input, QManipulatorKind<QManipulatorGrab> &table,
                   QManipulatorUserButtons &buttons, OMatrix *matrix, float *pos, void *id,
                   uint part, uint axis, float size, const float *orientation, uint icon,
                   const QPointKind &point_kind) {
    QManipulatorCall call;
    q_manipulator_call_begin(call, input, matrix, id, pos, pos);
    call.axis = axis;
    if (input->mode == HAM_DRAW) draw(table, call, part, size, orientation, icon);
    q_manipulator_point_kind_handle_run(table, buttons, call, point_kind, part);
    return held(table, id, part);
}

}  // namespace

boolean quiver_manipulator_axis_handle(HInputState *input,
                                       QManipulatorKind<QManipulatorGrab> &slots, OMatrix *matrix,
                                       float *pos, void *id, uint part, uint axis, float size,
                                       const float *orientation, uint icon) {
    if (axis > 2) return held(slots, id, part);
    return handle_run(input, slots, axis_buttons, matrix, pos, id, part, axis, size, orientation,
                      icon, q_manipulator_point_axis_kind);
}

boolean quiver_manipulator_plane_handle(HInputState *input,
                                        QManipulatorKind<QManipulatorGrab> &slots, OMatrix *matrix,
                                        float *pos, void *id, uint part, uint axis, float size,
                                        const float *orientation, uint icon) {
    if (axis > 2) return held(slots, id, part);
    return handle_run(input, slots, plane_buttons, matrix, pos, id, part, axis, size, orientation,
                      icon, q_manipulator_point_plane_kind);
}

boolean quiver_manipulator_free_handle(HInputState *input,
                                       QManipulatorKind<QManipulatorGrab> &slots, OMatrix *matrix,
                                       float *pos, void *id, uint part, float size,
                                       const float *orientation) {
    static const QPointKind kFree = {q_manipulator_point_free_kind.project, false, free_user_drag};
    return handle_run(input, slots, free_buttons, matrix, pos, id, part, 0, size, orientation, 18,
                      kFree);
}
