// The projected size that levels of detail are chosen by.
#include "q_detail.h"

#include <cmath>

namespace {

int g_forced = -1;

// Window coordinates (pixels) of the model point p through mvp; false at or
// behind the eye.
bool to_pixels(const float *mvp, QViewport v, const float p[3], float out[2]) {
    float c[4];
    for (int r = 0; r < 4; r++)
        c[r] = mvp[r] * p[0] + mvp[4 + r] * p[1] + mvp[8 + r] * p[2] + mvp[12 + r];
    if (!(c[3] > 1e-6f)) return false;
    out[0] = c[0] / c[3] * v.width * 0.5f;
    out[1] = c[1] / c[3] * v.height * 0.5f;
    return true;
}

}  // namespace

QViewport q_detail_viewport(void) {
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, v);
    return {float(v[2]), float(v[3])};
}

float q_detail_pixels(const OMatrix *matrix, QViewport viewport, float x, float y, float z,
                      float length) {
    const float kUnknown = 1e30f;
    const float *top = matrix->stack[matrix->depth];
    // projection x top, as the shaders get it
    float mvp[16];
    for (int c = 0; c < 4; c++)
        for (int r = 0; r < 4; r++) {
            float s = 0;
            for (int k = 0; k < 4; k++) s += matrix->projection[k * 4 + r] * top[c * 4 + k];
            mvp[c * 4 + r] = s;
        }
    float h = std::fabs(length) * 0.5f, best = 0;
    for (int axis = 0; axis < 2; axis++) {
        float a[3] = {x, y, z}, b[3] = {x, y, z};
        a[axis] -= h;
        b[axis] += h;
        float pa[2], pb[2];
        if (!to_pixels(mvp, viewport, a, pa) || !to_pixels(mvp, viewport, b, pb)) return kUnknown;
        float d = std::hypot(pb[0] - pa[0], pb[1] - pa[1]);
        if (!(d < kUnknown)) return kUnknown;
        best = std::fmax(best, d);
    }
    return best;
}

float q_detail_facing(const OMatrix *matrix, float x, float y, float z) {
    const float *t = matrix->stack[matrix->depth];
    float v[3], axis[3] = {t[8], t[9], t[10]};
    for (int r = 0; r < 3; r++) v[r] = t[r] * x + t[4 + r] * y + t[8 + r] * z + t[12 + r];
    float lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    float la = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    if (!(lv > 0) || !(la > 0)) return 0;
    return std::fabs(v[0] * axis[0] + v[1] * axis[1] + v[2] * axis[2]) / (lv * la);
}

void q_detail_level_force(int level) { g_forced = level < 0 ? -1 : level; }

int q_detail_level_forced(void) { return g_forced; }
