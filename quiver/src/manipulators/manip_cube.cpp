// The boxes: by centre and half sizes, and by two corners. Six face handles
// slide along their axis, twelve edge handles in the plane across the edge,
// eight corner handles parallel to the screen.
#include "q_manipulator_box.h"

namespace {

QManipulatorKind<QManipulatorGrab> centered_slots, cornered_slots;

struct CubeHandles {
    QBoxHandle handles[26] = {
        // faces: +x, -x, +y, -y, +z, -z
        {{1, 0, 0}, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {{-1, 0, 0}, 0, {-1, 0, 0, 0, -1, 0, 0, 0, 1}},
        {{0, 1, 0}, 0, {0, 1, 0, 1, 0, 0, 0, 0, 1}},
        {{0, -1, 0}, 0, {0, -1, 0, -1, 0, 0, 0, 0, 1}},
        {{0, 0, 1}, 0, {0, 0, 1, 0, 1, 0, 1, 0, 0}},
        {{0, 0, -1}, 0, {0, 0, -1, 0, 1, 0, -1, 0, 0}},
        // edges across z (x, y sides), across y (x, z), across x (y, z)
        {{1, 1, 0}, 21, {1, 0, 0, 0, 0, 1, 0, 1, 0}},
        {{-1, 1, 0}, 21, {-1, 0, 0, 0, 0, 1, 0, 1, 0}},
        {{-1, -1, 0}, 21, {-1, 0, 0, 0, 0, 1, 0, -1, 0}},
        {{1, -1, 0}, 21, {1, 0, 0, 0, 0, 1, 0, -1, 0}},
        {{1, 0, 1}, 21, {0, 0, 1, 0, 1, 0, 1, 0, 0}},
        {{-1, 0, 1}, 21, {0, 0, 1, 0, 1, 0, -1, 0, 0}},
        {{1, 0, -1}, 21, {0, 0, -1, 0, 1, 0, 1, 0, 0}},
        {{-1, 0, -1}, 21, {0, 0, -1, 0, 1, 0, -1, 0, 0}},
        {{0, 1, 1}, 21, {0, 1, 0, 1, 0, 0, 0, 0, 1}},
        {{0, -1, 1}, 21, {0, -1, 0, 1, 0, 0, 0, 0, 1}},
        {{0, 1, -1}, 21, {0, 1, 0, 1, 0, 0, 0, 0, -1}},
        {{0, -1, -1}, 21, {0, -1, 0, 1, 0, 0, 0, 0, -1}},
    };
    // corners 18 + k: side and orientation from the bits of k
    CubeHandles() {
        for (int k = 0; k < 8; k++) {
            QBoxHandle &h = handles[18 + k];
            const int x = 2 * (k & 1) - 1, y = 2 * ((k >> 1) & 1) - 1, z = 2 * ((k >> 2) & 1) - 1;
            h = {{static_cast<signed char>(x), static_cast<signed char>(y),
                  static_cast<signed char>(z)},
                 18,
                 {float(x), 0, 0, 0, float(-y), 0, 0, 0, float(z)}};
        }
    }
};

const QBoxShape &shape() {
    static const CubeHandles cube;
    static const QBoxShape kShape = {cube.handles, 26, 3};
    return kShape;
}

}  // namespace

extern "C" boolean quiver_manipulator_cube_centered(HInputState *input, OMatrix *matrix,
                                                    float *center, float *size, void *id,
                                                    float scale, float timer) {
    return q_manipulator_box_run(input, centered_slots, matrix, shape(), Q_BOX_CENTERED, center,
                                 size, id, scale, timer);
}

extern "C" boolean quiver_manipulator_cube_cornered(HInputState *input, OMatrix *matrix, float *min,
                                                    float *max, void *id, float scale,
                                                    float timer) {
    return q_manipulator_box_run(input, cornered_slots, matrix, shape(), Q_BOX_CORNERED, min, max,
                                 id, scale, timer);
}
