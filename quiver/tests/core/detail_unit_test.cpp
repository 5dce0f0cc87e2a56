// The projected size and facing that levels of detail are picked by, on
// known views.
#include "q_detail.h"

#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
