// The grab cycle on the point manipulators: a press over the handle grabs and
// a press beside it does not; a drag keeps going off the handle until the
// release; the result holds in every pass of the drag; two pointers drag two
// values of one kind; a user's "Face A" grabs without moving; the point keeps
// its view depth; pos_xyz flies its arrows in without moving their elements.
#include "manipulator_frames.h"

namespace {

class PointManipulators : public ManipulatorFrames {};

TEST_F(PointManipulators, DragSlidesThePointAtItsDepthUntilTheRelease) {
    float pos[3] = {0.3f, 0.2f, -0.1f};
    ui = [&](HInputState *in) { record(in, quiver_manipulator_point(in, &camera, pos, pos, 1)); };
    Tick();
    EXPECT_TRUE(all_results(false));
    float s[2];
    screen(pos, s);
    const float depth = view_z(pos);

    PressAt(s);
    EXPECT_TRUE(all_results(true)) << "the press frame already drags";
    const float grabbed_x = mouse().pointer_x, grabbed_y = mouse().pointer_y;
    // far off the handle, in two steps: the drag goes on
    for (float step : {0.2f, 0.6f}) {
        MouseAt(s, -step, 0.5f * step);
        Tick();
        EXPECT_TRUE(all_results(true)) << step;
        EXPECT_NEAR(view_z(pos), depth, 1e-4f) << step;
    }
    float now[2];
    screen(pos, now);
    // the point stays under the pointer
    EXPECT_NEAR(now[0] - s[0], mouse().pointer_x - grabbed_x, 1e-4f);
    EXPECT_NEAR(now[1] - s[1], mouse().pointer_y - grabbed_y, 1e-4f);

    // The release ends the drag in its own event pass: FALSE in all three passes.
    const float kept[3] = {pos[0], pos[1], pos[2]};
    MouseAt(s, 0.1f, 0.1f);
    Release();
    EXPECT_TRUE(all_results(false));
    Tick(2);
    EXPECT_TRUE(all_results(false));
    for (int k = 0; k < 3; k++) EXPECT_EQ(pos[k], kept[k]) << "the release frame does not drag";
}

TEST_F(PointManipulators, APressBesideTheHandleStartsNothing) {
    float pos[3] = {0.3f, 0.2f, -0.1f};
    const float start[3] = {pos[0], pos[1], pos[2]};
    ui = [&](HInputState *in) { record(in, quiver_manipulator_point(in, &camera, pos, pos, 1)); };
    Tick();
    float s[2];
    screen(pos, s);
    MouseAt(s, 0.03f, 0);  // beyond the 0.02 reach of its element
    MouseButton(true);
    Tick();
    MouseAt(s, -0.3f, 0.1f);
    Tick();
    // moving onto the handle with the button held is no press either
    MouseAt(s);
    Tick();
    MouseAt(s, 0.2f, 0.2f);
    Tick();
    EXPECT_TRUE(all_results(false));
    for (int k = 0; k < 3; k++) EXPECT_EQ(pos[k], start[k]);
    Release();
}

TEST_F(PointManipulators, TwoPointersDragTwoValuesOfOneKindAtOnce) {
    float a[3] = {-0.5f, 0, 0}, b[3] = {0.5f, 0, 0.2f};
    boolean ra = FALSE, rb = FALSE;
    ui = [&](HInputState *in) {
        ra = quiver_manipulator_point(in, &camera, a, a, 1);
        rb = quiver_manipulator_point(in, &camera, b, b, 1);
    };
    Tick();
    float sa[2], sb[2];
    screen(a, sa);
    screen(b, sb);
    uint user = hatch_plugin_user_allocate();
    uint second = hatch_plugin_pointer_allocate(user, 1, sb[0], sb[1], "second");
    ASSERT_NE(second, uint(-1));
    const boolean down = TRUE, up = FALSE;
    Tick();
    PressAt(sa);
    hatch_plugin_pointer_set(second, sb[0], sb[1], &down);
    Tick();
    EXPECT_TRUE(ra);
    EXPECT_TRUE(rb);
    MouseAt(sa, 0, 0.3f);
    hatch_plugin_pointer_set(second, sb[0], sb[1] - 0.3f, &down);
    Tick();
    float na[2], nb[2];
    screen(a, na);
    screen(b, nb);
    EXPECT_GT(na[1], sa[1] + 0.25f);
    EXPECT_LT(nb[1], sb[1] - 0.25f);
    // each lets go on its own
    hatch_plugin_pointer_set(second, sb[0], sb[1] - 0.3f, &up);
    Tick();
    EXPECT_TRUE(ra);
    EXPECT_FALSE(rb);
    Release();
    EXPECT_FALSE(ra);
}

TEST_F(PointManipulators, AUserHoldingFaceAOnTheHandleGrabsItWithoutMovingIt) {
    float pos[3] = {0.3f, 0.2f, -0.1f};
    const float start[3] = {pos[0], pos[1], pos[2]};
    ui = [&](HInputState *in) { record(in, quiver_manipulator_point(in, &camera, pos, pos, 1)); };
    Tick();
    uint user = user_add(pos, 0, pos);
    Stick(1, 1);
    FaceA(user, true);
    Tick();
    EXPECT_TRUE(all_results(true));
    Tick(5);  // held: no new events, still down
    EXPECT_TRUE(all_results(true));
    for (int k = 0; k < 3; k++) EXPECT_EQ(pos[k], start[k]);
    FaceA(user, false);
    Tick();
    EXPECT_TRUE(all_results(false));
    // Face A of a user whose focus is elsewhere grabs nothing
    float other[3] = {0, 0, 0};
    uint elsewhere = user_add(other, 0, other);
    FaceA(elsewhere, true);
    Tick();
    EXPECT_TRUE(all_results(false));
}

TEST_F(PointManipulators, PosXyzDragsOneCoordinateAlongTheGrabbedArrow) {
    float pos[3] = {0.2f, -0.1f, 0.3f};
    ui = [&](HInputState *in) {
        record(in, quiver_manipulator_pos_xyz(in, &camera, pos, pos, 1, 1));
    };
    Tick();
    // the arrows' line elements, parts 0, 1, 2
    uint count = 0;
    const QElement *list = quiver_element_list_get(&count);
    ASSERT_EQ(count, 3u);
    for (uint part = 0; part < 3; part++) {
        const QElement &e = list[part];
        ASSERT_EQ(e.part, part);
        const float mid[2] = {(e.geometry[0] + e.geometry[3]) / 2,
                              (e.geometry[1] + e.geometry[4]) / 2};
        const float start[3] = {pos[0], pos[1], pos[2]};
        PressAt(mid);
        ASSERT_TRUE(all_results(true)) << part;
        MouseAt(mid, 0.15f, 0.1f);
        Tick();
        Release();
        for (uint k = 0; k < 3; k++)
            if (k == part)
                EXPECT_GT(std::fabs(pos[k] - start[k]), 0.01f) << part;
            else
                EXPECT_EQ(pos[k], start[k]) << part << " moved " << k;
        Tick();
        list = quiver_element_list_get(&count);
    }
}

TEST_F(PointManipulators, PosXyzArrowsFlyInWhileTheirElementsStayPut) {
    float pos[3] = {0.2f, -0.1f, 0.3f};
    float timer = 1;
    ui = [&](HInputState *in) { quiver_manipulator_pos_xyz(in, &camera, pos, pos, 1, timer); };
    float centre[3];
    to_view(pos, centre);
    // Arrow distances from the point (view units: the frame is normalised) and
    // the element lines, at a timer.
    auto shown = [&](float t, float *distances, std::vector<float> *lines) {
        timer = t;
        Tick();
        std::vector<DrawnIcon> arrows = icons_of(6);
        ASSERT_EQ(arrows.size(), 3u);
        for (int i = 0; i < 3; i++) distances[i] = distance(arrows[i].view, centre);
        uint count = 0;
        const QElement *list = quiver_element_list_get(&count);
        lines->assign(list[0].geometry, list[0].geometry + 6);
        for (uint e = 1; e < count; e++)
            lines->insert(lines->end(), list[e].geometry, list[e].geometry + 6);
    };
    float rest[3], start[3], late[3];
    std::vector<float> lines_rest, lines_start, lines_late;
    shown(1, rest, &lines_rest);
    shown(0, start, &lines_start);
    shown(0.75f, late, &lines_late);
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(start[i], rest[i] + 1, 1e-3f) << i;
        EXPECT_NEAR(late[i], rest[i] - 0.125f, 1e-3f) << i;
    }
    EXPECT_EQ(lines_start, lines_rest);
    EXPECT_EQ(lines_late, lines_rest);
}

