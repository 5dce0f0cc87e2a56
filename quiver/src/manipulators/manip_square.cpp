// The rectangles in x and y: by centre and half size, and by two corners.
// Four edge handles slide along their axis, four corner handles in the
// rectangle's plane.
#include "q_manipulator_box.h"

namespace {

QManipulatorKind<QManipulatorGrab> centered_slots, cornered_slots;

// The orientation's third column is always z.
const QBoxHandle kSquare[8] = {
    {{1, 0, 0}, 19, {0, 1, 0, -1, 0, 0, 0, 0, 1}},  {{-1, 0, 0}, 19, {0, -1, 0, 1, 0, 0, 0, 0, 1}},
    {{0, 1, 0}, 19, {1, 0, 0, 0, -1, 0, 0, 0, 1}},  {{0, -1, 0}, 19, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    {{1, 1, 0}, 17, {0, -1, 0, -1, 0, 0, 0, 0, 1}}, {{-1, 1, 0}, 17, {0, -1, 0, 1, 0, 0, 0, 0, 1}},
    {{-1, -1, 0}, 17, {1, 0, 0, 0, 1, 0, 0, 0, 1}}, {{1, -1, 0}, 17, {-1, 0, 0, 0, 1, 0, 0, 0, 1}},
};
const QBoxShape kShape = {kSquare, 8, 2};

}  // namespace

extern "C" boolean quiver_manipulator_square_centered(HInputState *input, OMatrix *matrix,
                                                      float *center, float *size, void *id,
                                                      float scale, float timer) {
    // the half sizes as a box's third component stays untouched
    float half[3] = {size[0], size[1], 0};
    const boolean result = q_manipulator_box_run(input, centered_slots, matrix, kShape,
                                                 Q_BOX_CENTERED, center, half, id, scale, timer);
    size[0] = half[0];
    size[1] = half[1];
    return result;
}

extern "C" boolean quiver_manipulator_square_cornered(HInputState *input, OMatrix *matrix, float *a,
                                                      float *b, void *id, float scale,
                                                      float timer) {
    return q_manipulator_box_run(input, cornered_slots, matrix, kShape, Q_BOX_CORNERED_CLAMP, a, b,
                                 id, scale, timer);
}
