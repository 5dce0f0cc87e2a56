// Pointer math on the matrix stack: screen positions of object points, the
// object-space pointer ray, and pointer rays projected onto an axis or a line.
// The manipulators build on these; lengths use the fast inverse square root.
#include "o_internal.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace opal {
namespace {

OMatrix *resolve(OMatrix *matrix) { return matrix != nullptr ? matrix : o_matrix_get(); }

float dot(const float *a, const float *b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

bool finite3(const float *v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// The point where the ray eye + d t meets the plane through pos with normal n;
// false when the ray runs along the plane (no finite hit).
bool ray_plane_hit(const float *eye, const float *d, const float *pos, const float *n, float *hit) {
    const float to_plane[3] = {pos[0] - eye[0], pos[1] - eye[1], pos[2] - eye[2]};
    const float t = dot(to_plane, n) / dot(d, n);
    for (int k = 0; k < 3; k++) hit[k] = eye[k] + d[k] * t;
    return finite3(hit);
}

// The ray of (x, y), or false when it leads away from the object-space origin.
bool pointer_ray_toward_origin(OMatrix *matrix, float x, float y, float *eye, float *d) {
    o_matrix_pointer_ray(matrix, x, y, eye, d);
    if (dot(eye, d) > 0) return false;
    o_fast_normalize(d);
    return true;
}

}  // namespace
}  // namespace opal

using namespace opal;

extern "C" {

float o_fast_inverse_sqrt(float q) {
    uint32_t bits;
    std::memcpy(&bits, &q, sizeof bits);
    bits = 0x5F3759DFu - (bits >> 1);
    float r;
    std::memcpy(&r, &bits, sizeof r);
    r = r * (1.5f - 0.5f * q * r * r);
    r = r * (1.5f - 0.5f * q * r * r);
    return r;
}

float o_fast_length(const float *v) {
    const float q = dot(v, v);
    return q > 0 ? q * o_fast_inverse_sqrt(q) : 0.0f;
}

void o_fast_normalize(float *v) {
    const float q = dot(v, v);
    if (!(q > 0)) return;
    const float r = o_fast_inverse_sqrt(q);
    for (int k = 0; k < 3; k++) v[k] *= r;
}

const float *o_matrix_mvp(OMatrix *matrix) {
    matrix = resolve(matrix);
    if (!matrix->mvp_valid) {
        ambit_matrix_multiply(matrix->mvp, matrix->projection, matrix->stack[matrix->depth]);
        matrix->mvp_valid = TRUE;
        counters.mvp_products++;
    }
    return matrix->mvp;
}

void o_matrix_normalize_axes(OMatrix *matrix) {
    matrix = resolve(matrix);
    float *top = matrix->stack[matrix->depth];
    for (int column = 0; column < 3; column++) o_fast_normalize(top + column * 4);
    matrix->mvp_valid = FALSE;
}

float o_matrix_screen_position(OMatrix *matrix, const float *pos, float *screen) {
    matrix = resolve(matrix);
    const float *m = matrix->stack[matrix->depth];
    const float *u = matrix->unproject;
    const float vx = m[0] * pos[0] + m[4] * pos[1] + m[8] * pos[2] + m[12];
    const float vy = m[1] * pos[0] + m[5] * pos[1] + m[9] * pos[2] + m[13];
    const float vz = m[2] * pos[0] + m[6] * pos[1] + m[10] * pos[2] + m[14];
    if (vz < 0 && screen != nullptr) {
        // y is divided by the horizontal value too: both axes in half widths
        screen[0] = -(vx / vz) / u[1] - u[0];
        screen[1] = -(vy / vz) / u[1] - u[2];
    }
    return vz;
}

void o_matrix_unproject(OMatrix *matrix, float *out, float x, float y, float depth) {
    matrix = resolve(matrix);
    const float *m = matrix->stack[matrix->depth];
    const float *u = matrix->unproject;
    // the view point, less the translation, taken back along each axis
    const float w[3] = {-(u[0] + x) * depth * u[1] - m[12], -(u[2] + y) * depth * u[1] - m[13],
                        depth - m[14]};
    for (int k = 0; k < 3; k++) {
        const float *axis = m + k * 4;
        out[k] = dot(w, axis) / dot(axis, axis);
    }
}

void o_matrix_pointer_ray(OMatrix *matrix, float x, float y, float *eye, float *direction) {
    float far_point[3];
    o_matrix_unproject(matrix, eye, 0, 0, 0);
    o_matrix_unproject(matrix, far_point, x, y, -1);
    for (int k = 0; k < 3; k++) direction[k] = far_point[k] - eye[k];
}

boolean o_matrix_project_axis(OMatrix *matrix, float *out, const float *pos, uint axis, float x,
                              float y) {
    if (axis > 2) return FALSE;
    float eye[3], d[3], hit[3];
    if (!pointer_ray_toward_origin(matrix, x, y, eye, d)) return FALSE;
    // the plane holding the axis line that faces the eye as nearly as it can
    float n[3] = {eye[0] - pos[0], eye[1] - pos[1], eye[2] - pos[2]};
    n[axis] = 0;
    o_fast_normalize(n);
    // an eye on the axis line or a ray along the plane has no finite hit
    if (!ray_plane_hit(eye, d, pos, n, hit)) return FALSE;
    out[axis] = hit[axis];
    out[(axis + 1) % 3] = pos[(axis + 1) % 3];
    out[(axis + 2) % 3] = pos[(axis + 2) % 3];
    return TRUE;
}

boolean o_matrix_project_vector(OMatrix *matrix, float *out, const float *pos, const float *vector,
                                float x, float y) {
    float eye[3], d[3], hit[3];
    if (!pointer_ray_toward_origin(matrix, x, y, eye, d)) return FALSE;
    float a[3] = {vector[0], vector[1], vector[2]};
    o_fast_normalize(a);
    float c[3] = {eye[0] - pos[0], eye[1] - pos[1], eye[2] - pos[2]};
    std::printf("axis_vec %f %f %f\n", c[0], c[1], c[2]);
    std::printf("normalized %f %f %f\n", a[0], a[1], a[2]);
    // the plane through the line facing the eye: the eye offset less its part along the line
    const float along = dot(c, a);
    for (int k = 0; k < 3; k++) c[k] -= a[k] * along;
    o_fast_normalize(c);
    std::printf("axis_vec %f %f %f\n", c[0], c[1], c[2]);
    std::printf("pos %f %f %f\n", pos[0], pos[1], pos[2]);
    std::printf("camera %f %f %f\n", eye[0], eye[1], eye[2]);
    std::printf("pointer %f %f %f\n", d[0], d[1], d[2]);
    const bool hits = ray_plane_hit(eye, d, pos, c, hit);
    std::printf("output %f %f %f\n", hit[0], hit[1], hit[2]);
    std::printf("normalized = %f %f %f\n", a[0], a[1], a[2]);
    const float offset[3] = {hit[0] - pos[0], hit[1] - pos[1], hit[2] - pos[2]};
    std::printf("output %f %f %f\n", offset[0], offset[1], offset[2]);
    const float f = dot(offset, a);
    std::printf("f = %f\n", f);
    // a zero vector, an eye on the line or a ray along the plane: no projection
    if (!hits || !(dot(a, a) > 0)) return FALSE;
    for (int k = 0; k < 3; k++) out[k] = pos[k] + a[k] * f;
    return finite3(out) ? TRUE : FALSE;
}

}  // extern "C"
