// The constrained manipulators dragged with the scripted mouse: the plane and
// axis ones keep the components they must, the vector one traces every
// projection, the normal snaps to a marker, the radius follows the pointer's
// distance and its ring eases, the scale handles scale the components they
// name; degenerate cases leave the value unchanged and finite.
#include "manipulator_frames.h"

#include <string>

namespace {

class ConstrainedManipulators : public ManipulatorFrames {
protected:
    // The midpoint of the first element of this part in the latest list.
    bool element_mid(uint part, float *mid) {
        uint count = 0;
        const QElement *list = quiver_element_list_get(&count);
        for (uint e = 0; e < count; e++) {
            if (list[e].part != part) continue;
            const float *g = list[e].geometry;
            if (list[e].kind == QUIVER_ELEMENT_LINE) {
                mid[0] = (g[0] + g[3]) / 2;
                mid[1] = (g[1] + g[4]) / 2;
            } else {
                mid[0] = g[0];
                mid[1] = g[1];
            }
            return true;
        }
        return false;
    }
    static bool finite(const float *v, int n = 3) {
        for (int k = 0; k < n; k++)
            if (!std::isfinite(v[k])) return false;
        return true;
    }
};

TEST_F(ConstrainedManipulators, PlaneKeepsTheCoordinateOfItsAxisExactly) {
    for (uint axis : {2u, 0u}) {
        float pos[3] = {0.2f, -0.1f, 0.3f};
        const float start[3] = {pos[0], pos[1], pos[2]};
        ui = [&](HInputState *in) {
            record(in, quiver_manipulator_point_plane(in, &camera, pos, pos, 1, axis));
        };
        Tick();
        float s[2];
        screen(pos, s);
        PressAt(s);
        ASSERT_TRUE(all_results(true)) << axis;
        for (float step : {0.1f, -0.25f, 0.4f}) {
            MouseAt(s, step, -0.5f * step);
            Tick();
            EXPECT_EQ(pos[axis], start[axis]) << axis << " " << step;
        }
        Release();
        for (uint k = 0; k < 3; k++) {
            if (k != axis) {
                EXPECT_GT(std::fabs(pos[k] - start[k]), 0.05f) << axis << " " << k;
            }
        }
        Tick();
    }
}

TEST_F(ConstrainedManipulators, PlaneLeavesThePointWhereARayRunsAlongThePlane) {
    camera_set(0, 0);  // looking straight along -z: the centre row's rays are level
    float pos[3] = {0.1f, -0.5f, 0};
    ui = [&](HInputState *in) {
        record(in, quiver_manipulator_point_plane(in, &camera, pos, pos, 1, 1));
    };
    Tick();
    float s[2];
    screen(pos, s);
    PressAt(s);
    ASSERT_TRUE(all_results(true));
    MouseTo(s[0] + 0.1f, 0);  // a level ray: no meeting with the plane y = -0.5
    Tick();
    ASSERT_EQ(mouse().pointer_y, 0.0f);
    const float kept[3] = {pos[0], pos[1], pos[2]};
    MouseTo(s[0] + 0.2f, 0);
    Tick();
    EXPECT_TRUE(all_results(true)) << "the grab stays active";
    for (int k = 0; k < 3; k++) EXPECT_EQ(pos[k], kept[k]);
    EXPECT_TRUE(finite(pos));
    // below the horizon it follows again
    MouseAt(s, 0.2f, -0.05f);
    Tick();
    EXPECT_GT(pos[0], kept[0] + 0.1f);
    EXPECT_EQ(pos[1], -0.5f);
    Release();

    // a press on a level ray does not start a drag at all
    pos[1] = 0;
    const float x = pos[0];
    Tick();
    screen(pos, s);
    MouseTo(s[0], 0);
    MouseButton(true);
    Tick();
    MouseAt(s, 0.2f, -0.1f);
    Tick();
    EXPECT_TRUE(all_results(false));
    EXPECT_EQ(pos[0], x);
    Release();
}

TEST_F(ConstrainedManipulators, AxisMovesOnlyItsCoordinateAndIgnoresMotionAcrossIt) {
    camera_set(20, 0);  // x runs across the screen, y and z up it
    float pos[3] = {0.1f, 0.1f, 0};
    ui = [&](HInputState *in) {
        record(in, quiver_manipulator_point_axis(in, &camera, pos, pos, 1, 0));
    };
    Tick();
    float s[2];
    screen(pos, s);
    PressAt(s);
    ASSERT_TRUE(all_results(true));
    MouseAt(s, 0, 0.3f);  // straight up the screen: the direction of y
    Tick();
    EXPECT_NEAR(pos[0], 0.1f, 0.02f);
    EXPECT_EQ(pos[1], 0.1f);
    EXPECT_EQ(pos[2], 0.0f);
    MouseAt(s, 0.2f, 0);
    Tick();
    EXPECT_GT(pos[0], 0.6f);
    EXPECT_EQ(pos[1], 0.1f);
    EXPECT_EQ(pos[2], 0.0f);
    Release();
}

TEST_F(ConstrainedManipulators, VectorJumpsOntoItsLineAndTracesEveryGrabAndDragPass) {
    float pos[3] = {0.1f, 0.2f, 0};
    const float origin[3] = {pos[0], pos[1], pos[2]};
    const float vector[3] = {1, 1, 0};
    ui = [&](HInputState *in) {
        record(in, quiver_manipulator_point_vector(in, &camera, pos, pos, 1, vector));
    };
    Tick();
    float s[2];
    screen(pos, s);
    testing::internal::CaptureStdout();
    PressAt(s);
    for (float step : {0.1f, 0.2f, 0.3f}) {
        MouseAt(s, step, 0.05f);
        Tick();
    }
    Release();
    Tick();
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    size_t traces = 0;
    for (size_t at = out.find("\nf = "); at != std::string::npos; at = out.find("\nf = ", at + 1))
        traces++;
    EXPECT_EQ(traces, 4u) << "one grab and three drag passes:\n" << out;
    EXPECT_EQ(out.compare(0, 9, "axis_vec "), 0) << out;
    // on the line through the start along (1, 1, 0)
    EXPECT_NEAR(pos[0] - origin[0], pos[1] - origin[1], 1e-4f);
    EXPECT_EQ(pos[2], 0.0f);
    EXPECT_GT(pos[0] - origin[0], 0.1f);
}

TEST_F(ConstrainedManipulators, NormalSnapsToTheMarkerUnderThePointerAndFollowsOffIt) {
    const float pos[3] = {0, 0, 0};
    float normal[3] = {1, 0, 0};
    ui = [&](HInputState *in) {
        record(in, quiver_manipulator_normal(in, &camera, pos, normal, 1, 1));
    };
    Tick();
    float arrow[2], minus_y[2];
    ASSERT_TRUE(element_mid(6, arrow));
    ASSERT_TRUE(element_mid(3, minus_y));
    testing::internal::CaptureStdout();
    PressAt(arrow);
    ASSERT_TRUE(all_results(true));
    MouseAt(minus_y, -0.01f, 0);  // onto the marker; the next event pass finds it
    Tick(2);
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(normal[0], 0.0f);
    EXPECT_EQ(normal[1], -1.0f);
    EXPECT_EQ(normal[2], 0.0f);
    EXPECT_NE(out.find("Part 3\n"), std::string::npos) << out;
    // while dragged the arrow registers nothing and the matching marker spins lit
    EXPECT_FALSE(element_mid(6, arrow));
    std::vector<DrawnIcon> markers = icons_of(75);
    ASSERT_EQ(markers.size(), 6u);
    for (uint part = 0; part < 6; part++) EXPECT_EQ(markers[part].colored, part == 3) << part;

    float s[2];
    screen(pos, s);
    MouseAt(s, 0.25f, 0.3f);  // off the markers: it follows the pointer
    Tick();
    const float length =
        std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    EXPECT_NEAR(length, 1, 1e-4f);
    EXPECT_GT(normal[1], 0.1f);
    Release();
    EXPECT_TRUE(element_mid(6, arrow));
}

TEST_F(ConstrainedManipulators, NormalAtTimerZeroHasNoArrowAndMarkersOneUnitOut) {
    const float pos[3] = {0, 0, 0};
    float normal[3] = {0, 1, 0};
    float timer = 1;
    ui = [&](HInputState *in) { quiver_manipulator_normal(in, &camera, pos, normal, 1, timer); };
    float centre[3];
    to_view(pos, centre);
    const float unit = -view_z(pos) * 0.4f;  // one unit of the handles' frame
    Tick();
    std::vector<DrawnIcon> rest = icons_of(75);
    ASSERT_EQ(icons_of(74).size(), 1u);
    EXPECT_NEAR(icons_of(74)[0].width, unit, 1e-3f);
    timer = 0;
    Tick();
    std::vector<DrawnIcon> start = icons_of(75);
    ASSERT_EQ(start.size(), 6u);
    for (int part = 0; part < 6; part++) {
        EXPECT_NEAR(distance(rest[part].view, centre), 0, 1e-4f);
        EXPECT_NEAR(distance(start[part].view, centre), unit, 1e-3f) << part;
    }
    EXPECT_NEAR(icons_of(74)[0].width, 0, 1e-6f);
}

TEST_F(ConstrainedManipulators, RadiusDoublesAtTwiceTheGrabDistanceAndTheRingEasesOut) {
    const float pos[3] = {0, 0, 0};
    float radius = 1;
    ui = [&](HInputState *in) {
        record(in, quiver_manipulator_radius(in, &camera, pos, &radius, 1));
    };
    Tick();
    float segment[2], s[2];
    ASSERT_TRUE(element_mid(0, segment));
    screen(pos, s);
    PressAt(segment);
    ASSERT_TRUE(all_results(true));
    const float gx = mouse().pointer_x - s[0], gy = mouse().pointer_y - s[1];
    MouseTo(s[0] + 2 * gx, s[1] + 2 * gy);
    Tick();
    EXPECT_NEAR(radius, 2, 0.03f);
    Release();
    EXPECT_NEAR(radius, 2, 0.03f);

    // the ring shown catches up at 0.4 x (shown + radius) a second
    QManipulatorSizeGrab &slot = q_manipulator_radius_slots()[0];
    ASSERT_EQ(slot.id, &radius);
    for (int frame = 0; frame < 3; frame++) {
        const float shown = slot.start[0];
        ASSERT_LT(shown, radius);
        Tick();
        const float dt = float(input()->delta_time);
        EXPECT_NEAR(slot.start[0], shown + (shown + radius) * dt * 0.4f, 1e-5f) << frame;
    }
    Tick(120);
    EXPECT_EQ(slot.start[0], radius);
}

TEST_F(ConstrainedManipulators, RadiusOfZeroOrGrabbedAtItsCentreStaysAsItIs) {
    const float pos[3] = {1e-6f, 0, 0};  // a millionth beside the pointer: rounding noise
    // A ring of radius 0 shrinks onto its centre; a tiny one is grabbed at its
    // very centre: either way the pointer measures nothing to divide by.
    // (values of their own: a kind's slots keep the ids they held, and the ring
    // shown eases from what a slot of the same address showed)
    static float radii[2] = {0.0f, 1e-4f};
    for (float &radius : radii) {
        const float start = radius;
        ui = [&](HInputState *in) {
            record(in, quiver_manipulator_radius(in, &camera, pos, &radius, 1));
        };
        Tick();
        MouseTo(0, 0);  // on the centre
        MouseButton(true);
        Tick();
        EXPECT_TRUE(results[HAM_EVENT]) << start;
        MouseTo(0.3f, 0.1f);
        Tick(3);
        EXPECT_EQ(radius, start);
        Release();
    }
}

TEST_F(ConstrainedManipulators, ScaleHandlesScaleTheComponentsTheyName) {
    const float pos[3] = {0, 0, 0};
    float size[3];
    ui = [&](HInputState *in) {
        record(in, quiver_manipulator_scale(in, &camera, pos, size, 1, 1));
    };
    float s[2];
    screen(pos, s);
    // Drags a part's handle to twice its screen distance from the centre.
    auto drag_out = [&](uint part, float factor) {
        size[0] = size[1] = size[2] = 1;
        Tick();
        float handle[2];
        ASSERT_TRUE(element_mid(part, handle));
        PressAt(handle);
        ASSERT_TRUE(all_results(true)) << part;
        const float gx = mouse().pointer_x - s[0], gy = mouse().pointer_y - s[1];
        MouseTo(s[0] + factor * gx, s[1] + factor * gy);
        Tick();
        Release();
    };
    drag_out(6, 2);
    EXPECT_GT(size[0], 1.5f);
    EXPECT_EQ(size[1], size[0]);
    EXPECT_EQ(size[2], size[0]);

    drag_out(5, 2);
    EXPECT_GT(size[0], 1.5f);
    EXPECT_EQ(size[1], size[0]);
    EXPECT_EQ(size[2], 1.0f);

    // across the centre to the other side: the component comes out positive
    drag_out(0, -1);
    EXPECT_GT(size[0], 0.5f);
    EXPECT_EQ(size[1], 1.0f);
    EXPECT_EQ(size[2], 1.0f);
}

TEST_F(ConstrainedManipulators, ScaleGrabbedAtItsCentreMeasuresNothingAndKeepsTheSize) {
    camera_set(0, 0);
    const float pos[3] = {0, 0, 0};
    float size[3] = {1, 2, 3};
    // handle scale 0: every handle sits on the centre, where the pointer measures nothing
    ui = [&](HInputState *in) {
        record(in, quiver_manipulator_scale(in, &camera, pos, size, 0, 1));
    };
    Tick();
    MouseTo(0, 0);
    MouseButton(true);
    Tick();
    ASSERT_TRUE(all_results(true));
    MouseTo(0.2f, 0.1f);
    Tick(2);
    EXPECT_EQ(size[0], 1.0f);
    EXPECT_EQ(size[1], 2.0f);
    EXPECT_EQ(size[2], 3.0f);
    Release();
}

// A gamepad user focused on a handle holds "Face A" and pushes the stick
// right for ten frames: what each kind moves.
TEST_F(ConstrainedManipulators, UserStickDragsMoveWhatEachKindSays) {
    struct Case {
        const char *what;
        uint part;
        float start[3];
        boolean (*call)(HInputState *, OMatrix *, float *);
        void (*check)(const float *start, const float *now, double seconds);
    };
    static const float kLine[3] = {1, 1, 0};
    static const float kCentre[3] = {0, 0, 0};
    const Case cases[] = {
        {"plane keeps y",
         0,
         {0.2f, 0.1f, 0},
         [](HInputState *in, OMatrix *m, float *v) {
             return quiver_manipulator_point_plane(in, m, v, v, 1, 1);
         },
         [](const float *s, const float *v, double) {
             EXPECT_EQ(v[1], s[1]);
             EXPECT_GT(std::fabs(v[0] - s[0]) + std::fabs(v[2] - s[2]), 0.01f);
         }},
        {"axis moves x alone",
         0,
         {0.2f, 0.1f, 0},
         [](HInputState *in, OMatrix *m, float *v) {
             return quiver_manipulator_point_axis(in, m, v, v, 1, 0);
         },
         [](const float *s, const float *v, double) {
             EXPECT_GT(v[0], s[0] + 0.01f);
             EXPECT_EQ(v[1], s[1]);
             EXPECT_EQ(v[2], s[2]);
         }},
        {"vector stays on its line",
         0,
         {0.2f, 0.1f, 0},
         [](HInputState *in, OMatrix *m, float *v) {
             testing::internal::CaptureStdout();
             boolean r = quiver_manipulator_point_vector(in, m, v, v, 1, kLine);
             testing::internal::GetCapturedStdout();
             return r;
         },
         [](const float *s, const float *v, double) {
             EXPECT_NEAR(v[0] - s[0], v[1] - s[1], 1e-4f);
             EXPECT_GT(std::fabs(v[0] - s[0]), 0.01f);
         }},
        {"normal does not turn",
         6,
         {0, 1, 0},
         [](HInputState *in, OMatrix *m, float *v) {
             return quiver_manipulator_normal(in, m, kCentre, v, 1, 1);
         },
         [](const float *s, const float *v, double) {
             for (int k = 0; k < 3; k++) EXPECT_EQ(v[k], s[k]);
         }},
        {"radius grows by 3 per second of full stick",
         0,
         {1, 0, 0},
         [](HInputState *in, OMatrix *m, float *v) {
             return quiver_manipulator_radius(in, m, kCentre, v, 1);
         },
         [](const float *s, const float *v, double seconds) {
             // ten steps of (1 + dt x 3)
             const double dt = seconds / 10;
             EXPECT_NEAR(v[0], s[0] * std::pow(1 + dt * 3, 10), 1e-4);
         }},
        {"scale part 6 grows all three alike",
         6,
         {1, 1, 1},
         [](HInputState *in, OMatrix *m, float *v) {
             return quiver_manipulator_scale(in, m, kCentre, v, 1, 1);
         },
         [](const float *s, const float *v, double) {
             EXPECT_NE(v[0], s[0]);
             EXPECT_EQ(v[1], v[0]);
             EXPECT_EQ(v[2], v[0]);
         }},
    };
    // the values live apart from earlier tests' ids: slots keep the ids they held
    static float values[6][3];
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        float *value = values[index++];
        for (int k = 0; k < 3; k++) value[k] = c.start[k];
        const auto call = c.call;
        ui = [&](HInputState *in) { record(in, call(in, &camera, value)); };
        Tick();
        uint user = user_add(value, c.part, kCentre);  // the focus names (id, part)
        FaceA(user, true);
        Tick();  // the grab
        ASSERT_TRUE(all_results(true));
        Stick(1, 0);
        Tick(10);
        c.check(c.start, value, 10.0 / 60);
        for (int k = 0; k < 3; k++) EXPECT_TRUE(std::isfinite(value[k]));
        Stick(0, 0);
        FaceA(user, false);
        Tick();
        EXPECT_TRUE(all_results(false));
    }
}

}  // namespace
