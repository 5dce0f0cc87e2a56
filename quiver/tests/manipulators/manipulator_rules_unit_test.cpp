// Rules of the manipulators that a user sees at once, each over every case it
// names: the vector handle keeps its grab through a failed projection, the
// size handles of the planes lie in the planes their parts name, the radius
// ring spreads by 10 t^2 and tips over while shrinking, the normal snaps to
// each of its six markers, the ring projection snaps to every tick of every
// ring from its catch point, and the protractor's ticks stand on their rings.
#include "manipulator_frames.h"
#include "stdout_capture.h"

#include <string>

namespace {

constexpr float kPi = 3.14159265f;

class ManipulatorRules : public ManipulatorFrames {
protected:
    bool element_point(uint part, float *at) {
        uint count = 0;
        const QElement *list = quiver_element_list_get(&count);
        for (uint e = 0; e < count; e++)
            if (list[e].part == part) {
                at[0] = list[e].geometry[0];
                at[1] = list[e].geometry[1];
                return true;
            }
        return false;
    }
    // The screen point over pos + offset.
    void screen_of(const float *pos, const float *offset, float *s) {
        const float p[3] = {pos[0] + offset[0], pos[1] + offset[1], pos[2] + offset[2]};
        screen(p, s);
    }
};

TEST_F(ManipulatorRules, VectorKeepsItsGrabWhileAProjectionFails) {
    float pos[3] = {0, 0, 0};
    float vector[3] = {0, 0, 0};  // no direction: every projection fails
    ui = [&](HInputState *in) {
        record(in, quiver_manipulator_point_vector(in, &camera, pos, pos, 1, vector));
    };
    StdoutCapture quiet;
    Tick();
    float s[2];
    screen(pos, s);
    PressAt(s);
    EXPECT_TRUE(all_results(true)) << "the press over the handle grabs";
    MouseAt(s, 0.2f, 0);
    Tick();
    EXPECT_TRUE(all_results(true)) << "and holds while nothing projects";
    EXPECT_EQ(pos[0], 0.0f);
    vector[0] = 1;  // a direction again: the held grab drags
    MouseAt(s, 0.3f, 0);
    Tick();
    EXPECT_TRUE(all_results(true));
    EXPECT_GT(pos[0], 0.05f);
    EXPECT_EQ(pos[1], 0.0f);
    Release();
    EXPECT_FALSE(results[HAM_EVENT]);
}

TEST_F(ManipulatorRules, ScalePlaneHandlesLieInThePlanesTheirPartsName) {
    const float pos[3] = {0.2f, 0, -0.1f};
    float size[3] = {1, 1, 1};
    ui = [&](HInputState *in) {
        record(in, quiver_manipulator_scale(in, &camera, pos, size, 1, 1));
    };
    // The axis handles (icon 77, parts 0, 1, 2 in drawing order) give the
    // handle distances along x, y and z; a plane handle stands at the sum of
    // its two axes' offsets, and its part's element is registered there.
    auto check = [&](const char *when) {
        const std::vector<DrawnIcon> axes = icons_of(77), planes = icons_of(78);
        ASSERT_EQ(axes.size(), 3u);
        ASSERT_EQ(planes.size(), 3u);
        float centre[3], offset[3][3];
        to_view(pos, centre);
        for (int k = 0; k < 3; k++)
            for (int r = 0; r < 3; r++) offset[k][r] = axes[k].view[r] - centre[r];
        const struct {
            uint part;
            int first, second;                          // the axes of its plane
        } cases[] = {{5, 0, 1}, {3, 1, 2}, {4, 0, 2}};  // in drawing order
        for (int i = 0; i < 3; i++) {
            const auto &c = cases[i];
            float expected[3], object[3];
            for (int r = 0; r < 3; r++)
                expected[r] = centre[r] + offset[c.first][r] + offset[c.second][r];
            EXPECT_LT(distance(planes[i].view, expected), 1e-4f) << when << ", part " << c.part;
            to_object(planes[i].view, object);
            float s[2], e[2];
            screen(object, s);
            ASSERT_TRUE(element_point(c.part, e)) << c.part;
            EXPECT_NEAR(e[0], s[0], 1e-4f) << when << ", part " << c.part;
            EXPECT_NEAR(e[1], s[1], 1e-4f) << when << ", part " << c.part;
        }
    };
    Tick();
    check("at rest");
    // x grown by a drag of part 0: the handle distances differ by axis
    float handle[2], s[2];
    ASSERT_TRUE(element_point(0, handle));
    screen(pos, s);
    PressAt(handle);
    MouseTo(s[0] + 1.8f * (handle[0] - s[0]), s[1] + 1.8f * (handle[1] - s[1]));
    Tick();
    ASSERT_GT(size[0], 1.3f);
    ASSERT_EQ(size[1], 1.0f);
    check("x grown");
    Release();
}

TEST_F(ManipulatorRules, RadiusRingSpreadsByTenTSquaredWhileAppearing) {
    const float pos[3] = {0, 0, 0};
    for (float timer : {1.0f, 0.8f, 0.5f, 0.2f}) {
        static float radius;  // a fresh value per timer would share slots anyway
        radius = 0.5f;
        ui = [&](HInputState *in) { quiver_manipulator_radius(in, &camera, pos, &radius, timer); };
        Tick();
        const std::vector<DrawnIcon> ring = icons_of(76);
        ASSERT_EQ(ring.size(), 12u);
        const float t = 1 - timer, a = 10 * t * t;
        float mid[3] = {0, 0, 0};
        for (const DrawnIcon &d : ring)
            for (int r = 0; r < 3; r++) mid[r] += d.view[r] / 12;
        for (size_t i = 0; i < ring.size(); i++) {
            // each at 0.5 a of its frame out from the centre, in its own direction
            EXPECT_NEAR(distance(ring[i].view, mid) / ring[i].width, 0.5f * a, 1e-3f)
                << "timer " << timer << " icon " << i;
            const float angle = std::atan2(ring[i].top[1], ring[i].top[0]) * 180 / kPi;
            EXPECT_NEAR(std::remainder(angle - 30.0f * float(i), 360.0f), 0, 1e-3f) << i;
        }
    }
}

TEST_F(ManipulatorRules, RadiusRingTipsOverAboutXWhileTheRadiusShrinks) {
    const float pos[3] = {0, 0, 0};
    static float radius;
    radius = 1;
    ui = [&](HInputState *in) {
        record(in, quiver_manipulator_radius(in, &camera, pos, &radius, 1));
    };
    Tick();
    float s[2];
    screen(pos, s);
    uint count = 0;
    const QElement *list = quiver_element_list_get(&count);
    ASSERT_GT(count, 0u);
    const float grab[2] = {(list[0].geometry[0] + list[0].geometry[3]) / 2,
                           (list[0].geometry[1] + list[0].geometry[4]) / 2};
    PressAt(grab);
    ASSERT_TRUE(all_results(true));
    MouseTo(s[0] + 0.6f * (grab[0] - s[0]), s[1] + 0.6f * (grab[1] - s[1]));
    Tick();  // the radius drops to 0.6 while the ring shown is still near 1
    ASSERT_LT(radius, 0.7f);
    const std::vector<DrawnIcon> ring = icons_of(76);
    ASSERT_EQ(ring.size(), 12u);
    const float a = 2 * ring[0].at[0];  // each icon stands at (0.5 a, 0, 0)
    ASSERT_LT(a, -0.2f);
    for (size_t i = 0; i < ring.size(); i++) {
        const float *m = ring[i].top;
        EXPECT_NEAR(2 * ring[i].at[0], a, 1e-5f) << i;
        const float turn = std::atan2(m[1], m[0]) * 180 / kPi;
        const float tip = std::atan2(m[6], m[10]) * 180 / kPi;
        EXPECT_NEAR(std::remainder(turn - (30.0f * float(i) + 45 * a), 360.0f), 0, 1e-2f) << i;
        EXPECT_NEAR(tip, -90 * a, 1e-2f) << i;
    }
    Release();
}

TEST_F(ManipulatorRules, NormalSnapsToEachMarkerHoveredDuringADrag) {
    const float pos[3] = {0, 0, 0};
    const float directions[6][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                    {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    StdoutCapture quiet;
    for (uint part = 0; part < 6; part++) {
        static float normal[3];
        // start away from every marker, so that a snap shows
        normal[0] = 0.6f, normal[1] = 0.64f, normal[2] = 0.48f;
        ui = [&](HInputState *in) {
            record(in, quiver_manipulator_normal(in, &camera, pos, normal, 1, 1));
        };
        Tick();
        float arrow[2] = {}, marker[2] = {};
        uint count = 0;
        const QElement *list = quiver_element_list_get(&count);
        bool found_arrow = false, found_marker = false;
        for (uint e = 0; e < count; e++) {
            const float *g = list[e].geometry;
            const float mid[2] = {(g[0] + g[3]) / 2, (g[1] + g[4]) / 2};
            if (list[e].part == 6) arrow[0] = mid[0], arrow[1] = mid[1], found_arrow = true;
            if (list[e].part == part) marker[0] = mid[0], marker[1] = mid[1], found_marker = true;
        }
        ASSERT_TRUE(found_arrow && found_marker) << part;
        PressAt(arrow);
        ASSERT_TRUE(all_results(true)) << part;
        MouseAt(marker);
        Tick(2);
        for (int k = 0; k < 3; k++) EXPECT_EQ(normal[k], directions[part][k]) << "part " << part;
        Release();
    }
}

// The ring projection of the rotation manipulator, driven with the pointer
// over chosen points of the ring plane (camera straight down its axis).
class RingProjection : public ManipulatorRules {
protected:
    // out for the pointer over the plane point with in-plane coordinates (u, v).
    void project(uint axis, float u, float v, float *out) {
        float offset[3] = {0, 0, 0};
        offset[(axis + 1) % 3] = u;
        offset[(axis + 2) % 3] = v;
        float s[2];
        screen_of(centre, offset, s);
        quiver_manipulator_rotate_project(input(), &camera, s[0], s[1], centre, axis, 1, out);
    }
    void look_along(uint axis) {
        camera_set(0, 0);  // along -z
        if (axis == 0) o_matrix_rotate(&camera, -90, 0, 1, 0);
        if (axis == 1) o_matrix_rotate(&camera, 90, 1, 0, 0);
    }
    const float centre[3] = {0.05f, -0.02f, 0.03f};
};

TEST_F(RingProjection, EveryTickCatchesFromWithinThreeHundredthsOfItsCatchPoint) {
    const struct {
        int count;
        float catch_radius, radius;
        bool cosine_first;
    } rings[3] = {{8, 0.17f, 0.15f, false}, {10, 0.25f, 0.22f, true}, {12, 0.32f, 0.29f, false}};
    input()->mode = HAM_EVENT;
    for (uint axis = 0; axis < 3; axis++) {
        look_along(axis);
        for (const auto &ring : rings)
            for (int n = 0; n < ring.count; n++) {
                const double phi = double(n) / ring.count * 2 * 3.141592653;
                const float s = float(std::sin(phi)), c = float(std::cos(phi));
                const float a = ring.cosine_first ? c : s, b = ring.cosine_first ? s : c;
                // radially just inside and outside the catch point, and beside it
                for (float dr : {-0.025f, 0.0f, 0.025f}) {
                    const float r = ring.catch_radius + dr;
                    float out[3];
                    project(axis, a * r, b * r, out);
                    EXPECT_NEAR(out[(axis + 1) % 3], a * ring.radius, 1e-5f)
                        << "axis " << axis << " ring " << ring.count << " tick " << n << " dr "
                        << dr;
                    EXPECT_NEAR(out[(axis + 2) % 3], b * ring.radius, 1e-5f);
                    EXPECT_EQ(out[axis], 0.0f);
                }
                // 0.035 out along the tangent: caught by no ring
                const float u = a * ring.catch_radius + 0.035f * b,
                            v = b * ring.catch_radius - 0.035f * a;
                float out[3];
                project(axis, u, v, out);
                EXPECT_NEAR(out[(axis + 1) % 3], u, 1e-4f) << axis << " " << ring.count << " " << n;
                EXPECT_NEAR(out[(axis + 2) % 3], v, 1e-4f);
            }
    }
}

TEST_F(RingProjection, TheProtractorsTicksStandOnTheirRingsInTheRingsPlane) {
    const struct {
        int count;
        uint icon;
        float at_rest;
        bool squared;
    } rings[3] = {{8, 13, 0.15f, false}, {10, 12, 0.22f, true}, {12, 13, 0.29f, false}};
    for (uint axis = 0; axis < 3; axis++)
        for (float timer : {1.0f, 0.5f}) {
            camera_set(20, -30);
            icons().clear();
            input()->mode = HAM_DRAW;
            input()->frame_number++;
            o_matrix_set(&camera);  // as the manipulator's call makes it current
            float out[3];
            quiver_manipulator_rotate_project(input(), &camera, 0.9f, 0.5f, centre, axis, timer,
                                              out);
            const float t = 1 - timer;
            size_t drawn = 0;
            for (const auto &ring : rings) {
                std::vector<DrawnIcon> ticks;
                for (const DrawnIcon &d : icons())
                    if (d.icon == ring.icon &&
                        std::fabs(d.at[1] - (ring.squared ? t * t : t) - ring.at_rest) < 1e-5f)
                        ticks.push_back(d);
                ASSERT_EQ(ticks.size(), size_t(ring.count)) << axis << " " << ring.count;
                drawn += ticks.size();
                const float r = (ring.squared ? t * t : t) + ring.at_rest;
                for (int n = 0; n < ring.count; n++) {
                    const float phi = 2 * kPi * float(n) / float(ring.count);
                    // (r sin phi, r cos phi) in the plane of local x and y, which
                    // is (y, z) for the x ring, (x, -z) for the y ring, (x, y) for z
                    float local[3] = {0, 0, 0};
                    if (axis == 0) local[1] = r * std::cos(phi), local[2] = r * std::sin(phi);
                    if (axis == 1) local[0] = r * std::sin(phi), local[2] = -r * std::cos(phi);
                    if (axis == 2) local[0] = r * std::sin(phi), local[1] = r * std::cos(phi);
                    float object[3];
                    to_object(ticks[size_t(n)].view, object);
                    for (int k = 0; k < 3; k++)
                        EXPECT_NEAR(object[k] - centre[k], local[k], 1e-4f)
                            << "axis " << axis << " timer " << timer << " ring " << ring.count
                            << " tick " << n << " coordinate " << k;
                }
            }
            EXPECT_EQ(drawn, 30u);
        }
}

}  // namespace
