// The pointer math: screen positions and unprojection agree, pointer rays
// land on the axis or line point they pass through, rays leading away and
// degenerate planes fail without touching the output, and the fast length.
#include "o_internal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A camera five units from an object space that is turned and scaled unevenly
// per axis (orthogonal axes, as the unprojection requires).
OMatrix scene() {
    OMatrix m;
    o_matrix_identity(&m);
    o_matrix_frustum(&m, -0.05f, 0.05f, -0.03f, 0.03f, 0.05f, 100);
    o_matrix_translate(&m, 0.3f, -0.2f, -5);
    o_matrix_rotate(&m, 30, 1, 0, 0);
    o_matrix_rotate(&m, -20, 0, 1, 0);
    // Scaling last stretches each turned axis along itself, so the axes stay at right angles.
    // Scaling ahead of the rotations would skew them.
    o_matrix_scale(&m, 2, 0.5f, 1.5f);
    return m;
}

// Object point p, taken to view space by the top.
void to_view(const OMatrix &m, const float *p, float *v) {
    // The matrix is stored by columns: elements 0, 4 and 8 start the three axes and 12 to 14 hold
    // the translation. The bottom row is left out because the top holds only moves, turns and
    // scales.
    const float *t = m.stack[m.depth];
    for (int r = 0; r < 3; r++) v[r] = t[r] * p[0] + t[4 + r] * p[1] + t[8 + r] * p[2] + t[12 + r];
}

void expect_near3(const float *a, const float *b, float tolerance, const char *what) {
    for (int k = 0; k < 3; k++) EXPECT_NEAR(a[k], b[k], tolerance) << what << " component " << k;
}

TEST(PointerMath, UnprojectAtDepthZeroIsTheEyeAndAtDepthItLandsOnTheScreenPoint) {
    OMatrix m = scene();
    float eye[3];
    o_matrix_unproject(&m, eye, 0, 0, 0);
    float v[3];
    to_view(m, eye, v);
    // The eye is the origin of view space whatever the scene does, so the check needs no
    // precomputed object-space position.
    const float origin[3] = {0, 0, 0};
    expect_near3(v, origin, 1e-5f, "eye in view space");

    // Each case is screen x, screen y and view depth, with negative depths in front of the eye.
    // Going to object space and back must return all three, the depth as the return value of
    // o_matrix_screen_position.
    const float cases[][3] = {{0, 0, -1}, {0.4f, -0.2f, -3}, {-0.9f, 0.5f, -12}};
    for (const auto &c : cases) {
        float p[3], screen[2];
        o_matrix_unproject(&m, p, c[0], c[1], c[2]);
        EXPECT_NEAR(o_matrix_screen_position(&m, p, screen), c[2], 1e-4f);
        EXPECT_NEAR(screen[0], c[0], 1e-5f);
        EXPECT_NEAR(screen[1], c[1], 1e-5f);
    }
}

TEST(PointerMath, ScreenPositionOfAPointBehindTheEyeLeavesTheScreenAlone) {
    OMatrix m = scene();
    float eye[3], behind[3];
    o_matrix_unproject(&m, eye, 0, 0, 0);
    // A positive depth places the point behind the eye.
    o_matrix_unproject(&m, behind, 0.1f, 0.1f, 2);
    // The sevens are marks: if they survive, the function did not write to the output.
    float screen[2] = {7, 7};
    EXPECT_GT(o_matrix_screen_position(&m, behind, screen), 0);
    EXPECT_EQ(screen[0], 7);
    EXPECT_EQ(screen[1], 7);
}

TEST(PointerMath, PointerRayRunsFromTheEyeThroughDepthMinusOne) {
    OMatrix m = scene();
    float eye[3], dir[3], far_point[3];
    o_matrix_pointer_ray(&m, 0.25f, -0.1f, eye, dir);
    o_matrix_unproject(&m, far_point, 0.25f, -0.1f, -1);
    // The direction is not of unit length; it is scaled so that one step from the eye reaches
    // depth -1.
    for (int k = 0; k < 3; k++) EXPECT_NEAR(eye[k] + dir[k], far_point[k], 1e-5f);
}

