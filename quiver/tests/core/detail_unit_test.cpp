// The projected size and facing that levels of detail are picked by, on
// known views.
#include "q_detail.h"

#include "icon_meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The flat view of an 800-pixel-wide window: x from -1 to 1 on the plane z = 0.
OMatrix flat_view() {
    OMatrix m;
    o_matrix_identity(&m);
    o_matrix_frustum(&m, -0.01f, 0.01f, -0.0075f, 0.0075f, 0.01f, 100);
    o_matrix_translate(&m, 0, 0, -1);
    return m;
}

TEST(DetailPixels, ALengthSpansWhatTheViewShowsItAs) {
    const QViewport viewport = {800, 600};
    struct Case {
        const char *what;
        float x, y, z, length, scale, turn_y, pixels;
    };
    const Case cases[] = {
        {"a unit at the centre spans half the width", 0, 0, 0, 1, 1, 0, 400},
        {"a handle of 0.025 spans 10 pixels", 0, 0, 0, 0.025f, 1, 0, 10},
        {"twice as far, half as big", 0, 0, -1, 1, 1, 0, 200},
        {"a scaled space scales it", 0, 0, 0, 0.1f, 3, 0, 120},
        {"turned edge-on about y, y still spans it", 0, 0, 0, 1, 1, 90, 400},
        {"off centre on the plane, no larger", 0.9f, 0, 0, 0.1f, 1, 0, 40},
    };
    for (const Case &c : cases) {
        OMatrix m = flat_view();
        o_matrix_scale(&m, c.scale, c.scale, c.scale);
        o_matrix_rotate(&m, c.turn_y, 0, 1, 0);
        EXPECT_NEAR(q_detail_pixels(&m, viewport, c.x, c.y, c.z, c.length), c.pixels,
                    c.pixels * 0.01f)
            << c.what;
    }
}

TEST(DetailPixels, AtOrBehindTheEyeItIsTooLargeForAnyLevel) {
    OMatrix m = flat_view();
    EXPECT_GT(q_detail_pixels(&m, {800, 600}, 0, 0, 1, 0.01f), 1e20f);
    EXPECT_GT(q_detail_pixels(&m, {800, 600}, 0, 0, 2, 0.01f), 1e20f);
}

TEST(DetailFacing, TheCosineBetweenTheZAxisAndTheLineOfSight) {
    struct Case {
        float turn_x, x, cosine;
    };
    const Case cases[] = {{0, 0, 1}, {60, 0, 0.5f}, {90, 0, 0}, {180, 0, 1}};
    for (const Case &c : cases) {
        OMatrix m = flat_view();
        o_matrix_rotate(&m, c.turn_x, 1, 0, 0);
        EXPECT_NEAR(q_detail_facing(&m, c.x, 0, 0), c.cosine, 1e-4) << c.turn_x;
    }
    // unturned but off to the side, it is seen at a slant
    OMatrix m = flat_view();
    EXPECT_NEAR(q_detail_facing(&m, 1, 0, 0), 1 / std::sqrt(2.0f), 1e-4);
}

// The eye seen from the thing itself: its back, a mirror and a parallel
// projection are told apart, and distances are in its own scaled lengths.
TEST(DetailEye, WhereTheEyeIsInTheThingsOwnSpace) {
    struct Case {
        const char *what;
        float turn_x, mirror_z, x, scale, z_scale, facing, distance;
    };
    const Case cases[] = {
        {"square on, a handle of 0.025 is 40 of its widths away", 0, 1, 0, 0.025f, 0.025f, 1, 40},
        {"turned 60 degrees", 60, 1, 0, 1, 1, 0.5f, 1},
        {"seen from behind", 180, 1, 0, 1, 1, -1, 1},
        {"mirrored in z, its back faces the eye", 0, -1, 0, 1, 1, -1, 1},
        {"off to the side", 0, 1, 1, 1, 1, 1 / std::sqrt(2.0f), std::sqrt(2.0f)},
        {"flattened to a tenth, the eye is ten times as far in its z", 0, 1, 0, 1, 0.1f, 1, 10},
    };
    for (const Case &c : cases) {
        OMatrix m = flat_view();
        o_matrix_rotate(&m, c.turn_x, 1, 0, 0);
        o_matrix_scale(&m, 1, 1, c.mirror_z);
        const QDetailEye eye = q_detail_eye(&m, c.x, 0, 0, c.scale, c.scale, c.z_scale);
        EXPECT_NEAR(eye.facing, c.facing, 1e-3) << c.what;
        EXPECT_NEAR(eye.distance, c.distance, c.distance * 1e-3) << c.what;
    }
    OMatrix parallel;
    o_matrix_identity(&parallel);
    for (int k = 0; k < 16; k++)  // parallel, looking down -z as GL does
        parallel.projection[k] = k % 5 == 0 ? (k == 10 ? -1.0f : 1.0f) : 0.0f;
    parallel.mvp_valid = FALSE;
    const QDetailEye eye = q_detail_eye(&parallel, 0.5f, 0, 0, 0.1f, 0.1f, 0.1f);
    EXPECT_NEAR(eye.facing, 1, 1e-4);
    EXPECT_GT(eye.distance, 1e20f);
}

// The eye of a projection alone: a perspective's at the origin of eye space
// (what culling in eye space tests against), a parallel one's towards the
// viewer at infinity, a flat one none.
TEST(DetailCentre, TheProjectionsEye) {
    OMatrix m = flat_view();
    double c[4] = {};
    ASSERT_TRUE(q_detail_centre(m.projection, c));
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[1], 0);
    EXPECT_EQ(c[2], 0);
    EXPECT_EQ(c[3], 1);
    float parallel[16] = {};
    for (int k = 0; k < 16; k += 5) parallel[k] = k == 10 ? -1.0f : 1.0f;
    ASSERT_TRUE(q_detail_centre(parallel, c));
    EXPECT_NEAR(c[2], 1, 1e-9);
    EXPECT_EQ(c[3], 0);
    const float flat[16] = {};
    EXPECT_FALSE(q_detail_centre(flat, c));
}

// The narrowest cone that holds the eye, so a front level is drawn only where
// its cone holds the eye; too near an eye, behind or unknown, none does.
TEST(DetailCone, TheNarrowestConeThatHoldsTheEye) {
    const float degrees[QUIVER_ICON_CONES] = QUIVER_ICON_CONE_DEGREES;
    const float far = 40, any = QUIVER_ICON_CONES;
    auto off = [](float d) { return std::cos(d * 3.14159265f / 180); };
    struct Case {
        const char *what;
        float facing, distance, cone;
    };
    std::vector<Case> cases = {
        {"square on", 1, far, 0},
        {"beyond the widest cone", off(degrees[QUIVER_ICON_CONES - 1] + 1), far, any},
        {"seen from behind", -1, far, any},
        {"nearer than the fronts hold", 1, QUIVER_ICON_FRONT_DISTANCE * 0.99f, any},
        {"unknown", 0, 0, any},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), far, any},
    };
    for (int c = 0; c < QUIVER_ICON_CONES; c++) {
        cases.push_back({"just inside a cone", off(degrees[c] * 0.99f), far, float(c)});
        if (c + 1 < QUIVER_ICON_CONES)
            cases.push_back({"just outside a cone", off(degrees[c] * 1.01f), far, float(c + 1)});
    }
    for (const Case &c : cases)
        EXPECT_EQ(float(q_detail_cone(c.facing, c.distance)), c.cone)
            << c.what << ": facing " << c.facing << ", " << c.distance << " widths away";
}

}  // namespace