TEST_F(PointManipulators, PosXyzStickPushesTheGrabbedCoordinate) {
    float pos[3] = {0.2f, -0.1f, 0.3f};
    ui = [&](HInputState *in) {
        record(in, quiver_manipulator_pos_xyz(in, &camera, pos, pos, 1, 1));
    };
    Tick();
    // part 0's arrow points to the right on screen in this camera (x grows to the right)
    uint user = user_add(pos, 0, pos);
    FaceA(user, true);
    Tick();
    ASSERT_TRUE(all_results(true));
    float s0[2], s1[2];
    const float before[3] = {pos[0], pos[1], pos[2]};
    screen(pos, s0);
    Stick(1, 0);
    Tick(10);
    screen(pos, s1);
    EXPECT_GT(s1[0], s0[0]) << "the point goes where the stick pushes";
    EXPECT_EQ(pos[1], before[1]);
    EXPECT_EQ(pos[2], before[2]);
    FaceA(user, false);
    Tick();
    EXPECT_TRUE(all_results(false));
}

}  // namespace

namespace {

// Seen from either side, each arrow stands on the side of the point that
// faces the eye along its own axis.
TEST_F(PointManipulators, PosXyzArrowsFaceTheEye) {
    float pos[3] = {0.2f, -0.1f, 0.3f};
    ui = [&](HInputState *in) { quiver_manipulator_pos_xyz(in, &camera, pos, pos, 1, 1); };
    for (float turn : {-30.0f, 150.0f}) {
        for (float tilt : {20.0f, -20.0f}) {
            camera_set(tilt, turn);
            Tick();
            float eye[3];
            o_matrix_unproject(&camera, eye, 0, 0, 0);
            std::vector<DrawnIcon> arrows = icons_of(6);
            ASSERT_EQ(arrows.size(), 3u);
            for (int k = 0; k < 3; k++) {
                const float *v = arrows[k].view;
                float object[3];
                o_matrix_unproject(&camera, object, -(v[0] / v[2]) / camera.unproject[1],
                                   -(v[1] / v[2]) / camera.unproject[1], v[2]);
                EXPECT_GT((object[k] - pos[k]) * (eye[k] - pos[k]), 0)
                    << "turn " << turn << " tilt " << tilt << " axis " << k;
            }
        }
    }
}

}  // namespace