TEST(PointerMath, ProjectAxisFindsTheAxisPointUnderThePointer) {
    OMatrix m = scene();
    const float pos[3] = {0.2f, -0.3f, 0.1f};
    for (uint axis = 0; axis < 3; axis++) {
        for (float along : {-0.6f, 0.45f}) {
            float p[3] = {pos[0], pos[1], pos[2]};
            // The target is made by sliding pos along one axis. Its screen position then serves as
            // the pointer, so the projection has to recover the same point.
            p[axis] += along;
            float screen[2];
            // Must hold before screen is used, because a point that is not in front of the eye
            // leaves it unwritten.
            ASSERT_LT(o_matrix_screen_position(&m, p, screen), 0);
            float out[3];
            ASSERT_TRUE(o_matrix_project_axis(&m, out, pos, axis, screen[0], screen[1]));
            EXPECT_NEAR(out[axis], p[axis], 1e-3f) << "axis " << axis;
            // the other two are copied from pos, exactly
            EXPECT_EQ(out[(axis + 1) % 3], pos[(axis + 1) % 3]);
            // Adding 1 and 2 modulo 3 names the two remaining axes: for axis 2 these are 0 and 1.
            EXPECT_EQ(out[(axis + 2) % 3], pos[(axis + 2) % 3]);
        }
    }
}

TEST(PointerMath, ProjectVectorFindsTheLinePointAndTracesEveryStep) {
    OMatrix m = scene();
    const float pos[3] = {0.1f, 0.2f, -0.1f};
    const float vector[3] = {1, 2, -1};  // not unit length
    // This is pos plus 0.3 times the vector, so the point lies on the line.
    const float p[3] = {pos[0] + 0.3f, pos[1] + 0.6f, pos[2] - 0.3f};
    float screen[2];
    ASSERT_LT(o_matrix_screen_position(&m, p, screen), 0);
    float out[3];
    // The function prints its steps to standard output, and that text is part of what is tested.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(o_matrix_project_vector(&m, out, pos, vector, screen[0], screen[1]));
    std::fflush(stdout);
    const std::string trace = testing::internal::GetCapturedStdout();
    expect_near3(out, p, 1e-3f, "line point");

    // ten lines in this order, the line's direction shown normalised
    const char *const starts[] = {"axis_vec ", "normalized ", "axis_vec ",     "pos ",    "camera ",
                                  "pointer ",  "output ",     "normalized = ", "output ", "f = "};
    // Each prefix must stand exactly where the previous line ended, so an extra, missing or
    // swapped line fails at once.
    size_t at = 0;
    for (const char *start : starts) {
        ASSERT_EQ(trace.compare(at, std::strlen(start), start), 0) << trace;
        at = trace.find('\n', at);
        ASSERT_NE(at, std::string::npos);
        at++;
    }
    // Reaching the end of the text proves that nothing follows the tenth line.
    EXPECT_EQ(at, trace.size());
    char expected[64];
    float a[3];
    // Searching with the newline in front ties the match to the start of a line, and adding 1
    // steps over it. The first hit is the second line of the trace, ahead of the later "normalized
    // = " line.
    ASSERT_EQ(std::sscanf(trace.c_str() + trace.find("\nnormalized ") + 1, "normalized %f %f %f",
                          &a[0], &a[1], &a[2]),
              3);
    // The squared length of (1, 2, -1) is 1 + 4 + 1 = 6.
    const float unit[3] = {1 / std::sqrt(6.0f), 2 / std::sqrt(6.0f), -1 / std::sqrt(6.0f)};
    expect_near3(a, unit, 1e-5f, "direction shown");
    // The newlines at both ends make this match a whole line, including the six decimals that %f
    // prints.
    std::snprintf(expected, sizeof expected, "\npos %f %f %f\n", pos[0], pos[1], pos[2]);
    EXPECT_NE(trace.find(expected), std::string::npos) << trace;
}

