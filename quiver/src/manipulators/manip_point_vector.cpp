// quiver_manipulator_point_vector: the point handle, moving pos along a given
// direction; it jumps onto the pointer's projection rather than keeping an
// offset.
#include "q_manipulator.h"

namespace {

QManipulatorKind<QManipulatorGrab> kind;

bool project(QManipulatorCall &call, const QManipulatorGrab &, float x, float y, float *out) {
    return o_matrix_project_vector(call.matrix, out, call.value, call.vector, x, y);
}

// The stick offset is scaled by the frame time, so the speed does not depend on the frame rate.
// The projection goes into a local first, so pos keeps its value when project returns false.
void user_drag(QManipulatorCall &call, QManipulatorGrab &slot, const float *stick) {
    const float dt = float(call.input->delta_time);
    float out[3];
    if (project(call, slot, call.screen[0] + stick[0] * dt, call.screen[1] + stick[1] * dt, out))
        for (int k = 0; k < 3; k++) call.value[k] = out[k];
}

// Unlike the point, axis and plane kinds, this one passes true as its second field, which selects
// the jump onto the projection.
const QPointKind kVector = {project, true, user_drag};

}  // namespace

extern "C" boolean quiver_manipulator_point_vector(HInputState *input, OMatrix *matrix, float *pos,
                                                   void *id, float scale, const float *vector) {
    QManipulatorCall call;
    q_manipulator_call_begin(call, input, matrix, id, pos, pos);
    // project reads the direction from the call, so it must be set before the run below.
    call.vector = vector;
    if (input->mode == HAM_DRAW)
        q_manipulator_point_handle_draw(call, 0.05f * scale,
                                        q_manipulator_highlighted(kind, input, id, 0, true));
    return q_manipulator_point_kind_run(kind, call, kVector);
}
