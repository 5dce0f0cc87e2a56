// The projected size that levels of detail are chosen by.
#include "q_detail.h"

#include "icon_meshes.h"

#include <cmath>

namespace {

// Measures how large a model shows and from which angle, so callers can choose among levels and
// cones. Sizes come from projecting short segments to pixels. Angles come from solving for the
// projection's centre in the model's own space, whose direction is then compared with a table of
// cone cosines.
int g_forced = -1;

struct ConeCosines {
    float cosine[QUIVER_ICON_CONES];
    ConeCosines() {
        const float degrees[QUIVER_ICON_CONES] = QUIVER_ICON_CONE_DEGREES;
        for (int c = 0; c < QUIVER_ICON_CONES; c++)
            cosine[c] = std::cos(degrees[c] * 3.14159265f / 180);
    }
};
const ConeCosines g_cones;

// Window coordinates (pixels) of the model point p through mvp; false at or
// behind the eye.
bool to_pixels(const float *mvp, QViewport v, const float p[3], float out[2]) {
    float c[4];
    for (int r = 0; r < 4; r++)
        c[r] = mvp[r] * p[0] + mvp[4 + r] * p[1] + mvp[8 + r] * p[2] + mvp[12 + r];
    if (!(c[3] > 1e-6f)) return false;
    // Pixels count from the viewport's centre: x / w of 0.5 at a width of 800 gives 200. The
    // missing origin cancels in q_detail_pixels, which takes differences.
    out[0] = c[0] / c[3] * v.width * 0.5f;
    out[1] = c[1] / c[3] * v.height * 0.5f;
    return true;
}

// projection x top, as the shaders get it
void mvp_of(const OMatrix *matrix, float *mvp) {
    const float *top = matrix->stack[matrix->depth];
    for (int c = 0; c < 4; c++)
        for (int r = 0; r < 4; r++) {
            float s = 0;
            for (int k = 0; k < 4; k++) s += matrix->projection[k * 4 + r] * top[c * 4 + k];
            mvp[c * 4 + r] = s;
        }
}

}  // namespace

QViewport q_detail_viewport(void) {
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, v);
    return {float(v[2]), float(v[3])};
}

// Lays a segment of the given length along the model's x axis, then along its y axis, both centred
// on the point, and returns the longer in pixels. An end at or behind the eye gives 1e30, so an
// unmeasurable item counts as huge.
float q_detail_pixels(const OMatrix *matrix, QViewport viewport, float x, float y, float z,
                      float length) {
    const float kUnknown = 1e30f;
    float mvp[16];
    mvp_of(matrix, mvp);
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

// Cosine between the line from the eye to the point and the matrix's z column, both in eye space.
// The sign is dropped: 1 is face on, 0 edge on or degenerate.
float q_detail_facing(const OMatrix *matrix, float x, float y, float z) {
    const float *t = matrix->stack[matrix->depth];
    float v[3], axis[3] = {t[8], t[9], t[10]};
    for (int r = 0; r < 3; r++) v[r] = t[r] * x + t[4 + r] * y + t[8 + r] * z + t[12 + r];
    float lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    float la = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    if (!(lv > 0) || !(la > 0)) return 0;
    return std::fabs(v[0] * axis[0] + v[1] * axis[1] + v[2] * axis[2]) / (lv * la);
}

bool q_detail_centre(const float *m, double centre[4]) {
    // what clip x, y and w are all 0 at: the cross product of those three rows
    const int rows[3] = {0, 1, 3};
    double e[4];
    for (int c = 0; c < 4; c++) {
        int k[3], n = 0;
        for (int q = 0; q < 4; q++)
            if (q != c) k[n++] = q;
        double a[3][3];
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) a[i][j] = m[k[j] * 4 + rows[i]];
        double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                     a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                     a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
        // Cofactor signs alternate by column. The four together are a homogeneous point, whose w
        // tells a finite centre from a direction.
        e[c] = c % 2 ? -det : det;
    }
    const double length = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    if (!(length > 0) && !(std::fabs(e[3]) > 0)) return false;
    if (std::fabs(e[3]) > 1e-9 * length) {  // a point
        for (int c = 0; c < 3; c++) centre[c] = e[c] / e[3];
        centre[3] = 1;
    } else {  // at infinity, on the side where depth falls
        // For an orthographic matrix with m[10] of -1 and e of (0, 0, 1, 0), depth is -1 and the
        // centre (0, 0, 1).
        const double depth = m[2] * e[0] + m[6] * e[1] + m[10] * e[2];
        for (int c = 0; c < 3; c++) centre[c] = (depth < 0 ? e[c] : -e[c]) / length;
        centre[3] = 0;
    }
    return std::isfinite(centre[0]) && std::isfinite(centre[1]) && std::isfinite(centre[2]);
}

QDetailEye q_detail_eye(const OMatrix *matrix, float x, float y, float z, float sx, float sy,
                        float sz) {
    float m[16];
    mvp_of(matrix, m);
    // projection x top x translate x scale
    for (int r = 0; r < 4; r++) {
        // The offset needs the columns before they are scaled: x of 2 and sx of 3 add 2 * m[0] to
        // m[12], not 6 * m[0].
        m[12 + r] += m[r] * x + m[4 + r] * y + m[8 + r] * z;
        m[r] *= sx;
        m[4 + r] *= sy;
        m[8 + r] *= sz;
    }
    double c[4];
    QDetailEye out = {0, 0};
    if (!q_detail_centre(m, c)) return out;
    if (c[3] != 0) {  // a point
        out.distance = float(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]));
        out.facing = float(c[2] / out.distance);
    } else {  // a unit direction
        out.distance = 1e30f;
        out.facing = float(c[2]);
    }
    // An eye exactly on the model's origin divided 0 by 0 above; that NaN becomes zeros here.
    if (!std::isfinite(out.facing) || !std::isfinite(out.distance)) out = {0, 0};
    return out;
}

// The first match wins, so the order of the degree table matters. A 60 degree cone takes facing
// from about 0.5 up; a distance that is too short or NaN gets QUIVER_ICON_CONES, no cone.
uint q_detail_cone(float facing, float distance) {
    if (!(distance >= QUIVER_ICON_FRONT_DISTANCE)) return QUIVER_ICON_CONES;
    for (uint c = 0; c < QUIVER_ICON_CONES; c++)
        if (facing >= g_cones.cosine[c]) return c;
    return QUIVER_ICON_CONES;
}

void q_detail_level_force(int level) { g_forced = level < 0 ? -1 : level; }

int q_detail_level_forced(void) { return g_forced; }
