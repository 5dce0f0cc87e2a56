// The rotation manipulator on the fake window system: which rings and arcs
// show from where the eye stands, where the protractor's ticks lie, a grab
// measuring the angle from the nearest in-plane direction, a snap to a tick
// of the outer ring giving a whole multiple of 30 degrees, one trace line per
// grab, TRUE in every pass, and no turn where the angle is undefined.
#include "manipulator_frames.h"
#include "stdout_capture.h"

#include <algorithm>

#include <set>
#include <string>

namespace {

class RotateManipulator : public ManipulatorFrames {
protected:
    // The camera at eye (object space) looking at the origin, y up.
    void look_from(float ex, float ey, float ez) {
        const float e[3] = {ex, ey, ez};
        float f[3] = {-ex, -ey, -ez}, up[3] = {0, 1, 0}, s[3], u[3];
        normalize(f);
        cross(f, up, s);
        normalize(s);
        cross(s, f, u);
        const float view[16] = {s[0], u[0], -f[0], 0, s[1],       u[1],       -f[1],     0,
                                s[2], u[2], -f[2], 0, -dot(s, e), -dot(u, e), dot(f, e), 1};
        const float a = float(kHeight) / float(kWidth);
        o_matrix_identity(&camera);
        o_matrix_frustum(&camera, -0.05f, 0.05f, -0.05f * a, 0.05f * a, 0.05f, 100);
        o_matrix_matrix_mult(&camera, view);
    }
    static float dot(const float *a, const float *b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    }
    static void cross(const float *a, const float *b, float *o) {
        o[0] = a[1] * b[2] - a[2] * b[1];
        o[1] = a[2] * b[0] - a[0] * b[2];
        o[2] = a[0] * b[1] - a[1] * b[0];
    }
    static void normalize(float *v) {
        const float l = std::sqrt(dot(v, v));
        for (int k = 0; k < 3; k++) v[k] /= l;
    }

    void run(float timer = 1) {
        timer_ = timer;
        ui = [this](HInputState *in) {
            record(in, quiver_manipulator_rotate(in, &camera, centre, r, r, 1, timer_));
        };
    }
    // The element lines of the latest draw pass: part and screen midpoint.
    struct Line {
        uint part;
        float mid[2];
    };
    std::vector<Line> lines() {
        std::vector<Line> found;
        uint count = 0;
        const QElement *list = quiver_element_list_get(&count);
        for (uint e = 0; e < count; e++) {
            const float *g = list[e].geometry;
            if (list[e].kind == QUIVER_ELEMENT_LINE && list[e].id == r)
                found.push_back({list[e].part, {(g[0] + g[3]) / 2, (g[1] + g[4]) / 2}});
        }
        return found;
    }
    // Where the midpoints of an arc's two element lines fall in object space,
    // for ring part in the quadrant (sp, sq) of its in-plane axes.
    void arc_midpoints(uint part, float sp, float sq, float out[2][3]) {
        const float a = 3 * 0.041f, b = 3 * 0.0135f;  // the lines' midpoints, scaled by 3
        const uint p = part == 0 ? 1 : 0, q = part == 2 ? 1 : 2;
        for (int l = 0; l < 2; l++) {
            out[l][0] = out[l][1] = out[l][2] = 0;
            out[l][p] = sp * (l == 0 ? a : b);
            out[l][q] = sq * (l == 0 ? b : a);
        }
    }
    // The quadrants (as sign pairs) of ring part that its lines cover.
    std::set<std::pair<int, int>> quadrants(uint part) {
        std::set<std::pair<int, int>> found;
        for (const Line &l : lines()) {
            if (l.part != part) continue;
            for (int sp : {1, -1})
                for (int sq : {1, -1}) {
                    float m[2][3];
                    arc_midpoints(part, float(sp), float(sq), m);
                    for (auto &p : m) {
                        float s[2];
                        screen(p, s);
                        if (std::fabs(s[0] - l.mid[0]) < 1e-4f &&
                            std::fabs(s[1] - l.mid[1]) < 1e-4f)
                            found.insert({sp, sq});
                    }
                }
        }
        return found;
    }
    // The pointer's point in the plane z = 0, from its actual (pixel) position.
    void pointer_on_z_plane(float *out) {
        float eye[3], d[3];
        o_matrix_pointer_ray(&camera, mouse().pointer_x, mouse().pointer_y, eye, d);
        const float t = -eye[2] / d[2];
        for (int k = 0; k < 3; k++) out[k] = eye[k] + d[k] * t;
    }
    static float degrees_of(const float *m) {
        return float(std::atan2(double(m[1]), double(m[0])) * 180 / 3.14159265358979);
    }

