// Rules of the background panels read vertex by vertex: the card's fold
// corners in every phase of its unfolding, the ring's selected segment and
// where each segment starts, the axis and the delay of an image's flip, the
// average of the two pointers' deltas in a pinch and which users' scroll
// events zoom a grabbed panel.
#include "background_fixture.h"

namespace {

// Suites of their own: the fixture classes of this file are not the other file's.
class BackgroundRules : public Backgrounds {};
class GestureRules : public Gestures {};

constexpr float kDegrees = 57.29577951f;

TEST_F(BackgroundRules, CardFoldCornersFollowEachPhaseOfTheUnfolding) {
    const float x = -0.4f, y = -0.2f, width = 0.8f, height = 0.4f, s = 0.5f, k = 0.1f;
    for (float T : {0.1f / 6, 0.5f / 6, 1.5f / 6, 2.5f / 6, 3.5f / 6, 4.5f / 6, 5.5f / 6, 1.0f}) {
        SCOPED_TRACE(T);
        const float R = 5 * T, P = 6 * T;
        const float w = R < 1 ? R * R * width : width;
        const float L = R < 1 ? x + (1 - R * R) * s * width : x;
        float g = 0.05f, a = k, b = k, c = 0, d = 0;
        switch (T < 0.999f ? int(P) : 6) {
            case 0:
                a = -k, b = -k, c = 2 * k, d = 2 * k;
                break;
            case 1:
                a = (2 * (P - 1) * (P - 1) - 1) * k, b = -k, c = 2 * k, d = 2 * k;
                break;
            case 2:
                b = -k, c = 2 * k * (3 - P) * (3 - P), d = 2 * k;
                break;
            case 3:
                b = (2 * (P - 3) * (P - 3) - 1) * k, d = 2 * k;
                break;
            case 4:
                d = 2 * k * (5 - P) * (5 - P);
                break;
            case 5:
                g = (1 - (P - 5) * (P - 5)) * 0.05f;
                break;
            default:
                g = 0;
        }
        const float A = s * w, B = (1 - s) * w;
        // the twelve vertices: (x, y) of LOB LFB LFT, LOT LFT LOB, RFB ROT RFT, RFB ROT ROB
        const float lob[2] = {L - g, y}, lfb[2] = {L - g + A, y - A * a},
                    lft[2] = {L - g + A, y + height + A * b}, lot[2] = {L - g, y + height},
                    rfb[2] = {L + g + A, y + B * c}, rot[2] = {L + g + w, y + height - k * B},
                    rft[2] = {L + g + A, y + height - B * d}, rob[2] = {L + g + w, y + k * B};
        const float *expected[12] = {lob, lfb, lft, lot, lft, lob, rfb, rot, rft, rfb, rot, rob};
        g_surfaces.clear();
        next_frame();
        pass(HAM_DRAW);
        quiver_background_square_draw(&input_, &ids[0], x, y, width, height, s, k, T);
        ASSERT_EQ(g_surfaces.size(), 1u);
        for (uint v = 0; v < 12; v++) {
            const float *p = &g_surfaces[0][v * kFloats];
            EXPECT_NEAR(p[0], expected[v][0], 1e-5f) << "vertex " << v;
            EXPECT_NEAR(p[1], expected[v][1], 1e-5f) << "vertex " << v;
        }
    }
}

TEST_F(BackgroundRules, RingSegmentsStartHalfASpanBackAndTheSelectedOneStandsOut) {
    for (uint n : {4u, 7u, 12u})
        for (uint selected : {0u, 2u}) {
            SCOPED_TRACE(testing::Message() << n << " segments, selected " << selected);
            next_frame();
            pass(HAM_DRAW);
            g_surfaces.clear();
            quiver_background_ring_draw(&input_, n, 0, 0, 1,
                                        selected);  // open, pointer at its centre
            ASSERT_EQ(g_surfaces.size(), 1u);
            ASSERT_EQ(g_surfaces[0].size(), n * 12 * kFloats);
            const float u = 2 * float(M_PI) / float(n);
            for (uint i = 0; i < n; i++) {
                const float *v = &g_surfaces[0][i * 12 * kFloats];
                const bool chosen = i == selected;
                const float r = chosen ? 0.06f : 0.05f, thickness = chosen ? 0.18f : 0.15f;
                // the fold (vertices 1 and 4) halfway through the span from (i - 0.5) 360 / n
                const float *fold = v + kFloats, *outer = v + 4 * kFloats;
                const float angle = std::atan2(fold[0], fold[1]) * kDegrees;
                EXPECT_NEAR(std::remainder(angle - float(i) * 360 / float(n), 360.0f), 0, 1e-3f)
                    << i;
                EXPECT_NEAR(std::hypot(fold[0], fold[1]), 2 * r - 0.025f * u, 1e-5f) << i;
                EXPECT_NEAR(std::hypot(outer[0], outer[1]), 2 * r + thickness + 0.025f * u, 1e-5f)
                    << i;
                EXPECT_FLOAT_EQ(v[5], chosen ? 0.7f : 0.9f) << i;
            }
        }
}

TEST_F(BackgroundRules, ImagesFlipInAboutOneOneTenthLaterTowardsTheUpperRight) {
    const float width = 0.3f, height = 0.2f;  // small enough to draw as one quad
    struct Case {
        float x, y, timer;
    } cases[] = {{-0.9f, -0.9f, 0.2f},
                 {-0.5f, -0.3f, 0.5f},
                 {0.2f, 0.1f, 0.8f},
                 {0.5f, 0.5f, 0.85f},
                 {-0.9f, -0.9f, 0.5f}};
    const float axis_length = std::sqrt(2.01f);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " at " << c.timer);
        const float delay = std::clamp((c.x + c.y + 2) * 0.8f, 0.0f, 2.0f);
        const float a = std::clamp(3 * c.timer - delay, 0.0f, 1.0f);
        const float grow = 0.9f * (1 - (1 - a) * (1 - a));
        g_images.clear();
        next_frame();
        pass(HAM_DRAW);
        quiver_background_image_draw(&input_, &ids[2], c.x, c.y, width, height, 0, 0, 1, 1, c.timer,
                                     nullptr, uint(-1));
        ASSERT_EQ(g_images.size(), 1u);
        const float *m = g_images[0].model_view;
        float r[3][3];  // the rotation: columns over their lengths
        const float scales[3] = {width * grow, height * grow, grow};
        for (int col = 0; col < 3; col++) {
            const float length =
                std::sqrt(m[4 * col] * m[4 * col] + m[4 * col + 1] * m[4 * col + 1] +
                          m[4 * col + 2] * m[4 * col + 2]);
            EXPECT_NEAR(length, scales[col], 1e-5f) << col;
            for (int row = 0; row < 3; row++) r[col][row] = m[4 * col + row] / length;
        }
        const float turn =
            std::acos(std::clamp((r[0][0] + r[1][1] + r[2][2] - 1) / 2, -1.0f, 1.0f));
        EXPECT_NEAR(turn * kDegrees, a < 0.999f ? (1 - a) * 90 : 0, 1e-2f);
        if (a >= 0.999f) continue;
        // the axis from the skew part (r[col][row] is row, col of the matrix)
        float axis[3] = {r[1][2] - r[2][1], r[2][0] - r[0][2], r[0][1] - r[1][0]};
        const float l = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
        EXPECT_NEAR(axis[0] / l, 1 / axis_length, 1e-3f);
        EXPECT_NEAR(axis[1] / l, 1 / axis_length, 1e-3f);
        EXPECT_NEAR(axis[2] / l, 0.1f / axis_length, 1e-3f);
    }
}

