// The matrix stack: eight model-view matrices, a projection and the cached
// projection x top product the shaders upload.
#include "o_internal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace opal {
namespace {

// Keeps a stack of column-major 4x4 matrices beside one projection, and edits the top of the stack
// in place by multiplying on the right. Functions that take a matrix to edit accept null for the
// current one, which starts as the built-in matrix. A change to the top or the projection clears
// mvp_valid, and o_matrix_mvp rebuilds the product on the next request, so several edits cost one
// multiplication.
OMatrix builtin_matrix;
OMatrix *current_matrix = &builtin_matrix;

OMatrix *resolve(OMatrix *matrix) { return matrix != nullptr ? matrix : current_matrix; }

void set_identity(float *m) {
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

// top = top x m, through a temporary because the product must not alias.
void post_multiply(OMatrix *matrix, const float *m) {
    matrix = resolve(matrix);
    float product[16];
    // The new matrix goes on the right, so it acts on points before the earlier ones: after a
    // translate by (1, 0, 0) and a scale by 2, x = 3 becomes 3 * 2 + 1 = 7.
    ambit_matrix_multiply(product, matrix->stack[matrix->depth], m);
    std::memcpy(matrix->stack[matrix->depth], product, sizeof product);
    matrix->mvp_valid = FALSE;
}

// top = top x (identity with x, y, z at elements first, first + step, first + 2 step):
// the translation (12, 1) and the scale (0, 5).
void post_multiply_identity_with(OMatrix *matrix, int first, int step, float x, float y, float z) {
    float m[16];
    set_identity(m);
    m[first] = x;
    m[first + step] = y;
    m[first + 2 * step] = z;
    post_multiply(matrix, m);
}

}  // namespace

void matrix_init_builtin() {
    current_matrix = &builtin_matrix;
    // o_matrix_identity installs a square frustum, so the wide one must follow it: 0.028125 / 0.05
    // makes the height 0.5625 of the width.
    o_matrix_identity(&builtin_matrix);
    o_matrix_frustum(&builtin_matrix, -0.05f, 0.05f, -0.028125f, 0.028125f, 0.05f, 100.0f);
}

}  // namespace opal

using namespace opal;

extern "C" {

OMatrix *o_matrix_get(void) { return current_matrix; }

// Stores the pointer without copying, so the matrix must outlive its time as the current one.
void o_matrix_set(OMatrix *matrix) { current_matrix = matrix; }

void o_matrix_identity(OMatrix *matrix) {
    matrix = resolve(matrix);
    // Pushed levels are dropped too, and the frustum call below replaces the projection, so a
    // custom frustum has to be set after this function.
    matrix->depth = 0;
    set_identity(matrix->stack[0]);
    matrix->mvp_valid = FALSE;
    o_matrix_frustum(matrix, -0.05f, 0.05f, -0.05f, 0.05f, 0.05f, 100.0f);
}

void o_matrix_frustum(OMatrix *matrix, float left, float right, float bottom, float top,
                      float znear, float zfar) {
    matrix = resolve(matrix);
    const float near2 = static_cast<float>(2.0 * static_cast<double>(znear));
    const float far_near2 =
        static_cast<float>(-2.0 * static_cast<double>(zfar) * static_cast<double>(znear));
    float *p = matrix->projection;
    std::memset(p, 0, sizeof matrix->projection);
    p[0] = near2 / (right - left);
    p[5] = near2 / (top - bottom);
    p[8] = (right + left) / (right - left);
    p[9] = (top + bottom) / (top - bottom);
    p[10] = -(zfar + znear) / (zfar - znear);
    p[11] = -1.0f;
    p[14] = far_near2 / (zfar - znear);
    matrix->aspect = (top - bottom) / (right - left);
    // Centre and half extent of the view at distance 1, horizontal then vertical, for the pointer
    // functions. The built-in frustum gives 0, 1, 0 and 0.5625.
    matrix->unproject[0] = ((left + right) / znear) * 0.5f;
    matrix->unproject[1] = ((right - left) / znear) * 0.5f;
    matrix->unproject[2] = ((bottom + top) / znear) * 0.5f;
    matrix->unproject[3] = ((top - bottom) / znear) * 0.5f;
    matrix->mvp_valid = FALSE;
}

void o_matrix_push(OMatrix *matrix) {
    matrix = resolve(matrix);
    // depth is the index of the top, so a push needs level depth + 1 to exist; with eight levels,
    // a push at depth 7 ends the process.
    if (matrix->depth >= O_MATRIX_STACK_DEPTH - 1) {
        opal::fatal("OPAL Error: o_matrix_pop one too many (%u) matrixes in the stack.\n",
                    matrix->depth);
    }
    std::memcpy(matrix->stack[matrix->depth + 1], matrix->stack[matrix->depth],
                sizeof matrix->stack[0]);
    matrix->depth++;
    matrix->mvp_valid = FALSE;
}

void o_matrix_pop(OMatrix *matrix) {
    matrix = resolve(matrix);
    if (matrix->depth == 0) {
        opal::fatal("OPAL Error: o_matrix_pop one too many times.\n");
    }
    matrix->depth--;
    matrix->mvp_valid = FALSE;
}

void o_matrix_matrix_mult(OMatrix *matrix, const float *m) { post_multiply(matrix, m); }

void o_matrix_translate(OMatrix *matrix, float x, float y, float z) {
    post_multiply_identity_with(matrix, 12, 1, x, y, z);
}

void o_matrix_rotate(OMatrix *matrix, float degrees, float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    x /= length;
    y /= length;
    z /= length;
    // pi taken as 3.141592653, as the rest of the system expects
    const double radians = degrees * 0.017453292516666667;
    const float c = static_cast<float>(std::cos(radians));
    const float s = static_cast<float>(std::sin(radians));
    const float t = 1.0f - c;
    float m[16] = {};
    // Columns hold the turned axes. For 90 degrees about z, c = 0 and s = 1, so m[1] = 1 and m[4]
    // = -1: x turns to y, and y to -x.
    m[0] = x * x * t + c;
    m[1] = x * y * t + z * s;
    m[2] = x * z * t - y * s;
    m[4] = x * y * t - z * s;
    m[5] = y * y * t + c;
    m[6] = y * z * t + x * s;
    m[8] = x * z * t + y * s;
    m[9] = y * z * t - x * s;
    m[10] = z * z * t + c;
    m[15] = 1.0f;
    post_multiply(matrix, m);
}

void o_matrix_scale(OMatrix *matrix, float x, float y, float z) {
    post_multiply_identity_with(matrix, 0, 5, x, y, z);
}

}  // extern "C"
