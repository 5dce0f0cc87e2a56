// quiver_manipulator_point: a screen-aligned handle that drags a point
// parallel to the screen at its own view depth.
#include "q_manipulator.h"

namespace {

QManipulatorKind<QManipulatorGrab> kind;

// The pointer at the point's depth; the depth follows pos in every pass, so
// the point slides in the plane parallel to the screen.
bool project(QManipulatorCall &call, const QManipulatorGrab &, float x, float y, float *out) {
    o_matrix_unproject(call.matrix, out, x, y, q_manipulator_depth(call.matrix, call.value));
    return true;
}

}  // namespace

// Users may grab the point; their stick moves nothing.
const QPointKind q_manipulator_point_free_kind = {project, false, nullptr};

extern "C" boolean quiver_manipulator_point(HInputState *input, OMatrix *matrix, float *pos,
                                            void *id, float scale) {
    QManipulatorCall call;
    q_manipulator_call_begin(call, input, matrix, id, pos, pos);
    if (input->mode == HAM_DRAW)
        q_manipulator_point_handle_draw(call, 0.025f * scale,
                                        q_manipulator_highlighted(kind, input, id, 0, true));
    return q_manipulator_point_kind_run(kind, call, q_manipulator_point_free_kind);
}