    float centre[3] = {0, 0, 0};
    float r[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float timer_ = 1;
};

TEST_F(RotateManipulator, TheRingsAndArcsShownDependOnWhereTheEyeIs) {
    run();
    look_from(0, 0, 5);  // along the z axis: x and y are flat
    Tick();
    EXPECT_EQ(icons_of(81).size(), 4u);
    EXPECT_EQ(lines().size(), 8u);
    for (const Line &l : lines()) EXPECT_EQ(l.part, 2u);
    EXPECT_EQ(quadrants(2).size(), 4u);

    look_from(3, 4, 5);  // well off every plane: three rings, one arc each, facing the eye
    Tick();
    EXPECT_EQ(icons_of(81).size(), 3u);
    EXPECT_EQ(lines().size(), 6u);
    for (uint part = 0; part < 3; part++) {
        const auto q = quadrants(part);
        ASSERT_EQ(q.size(), 1u) << part;
        EXPECT_EQ(*q.begin(), std::make_pair(1, 1)) << part;
    }
    look_from(-3, 4, -5);  // from the other side the arcs turn to it
    Tick();
    EXPECT_EQ(*quadrants(2).begin(), std::make_pair(-1, 1));   // ring z: x -, y +
    EXPECT_EQ(*quadrants(1).begin(), std::make_pair(-1, -1));  // ring y: x -, z -
    EXPECT_EQ(*quadrants(0).begin(), std::make_pair(1, -1));   // ring x: y +, z -
    EXPECT_TRUE(all_results(true));
}

TEST_F(RotateManipulator, GrabTurnsByTheAngleFromTheNearestDirectionAndDrawsTheProtractor) {
    look_from(0, 0, 1.2f);
    for (float timer : {1.0f, 0.0f}) {
        run(timer);
        for (float &v : r) v = 0;
        r[0] = r[5] = r[10] = r[15] = 1;
        Tick();
        EXPECT_TRUE(all_results(true));
        // on the first element line of the (+x, +y) arc, 20 degrees from +x
        const double a = 20 * 3.14159265358979 / 180;
        const float A[2] = {0.111f, 0.066f}, B[2] = {0.135f, 0.015f};
        const float t =
            float((A[1] - std::tan(a) * A[0]) / (std::tan(a) * (B[0] - A[0]) - (B[1] - A[1])));
        const float p[3] = {A[0] + t * (B[0] - A[0]), A[1] + t * (B[1] - A[1]), 0};
        float s[2];
        screen(p, s);
        StdoutCapture out;
        PressAt(s);
        EXPECT_TRUE(all_results(true));
        float on[3];
        pointer_on_z_plane(on);
        const float grabbed = degrees_of(on);
        ASSERT_NEAR(grabbed, 20, 1) << "the pixel is near the 20 degree point";
        Tick();  // the pointer unmoved: the next event pass turns the matrix
        EXPECT_NEAR(degrees_of(r), grabbed, 1e-3f) << timer;
        EXPECT_NEAR(r[10], 1, 1e-6f) << "about z";
        const std::string text = out.text();
        EXPECT_EQ(text.rfind("rotate axis 2 - ", 0), 0u) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "one line per grab";

        // the protractor: 8 ticks (icon 13) at 0.15, 10 (icon 12) at 0.22, 12 (13) at 0.29,
        // one unit further out at timer 0; no arcs while dragging
        EXPECT_EQ(icons_of(81).size(), 0u);
        EXPECT_EQ(lines().size(), 0u) << "no elements while a drag is under way";
        float c[3];
        to_view(centre, c);
        std::vector<float> radii;
        for (uint icon : {13u, 12u})
            for (const DrawnIcon &d : icons_of(icon)) radii.push_back(distance(d.view, c));
        ASSERT_EQ(radii.size(), 30u);
        const float t0 = 1 - timer;
        for (int i = 0; i < 30; i++) {
            const float want = i < 8 ? t0 + 0.15f : i < 20 ? t0 + 0.29f : t0 * t0 + 0.22f;
            EXPECT_NEAR(radii[size_t(i)], want, 1e-5f) << i << " timer " << timer;
        }
        EXPECT_EQ(icons_of(68).size(), 1u) << "the marker";
        Release();
        EXPECT_TRUE(all_results(true));
    }
}

TEST_F(RotateManipulator, ACatchOfTheOuterRingTurnsByAWholeMultipleOfThirtyDegrees) {
    look_from(0.3f, 0.4f, 1.2f);
    run();
    r[12] = 0.5f;  // a translation is turned with the rest
    Tick();
    const float grab[3] = {0.123f, 0.0405f, 0};  // on the (+x, +y) arc of ring z
    float s[2];
    screen(grab, s);
    PressAt(s);
    for (int n : {2, 5, 11}) {  // catch points at 0.32 (sin, cos) of n x 30 degrees
        const double phi = n * 30 * 3.14159265358979 / 180;
        const float p[3] = {float(0.32 * std::sin(phi)), float(0.32 * std::cos(phi)), 0};
        float t[2];
        screen(p, t);
        MouseAt(t);
        Tick();
        const float turn = degrees_of(r);
        const float steps = turn / 30;
        EXPECT_NEAR(steps, std::round(steps), 1e-5f) << n << " turned " << turn;
        EXPECT_NEAR(r[12], 0.5f * std::cos(turn * 3.14159265f / 180), 1e-5f);
        EXPECT_NEAR(r[13], 0.5f * std::sin(turn * 3.14159265f / 180), 1e-5f);
        EXPECT_TRUE(all_results(true));
    }
    Release();
}

TEST_F(RotateManipulator, UndefinedAnglesLeaveTheMatrixFinite) {
    look_from(0, 0, 1.2f);
    run();
    Tick();
    const float grab[3] = {0.123f, 0.0405f, 0};
    float s[2];
    screen(grab, s);
    PressAt(s);
    Tick();
    float before[16];
    std::copy(r, r + 16, before);
    // over the centre: the point under the pointer is the centre itself
    float c[2];
    screen(centre, c);
    MouseAt(c);
    Tick();
    for (int k = 0; k < 16; k++) {
        EXPECT_TRUE(std::isfinite(r[k]));
        EXPECT_EQ(r[k], before[k]) << k;
    }
    Release();

    // a ring whose plane holds the pointer ray (the plane x = 0 through the
    // eye, the ray straight ahead): no point to measure, and out stays finite
    float out[3] = {1, 1, 1};
    HInputState *in = input();
    const HActionMode mode = HActionMode(in->mode);
    in->mode = HAM_EVENT;
    const float through_eye[3] = {0, 0, 1.2f};
    EXPECT_FALSE(quiver_manipulator_rotate_project(in, &camera, 0, 0, through_eye, 0, 1, out));
    in->mode = mode;
    for (float v : out) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(RotateManipulator, TwoPointersOnTwoRingsEachTurnFromTheirOwnStartAndTheLaterWins) {
    look_from(0.5f, 0.6f, 0.8f);
    run();
    Tick();
    // an arc of ring z and one of ring x, each on its first element line
    const float on_z[3] = {0.123f, 0.0405f, 0}, on_x[3] = {0, 0.123f, 0.0405f};
    float sz[2], sx[2];
    screen(on_z, sz);
    screen(on_x, sx);
    uint user = hatch_plugin_user_allocate();
    uint second = hatch_plugin_pointer_allocate(user, 1, sx[0], sx[1], "second");
    ASSERT_NE(second, uint(-1));
    const boolean down = TRUE, up = FALSE;
    Tick();
    // in the same frame: once a drag is under way no arcs are registered to grab
    StdoutCapture out;
    MouseAt(sz);
    MouseButton(true);
    hatch_plugin_pointer_set(second, sx[0], sx[1], &down);
    Tick();
    Tick();
    EXPECT_NE(out.text().find("rotate axis 2"), std::string::npos) << out.text();
    EXPECT_NE(out.text().find("rotate axis 0"), std::string::npos) << out.text();
    // both hold: the second pointer (x ring) writes last, from the start copy
    EXPECT_NEAR(r[0], 1, 1e-6f) << "a turn about x keeps x";
    EXPECT_GT(std::fabs(r[9]), 0.05f) << "and turns z towards y";
    hatch_plugin_pointer_set(second, sx[0], sx[1], &up);
    Tick();
    Tick();
    EXPECT_LT(r[0], 0.999f) << "the z ring alone turns x now";
    EXPECT_NEAR(r[10], 1, 1e-6f) << "about z";
    Release();
}

TEST_F(RotateManipulator, AUserHoldingARingSeesTheArcsAndTurnsNothing) {
    look_from(3, 4, 5);
    run();
    Tick();
    const float on_ring[3] = {0.123f, 0.0405f, 0};
    uint user = user_add(r, 2, on_ring);
    FaceA(user, true);
    Stick(1, 0.5f);
    Tick(10);
    EXPECT_TRUE(all_results(true));
    EXPECT_EQ(icons_of(81).size(), 3u) << "no pointer to show a protractor at: the arcs stay";
    EXPECT_EQ(icons_of(13).size(), 0u);
    EXPECT_EQ(lines().size(), 6u) << "and stay reachable";
    for (int k = 0; k < 16; k++) EXPECT_EQ(r[k], (k % 5 == 0) ? 1.0f : 0.0f) << k;
    FaceA(user, false);
    Tick();
}

}  // namespace
