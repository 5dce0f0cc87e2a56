// quiver_manipulator_point_axis: the point handle, moving pos along one
// coordinate axis only.
#include "q_manipulator.h"

namespace {

QManipulatorKind<QManipulatorGrab> kind;

bool project(QManipulatorCall &call, const QManipulatorGrab &, float x, float y, float *out) {
    return o_matrix_project_axis(call.matrix, out, call.value, call.axis, x, y);
}

// The stick moves the screen position; pos follows its projection onto the axis.
void user_drag(QManipulatorCall &call, QManipulatorGrab &slot, const float *stick) {
    const float dt = float(call.input->delta_time);
    float out[3];
    if (project(call, slot, call.screen[0] + stick[0] * dt, call.screen[1] + stick[1] * dt, out))
        for (int k = 0; k < 3; k++) call.value[k] = out[k];
}

}  // namespace

const QPointKind q_manipulator_point_axis_kind = {project, false, user_drag};

extern "C" boolean quiver_manipulator_point_axis(HInputState *input, OMatrix *matrix, float *pos,
                                                 void *id, float scale, uint axis) {
    QManipulatorCall call;
    q_manipulator_call_begin(call, input, matrix, id, pos, pos);
    if (axis > 2) return q_manipulator_result(kind, id);  // no such axis: nothing to move along
    call.axis = axis;
    if (input->mode == HAM_DRAW)
        q_manipulator_point_handle_draw(call, 0.025f * scale,
                                        q_manipulator_highlighted(kind, input, id, 0, true));
    return q_manipulator_point_kind_run(kind, call, q_manipulator_point_axis_kind);
}