namespace {

// One pointer drags one value of a kind: carried over another value's
// handle, it leaves that one alone.
TEST_F(PointManipulators, APointerDraggingOneValuePassesOverAnotherLeavingItAlone) {
    float a[3] = {-0.5f, 0, 0}, b[3] = {0.5f, 0, 0.2f};
    const float b_start[3] = {b[0], b[1], b[2]};
    boolean ra = FALSE, rb = FALSE;
    ui = [&](HInputState *in) {
        ra = quiver_manipulator_point(in, &camera, a, a, 1);
        rb = quiver_manipulator_point(in, &camera, b, b, 1);
    };
    Tick();
    float sa[2], sb[2];
    screen(a, sa);
    screen(b, sb);
    PressAt(sa);
    for (int step = 1; step <= 4; step++) {
        MouseTo(sa[0] + (sb[0] - sa[0]) * float(step) / 4,
                sa[1] + (sb[1] - sa[1]) * float(step) / 4);
        Tick();
        EXPECT_TRUE(ra);
        EXPECT_FALSE(rb);
    }
    Release();
    for (int k = 0; k < 3; k++) EXPECT_EQ(b[k], b_start[k]);
    float now[2];
    screen(a, now);
    EXPECT_NEAR(now[0], sb[0], 0.005f);
}

}  // namespace