TEST_F(GestureRules, APinchAlsoMovesThePanelByTheAverageOfTheTwoDeltas) {
    pinch_grab();
    // both by the same step: no turn, no scale, moved by that step
    move(1, 0.09f, 0.03f);
    move(2, 0.19f, 0.03f);
    frame();
    EXPECT_NEAR(m_[0], 0.5f, 1e-5f);
    EXPECT_NEAR(m_[12], 0.14f, 1e-5f);
    EXPECT_NEAR(m_[13], 0.03f, 1e-5f);
    // only the first finger moves, 0.05 away: scaled by 1.5 about the midpoint
    // now, (0.115, 0.03), and moved by half its step
    move(1, 0.04f, 0.03f);
    frame();
    EXPECT_NEAR(m_[0], 0.75f, 1e-5f);
    EXPECT_NEAR(m_[12], 1.5f * (0.14f - 0.115f) + 0.115f - 0.025f, 1e-5f);
    EXPECT_NEAR(m_[13], 0.03f, 1e-5f);
}

TEST_F(GestureRules, OnlyTheGrabbingUsersScrollEventsZoomUnlessThePointerHasNoUser) {
    struct Case {
        uint pointer_user, event_user;
        bool zooms;
    } cases[] = {{0, 0, true}, {0, 1, false}, {uint(-1), 1, true}, {uint(-1), 0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pointer_user << " " << c.event_user);
        m_[0] = m_[5] = 0.5f;
        pointers_[0].user_id = c.pointer_user;
        grab(0, 0.1f, 0.05f);
        button_event(HATCH_BUTTON_SCROLL_UP, TRUE, c.event_user);
        frame();
        EXPECT_NEAR(m_[0], c.zooms ? 0.55f : 0.5f, 1e-6f);
        press(0, 0, false);
        frame();
    }
}

}  // namespace
