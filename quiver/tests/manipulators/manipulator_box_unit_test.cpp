// The box manipulators dragged with the scripted mouse: a centred rectangle
// dragged across its centre is mirrored and the pointer goes on with the
// opposite handle; a two-corner rectangle's edge stops at the opposite edge
// and then moves it; a centred box's corner, edge and face handles move
// three, two and one half sizes; at timer 0 every handle stands 0.3 x the view
// distance outside the box; the result holds in every pass of a drag.
#include "manipulator_frames.h"

#include <array>
#include <functional>
#include <initializer_list>

namespace {

class BoxManipulators : public ManipulatorFrames {
protected:
    // The camera at distance, looking along -z (tilt 0, turn 0), or tilted and turned.
    void camera_at(float distance, float tilt = 0, float turn = 0) {
        const float a = float(kHeight) / float(kWidth);
        o_matrix_identity(&camera);
        o_matrix_frustum(&camera, -0.05f, 0.05f, -0.05f * a, 0.05f * a, 0.05f, 100);
        o_matrix_translate(&camera, 0, 0, -distance);
        o_matrix_rotate(&camera, tilt, 1, 0, 0);
        o_matrix_rotate(&camera, turn, 0, 1, 0);
    }
    // Press on the object point p, then move the pointer over the object
    // points of path (one frame each), checking the result in every pass.
    void drag_through(const float *p, std::initializer_list<std::array<float, 3>> path,
                      const std::function<void()> &after_step = nullptr) {
        float s[2];
        screen(p, s);
        PressAt(s);
        EXPECT_TRUE(all_results(true)) << "the press frame already drags";
        for (const auto &q : path) {
            float t[2];
            screen(q.data(), t);
            MouseAt(t);
            Tick();
            EXPECT_TRUE(all_results(true));
            if (after_step) after_step();
        }
    }
    // The coloured icons of the latest draw pass with this number, in view space.
    std::vector<DrawnIcon> lit(uint icon) {
        std::vector<DrawnIcon> found;
        for (const DrawnIcon &d : icons_of(icon))
            if (d.colored) found.push_back(d);
        return found;
    }
};

TEST_F(BoxManipulators, CentredRectangleDraggedPastItsCentreIsMirroredOntoTheOppositeHandle) {
    camera_at(2);
    float c[3] = {0.05f, 0.02f, 0}, h[2] = {0.25f, 0.2f};
    ui = [&](HInputState *in) {
        record(in, quiver_manipulator_square_centered(in, &camera, c, h, c, 1, 1));
    };
    Tick();
    const float handle[3] = {c[0] + h[0], c[1], c[2]};
    drag_through(handle, {{0.2f, 0.02f, 0}, {-0.05f, 0.02f, 0}, {-0.25f, 0.02f, 0}});
    // the pointer is 0.3 left of the centre: the width is 0.3 on both sides
    EXPECT_NEAR(h[0], 0.3f, 0.01f);
    EXPECT_EQ(h[1], 0.2f) << "an x edge leaves the height alone";
    EXPECT_EQ(c[0], 0.05f) << "the centre never moves";
    // the one lit edge handle is the -x one, under the pointer
    std::vector<DrawnIcon> on = lit(19);
    ASSERT_EQ(on.size(), 1u);
    EXPECT_NEAR(on[0].view[0], c[0] - h[0], 1e-4f);
    // back across: the +x handle again
    float t[2];
    const float right[3] = {0.35f, 0.02f, 0};
    screen(right, t);
    MouseAt(t);
    Tick();
    EXPECT_NEAR(h[0], 0.3f, 0.01f);
    on = lit(19);
    ASSERT_EQ(on.size(), 1u);
    EXPECT_NEAR(on[0].view[0], c[0] + h[0], 1e-4f);
    Release();
    EXPECT_TRUE(all_results(false));
    EXPECT_GT(h[0], 0);
}

TEST_F(BoxManipulators, TwoCornerRectangleEdgeStopsAtTheOppositeEdgeThenMovesIt) {
    camera_at(2);
    float a[3] = {-0.25f, -0.2f, 0.1f}, b[3] = {0.25f, 0.2f, 0.1f};
    ui = [&](HInputState *in) {
        record(in, quiver_manipulator_square_cornered(in, &camera, a, b, a, 1, 1));
    };
    Tick();
    const float handle[3] = {b[0], 0, a[2]};
    int step = 0;
    drag_through(handle, {{0.0f, 0, 0.1f}, {-0.4f, 0, 0.1f}, {-0.4f, 0, 0.1f}, {-0.5f, 0, 0.1f}},
                 [&] {
                     step++;
                     if (step == 1) {
                         EXPECT_NEAR(b[0], 0.0f, 0.01f);
                         EXPECT_EQ(a[0], -0.25f);
                     }
                     if (step == 2) {  // past the left edge: pinned there, the left edge kept
                         EXPECT_EQ(b[0], -0.25f);
                         EXPECT_EQ(a[0], -0.25f);
                     }
                     if (step == 3) {  // the same pointer now moves the left edge
                         EXPECT_NEAR(a[0], -0.4f, 0.01f);
                         EXPECT_EQ(b[0], -0.25f);
                     }
                 });
    EXPECT_NEAR(a[0], -0.5f, 0.01f);
    EXPECT_EQ(b[0], -0.25f);
    EXPECT_EQ(a[1], -0.2f);
    EXPECT_EQ(b[1], 0.2f);
    EXPECT_EQ(a[2], 0.1f) << "z is never changed";
    EXPECT_EQ(b[2], 0.1f);
    Release();
}

TEST_F(BoxManipulators, CentredBoxCornerEdgeAndFaceHandlesMoveThreeTwoAndOneHalfSizes) {
    // part, its side of the centre, how many half sizes it moves
    struct Case {
        uint part;
        float side[3];
        int moved;
    };
    const Case cases[] = {
        {25, {1, 1, 1}, 3}, {6, {1, 1, 0}, 2}, {14, {0, 1, 1}, 2}, {10, {1, 0, 1}, 2},
        {0, {1, 0, 0}, 1},  {2, {0, 1, 0}, 1}, {4, {0, 0, 1}, 1},
    };
    camera_at(2.5f, 25, -35);
    for (const Case &k : cases) {
        float c[3] = {0, 0, 0}, h[3] = {0.25f, 0.25f, 0.25f};
        ui = [&](HInputState *in) {
            record(in, quiver_manipulator_cube_centered(in, &camera, c, h, c, 1, 1));
        };
        Tick();
        float p[3], q[3];
        for (int i = 0; i < 3; i++) {
            p[i] = k.side[i] * h[i];
            q[i] = p[i] + 0.08f * (k.side[i] != 0 ? k.side[i] : 0.5f);
        }
        drag_through(p, {{q[0], q[1], q[2]}});
        Release();
        int moved = 0;
        for (int i = 0; i < 3; i++) {
            if (h[i] != 0.25f) moved++;
            if (k.side[i] == 0) {
                EXPECT_EQ(h[i], 0.25f) << k.part << " " << i;
            }
        }
        EXPECT_EQ(moved, k.moved) << "part " << k.part;
        for (int i = 0; i < 3; i++) EXPECT_EQ(c[i], 0.0f);
    }
}

TEST_F(BoxManipulators, CornerBoxSwapsItsCornersWhereADragCrossesTheOpposite) {
    camera_at(2.5f, 25, -35);
    float lo[3] = {-0.25f, -0.25f, -0.25f}, hi[3] = {0.25f, 0.25f, 0.25f};
    ui = [&](HInputState *in) {
        record(in, quiver_manipulator_cube_cornered(in, &camera, lo, hi, lo, 1, 1));
    };
    Tick();
    const float face[3] = {hi[0], 0, 0};
    drag_through(face, {{0.0f, 0, 0}, {-0.4f, 0, 0}, {-0.5f, 0, 0}});
    // unlike the rectangle the corners change places: the dragged side is now min
    EXPECT_NEAR(lo[0], -0.5f, 0.01f);
    EXPECT_EQ(hi[0], -0.25f);
    EXPECT_EQ(lo[1], -0.25f);
    EXPECT_EQ(hi[2], 0.25f);
    Release();
}

TEST_F(BoxManipulators, AtTimerZeroEveryHandleStandsAThirdOfTheDistanceOutside) {
    camera_at(2);  // view space is object space moved back by 2: D = 2
    for (int shape = 0; shape < 3; shape++) {
        float c[3] = {0, 0, 0}, h[3] = {0.25f, 0.2f, 0.15f}, lo[3] = {-0.3f, -0.1f, -0.2f},
              hi[3] = {0.1f, 0.3f, 0.2f};
        float timer = 1;
        ui = [&](HInputState *in) {
            if (shape == 0) quiver_manipulator_square_centered(in, &camera, c, h, c, 1, timer);
            if (shape == 1) quiver_manipulator_cube_centered(in, &camera, c, h, c, 1, timer);
            if (shape == 2) quiver_manipulator_cube_cornered(in, &camera, lo, hi, lo, 1, timer);
        };
        const float mid_z = shape == 2 ? (lo[2] + hi[2]) / 2 : c[2];
        const float D = 2 - mid_z;
        Tick();
        const std::vector<DrawnIcon> rest = icons();
        ASSERT_EQ(rest.size(), shape == 0 ? 8u : 26u);
        for (float t : {0.0f, 0.5f}) {
            timer = t;
            Tick();
            const std::vector<DrawnIcon> out = icons();
            ASSERT_EQ(out.size(), rest.size());
            const float f = (1 - t) * (1 - t) * 0.3f * D;
            for (size_t part = 0; part < rest.size(); part++) {
                for (int k = 0; k < 3; k++) {
                    // away from the box on every side it stands on, outward on negative sides too
                    const float centre = shape == 2 ? (lo[k] + hi[k]) / 2 : c[k];
                    const float from = rest[part].view[k] - (k == 2 ? centre - 2 : centre);
                    const float d = out[part].view[k] - rest[part].view[k];
                    const float want = std::fabs(from) < 1e-5f ? 0 : from > 0 ? f : -f;
                    EXPECT_NEAR(d, want, 1e-5f) << shape << " " << part << " " << k;
                }
            }
        }
    }
}

TEST_F(BoxManipulators, AUsersStickMovesTheFocusedHandleOnlyAndAlongItsKind) {
    camera_at(2);  // x across the screen, y up it
    float c[3] = {0, 0, 0}, h[2] = {0.25f, 0.2f};
    ui = [&](HInputState *in) {
        record(in, quiver_manipulator_square_centered(in, &camera, c, h, c, 1, 1));
    };
    Tick();
    // the +x edge: an axis handle, so the stick's upward part moves nothing
    const float edge[3] = {c[0] + h[0], 0, 0};
    uint user = user_add(c, 0, edge);
    FaceA(user, true);
    Tick();
    ASSERT_TRUE(all_results(true));
    Stick(1, 1);
    Tick(30);  // half a second at full deflection: the handle's screen point moves 0.5 right
    EXPECT_GT(h[0], 0.25f + 0.3f) << "wider to the right";
    EXPECT_EQ(h[1], 0.2f) << "an x edge leaves the height";
    FaceA(user, false);
    Tick();
    EXPECT_TRUE(all_results(false));
    // the (+, +) corner: a plane handle, both half sizes grow
    const float w = h[0];
    const float corner[3] = {c[0] + h[0], c[1] + h[1], 0};
    float geometry[16] = {};
    o_matrix_set(&camera);
    quiver_element_project(corner, geometry);
    quiver_element_user_focus_set(user, c, 4, QUIVER_ELEMENT_POINT, geometry);
    FaceA(user, true);
    Tick();
    Tick(10);
    EXPECT_GT(h[0], w);
    EXPECT_GT(h[1], 0.2f);
    FaceA(user, false);
    Tick();
}

}  // namespace