TEST(PointerMath, RaysLeadingAwayAndPlanesWithoutAHitFailAndLeaveOut) {
    // The object-space origin behind the eye: every ray leads away from it.
    OMatrix behind;
    o_matrix_identity(&behind);
    // View space looks down negative z, so moving the origin to +5 puts it behind the eye.
    o_matrix_translate(&behind, 0, 0, 5);
    const float pos[3] = {0, 0, 0}, vector[3] = {1, 0, 0}, zero[3] = {0, 0, 0};

    // The eye on the z axis through pos: no plane through that axis faces it.
    OMatrix on_axis;
    o_matrix_identity(&on_axis);
    o_matrix_translate(&on_axis, 0, 0, -5);

    struct Case {
        const char *what;
        OMatrix *matrix;
        // Selects the function to call; axis is used only for kind 0 and vector only for kind 1.
        int kind;  // 0 axis, 1 vector
        uint axis;
        const float *vector;
    } cases[] = {
        {"axis, ray away", &behind, 0, 0, nullptr},
        {"vector, ray away", &behind, 1, 0, vector},
        {"axis through the eye", &on_axis, 0, 2, nullptr},
        {"zero vector", &on_axis, 1, 0, zero},
        {"axis out of range", &on_axis, 0, 3, nullptr},
    };
    for (const Case &c : cases) {
        // The nines show whether a failing call wrote to its output.
        float out[3] = {9, 9, 9};
        // Captured only to keep the trace of the vector calls out of the test output; the text is
        // thrown away.
        testing::internal::CaptureStdout();
        boolean hit = c.kind == 0
                          ? o_matrix_project_axis(c.matrix, out, pos, c.axis, 0.1f, 0.1f)
                          : o_matrix_project_vector(c.matrix, out, pos, c.vector, 0.1f, 0.1f);
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(hit) << c.what;
        for (float v : out) EXPECT_EQ(v, 9) << c.what;
    }
}

TEST(PointerMath, FastLengthIsCloseToTheSquareRootAndZeroStaysZero) {
    for (float x : {1e-6f, 0.01f, 0.5f, 1.0f, 2.0f, 37.0f, 1e5f}) {
        const float v[3] = {x, -2 * x, 0.5f * x};
        // The squares of 1, -2 and 0.5 add up to 5.25, so the exact length is the root of that
        // times x. The tolerance scales with the length because the inputs range from 1e-6 to 1e5.
        const float exact = std::sqrt(5.25f) * x;
        EXPECT_NEAR(o_fast_length(v), exact, exact * 1e-5f) << x;
        float n[3] = {v[0], v[1], v[2]};
        o_fast_normalize(n);
        EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0f, 1e-5f);
    }
    float zero[3] = {0, 0, 0};
    EXPECT_EQ(o_fast_length(zero), 0.0f);
    // Dividing by a zero length would give NaN, which equals nothing, so the check below would
    // fail.
    o_fast_normalize(zero);
    for (float v : zero) EXPECT_EQ(v, 0.0f);
}

TEST(PointerMath, NormalisedAxesKeepPositionAndDirections) {
    OMatrix m = scene();
    float original[16];
    std::memcpy(original, m.stack[0], sizeof original);
    o_matrix_normalize_axes(&m);
    const float *t = m.stack[0];
    for (int c = 0; c < 3; c++) {
        const float *col = t + c * 4;
        EXPECT_NEAR(std::sqrt(col[0] * col[0] + col[1] * col[1] + col[2] * col[2]), 1, 1e-5f);
        const float *o = original + c * 4;
        // The length the column had before. Multiplying the unit column by it must give back the
        // old column, which shows that the direction was kept.
        const float scale = std::sqrt(o[0] * o[0] + o[1] * o[1] + o[2] * o[2]);
        for (int r = 0; r < 3; r++) EXPECT_NEAR(col[r] * scale, o[r], 1e-5f);
    }
    // The last column holds the position and must be untouched, hence the exact comparison.
    for (int r = 12; r < 16; r++) EXPECT_EQ(t[r], original[r]);
    // Changing the top makes a stored product stale, so the flag has to be cleared with it.
    EXPECT_FALSE(m.mvp_valid);
}

TEST(PointerMath, TheProductIsComputedOnceUntilTheStackChanges) {
    OMatrix m = scene();
    // The counter is shared by the whole process, so only its growth from here on counts.
    const uint64_t before = opal::counters.mvp_products;
    const float *mvp = o_matrix_mvp(&m);
    float expected[16];
    ambit_matrix_multiply(expected, m.projection, m.stack[0]);
    for (int i = 0; i < 16; i++) EXPECT_FLOAT_EQ(mvp[i], expected[i]);
    // Nothing has changed since the first call, so this one must reuse the stored product and
    // leave the counter alone.
    o_matrix_mvp(&m);
    EXPECT_EQ(opal::counters.mvp_products, before + 1);
    // Changing the top must drop the stored product, so the next request computes a second one.
    o_matrix_translate(&m, 0, 1, 0);
    o_matrix_mvp(&m);
    EXPECT_EQ(opal::counters.mvp_products, before + 2);
}

}  // namespace
