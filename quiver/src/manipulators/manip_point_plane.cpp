// quiver_manipulator_point_plane: the point handle, moving pos within the
// plane through it perpendicular to one coordinate axis.
#include "q_manipulator.h"

#include <cmath>

namespace {

QManipulatorKind<QManipulatorGrab> kind;

// Where the ray from the eye along d meets the plane; pos[axis] is kept
// exactly. A ray along the plane meets it nowhere: false.
bool plane_hit(const QManipulatorCall &call, float *d, float *out) {
    o_fast_normalize(d);
    const uint k = call.axis;
    const float t = (call.value[k] - call.eye[k]) / d[k];
    for (int c = 0; c < 3; c++) out[c] = call.eye[c] + d[c] * t;
    out[k] = call.value[k];
    return std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]);
}

bool project(QManipulatorCall &call, const QManipulatorGrab &, float x, float y, float *out) {
    float eye[3], d[3];
    o_matrix_pointer_ray(call.matrix, x, y, eye, d);
    return plane_hit(call, d, out);
}

// The stick moves the screen position; pos goes where its ray meets the plane.
void user_drag(QManipulatorCall &call, QManipulatorGrab &, const float *stick) {
    const float dt = float(call.input->delta_time);
    float far[3], d[3], out[3];
    o_matrix_unproject(call.matrix, far, call.screen[0] + stick[0] * dt,
                       call.screen[1] + stick[1] * dt, -1);
    for (int c = 0; c < 3; c++) d[c] = far[c] - call.eye[c];
    if (plane_hit(call, d, out))
        for (int c = 0; c < 3; c++) call.value[c] = out[c];
}

}  // namespace

const QPointKind q_manipulator_point_plane_kind = {project, false, user_drag};

extern "C" boolean quiver_manipulator_point_plane(HInputState *input, OMatrix *matrix, float *pos,
                                                  void *id, float scale, uint axis) {
    QManipulatorCall call;
    q_manipulator_call_begin(call, input, matrix, id, pos, pos);
    if (axis > 2) return q_manipulator_result(kind, id);  // no such plane
    call.axis = axis;
    if (input->mode == HAM_DRAW)
        q_manipulator_point_handle_draw(call, 0.025f * scale,
                                        q_manipulator_highlighted(kind, input, id, 0, true));
    return q_manipulator_point_kind_run(kind, call, q_manipulator_point_plane_kind);
}
