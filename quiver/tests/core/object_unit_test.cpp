// The 3D icons without a display: the generated tables, the pointer light
// table and the proximity rule that flattens icons far from every pointer.
#include "quiver.h"

#include "icon_meshes.h"
#include "q_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// ---- The icon tables ------------------------------------------------------------------

struct Bounds {
    float min[3] = {1e9f, 1e9f, 1e9f}, max[3] = {-1e9f, -1e9f, -1e9f};
};

Bounds bounds_of(uint icon) {
    Bounds b;
    const float *v = quiver_icon_vertex_arrays[icon];
    for (uint i = 0; i < quiver_icon_vertex_counts[icon]; i++)
        for (int k = 0; k < 3; k++) {
            b.min[k] = std::fmin(b.min[k], v[i * 7 + k]);
            b.max[k] = std::fmax(b.max[k], v[i * 7 + k]);
        }
    return b;
}

// Projected area (x-y) of the triangles whose colour blend is the second colour.
float second_colour_area(uint icon) {
    const float *v = quiver_icon_vertex_arrays[icon];
    float area = 0;
    for (uint t = 0; t < quiver_icon_vertex_counts[icon] / 3; t++) {
        const float *a = v + t * 21, *b = a + 7, *c = a + 14;
        if (a[6] < 0.99f || a[2] < 0) continue;  // front faces of w = 1 parts
        area += std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1])) * 0.5f;
    }
    return area;
}

TEST(IconTables, EveryIconIsAFiniteTriangleListInsideItsBox) {
    for (uint icon = 0; icon < QUIVER_ICON_COUNT; icon++) {
        SCOPED_TRACE(icon);
        uint count = quiver_icon_vertex_counts[icon];
        ASSERT_GT(count, 0u);
        EXPECT_EQ(count % 3, 0u);
        const float *v = quiver_icon_vertex_arrays[icon];
        for (uint i = 0; i < count; i++) {
            const float *p = v + i * 7;
            for (int k = 0; k < 7; k++) ASSERT_TRUE(std::isfinite(p[k]));
            // the direction feeds normalize() in the shader: it must not vanish
            ASSERT_GT(p[3] * p[3] + p[4] * p[4] + p[5] * p[5], 1e-4f);
            ASSERT_GE(p[6], 0.0f);
            ASSERT_LE(p[6], 1.0f);
        }
        // a unit-sized box around the icon's own origin, shallow in z
        Bounds b = bounds_of(icon);
        for (int k = 0; k < 2; k++) {
            EXPECT_GE(b.min[k], -0.65f);
            EXPECT_LE(b.max[k], 0.65f);
        }
        EXPECT_GE(b.min[2], -0.5f);
        EXPECT_LE(b.max[2], 0.5f);
        EXPECT_GT(b.max[0] - b.min[0] + b.max[1] - b.min[1], 0.05f);
    }
}

// Widgets and manipulators place these icons by their geometry.
TEST(IconTables, IconsPlacedByWidgetsHaveTheirShape) {
    for (uint mark : {12u, 13u}) {  // ring marks stand on the origin and reach y = 0.5
        Bounds b = bounds_of(mark);
        EXPECT_NEAR(b.min[1], 0, 0.01f) << mark;
        EXPECT_NEAR(b.max[1], 0.5f, 0.01f) << mark;
        EXPECT_LT(std::fmax(-b.min[0], b.max[0]), 0.15f) << mark;
    }
    // rotation arc: a quarter ring in the positive quadrant, where the rotation
    // manipulator's line elements (radius 0.43-0.45 at 6-84 degrees) follow it
    const float *v = quiver_icon_vertex_arrays[81];
    for (uint i = 0; i < quiver_icon_vertex_counts[81]; i++) {
        float x = v[i * 7], y = v[i * 7 + 1], r = std::hypot(x, y);
        ASSERT_GT(r, 0.39f);
        ASSERT_LT(r, 0.49f);
        ASSERT_GT(x, -0.01f);
        ASSERT_GT(y, -0.01f);
    }
    Bounds arc = bounds_of(81);
    EXPECT_GT(arc.max[0], 0.45f);
    EXPECT_GT(arc.max[1], 0.45f);
    // the radius manipulator's segment: the side of a dodecagon of radius 0.5,
    // where its line element runs from (0.483, -0.129) to (0.483, 0.129)
    Bounds segment = bounds_of(76);
    EXPECT_GT(segment.min[0], 0.44f);
    EXPECT_LT(segment.max[0], 0.56f);
    EXPECT_NEAR(segment.max[1], 0.129f, 0.01f);
    EXPECT_NEAR(segment.min[1], -0.129f, 0.01f);
    // the normal manipulator: its arrow from the origin out to 0.5 along x,
    // the axis markers between 0.45 and 0.5
    Bounds arrow = bounds_of(74), marker = bounds_of(75);
    EXPECT_NEAR(arrow.max[0], 0.5f, 0.01f);
    EXPECT_LT(arrow.min[0], 0.0f);
    EXPECT_GT(marker.min[0], 0.42f);
    EXPECT_LT(marker.max[0], 0.52f);
}

// The radial slider shows table[n] for n = floor(value * 8.01): its fill must
// grow along the table.
TEST(IconTables, FillLevelsGrowInTheSlidersOrder) {
    const uint table[] = {64, 63, 65, 61, 60, 59, 58, 57};
    EXPECT_LT(second_colour_area(table[0]), 1e-4f);  // empty
    for (int n = 1; n < 8; n++)
        EXPECT_GT(second_colour_area(table[n]), second_colour_area(table[n - 1]) + 0.02f)
            << table[n];
}

TEST(IconTables, LightImageIsASphereLitFromTheUpperLeft) {
    const int size = QUIVER_ICON_LIGHT_SIZE;
    auto brightness = [&](float nx, float ny) {  // a normal's texel, rows bottom-up
        int i = int((nx * 0.5f + 0.5f) * (size - 1)), j = int((ny * 0.5f + 0.5f) * (size - 1));
        const uint8_t *p = quiver_icon_light_image + (j * size + i) * 3;
        return p[0] + p[1] + p[2];
    };
    EXPECT_GT(brightness(-0.4f, 0.5f), brightness(0.4f, -0.5f) + 60);
    EXPECT_GT(brightness(0, 0), brightness(0, -0.95f));
    int darkest = 765, brightest = 0;
    for (int k = 0; k < size * size; k++) {
        int b = quiver_icon_light_image[k * 3] + quiver_icon_light_image[k * 3 + 1] +
                quiver_icon_light_image[k * 3 + 2];
        darkest = std::min(darkest, b);
        brightest = std::max(brightest, b);
    }
    EXPECT_GT(darkest, 150);  // every side of an icon stays visible
    EXPECT_GT(brightest, 700);
}

// ---- Lights and proximity -------------------------------------------------------------

class IconLights : public ::testing::Test {
protected:
    void SetUp() override {
        q_object_lights_reset();
        input_.pointers = pointers_.data();
        input_.pointer_count = 2;
        input_.delta_time = 0.02;
        input_.mode = HAM_DRAW;
    }
    void frame() {
        input_.frame_number++;
        q_object_lights_update(&input_);
    }
    std::vector<HPointer> pointers_ = std::vector<HPointer>(256);
    HInputState input_ = {};
};

TEST_F(IconLights, EachPointerDrivesItsOwnLightOncePerFrame) {
    struct Case {
        const char *what;
        bool pressed;
        float dx;
        float start;
        float expected;  // after one frame of dt = 0.02
    };
    const Case cases[] = {
        {"pressed drives towards 1", true, 0, 0.0f, 0.1f},
        {"pressed from half", true, 0, 0.5f, 0.9f * 0.5f + 0.1f},
        {"moving rises a little", false, 0.01f, 0.0f, 0.01f},
        {"moving from high decays", false, 0.01f, 0.8f, 0.98f * 0.8f + 0.01f},
        {"moving by exactly 0.001 is resting", false, 0.001f, 0.5f, 0.98f * 0.5f},
        {"resting decays", false, 0, 0.5f, 0.98f * 0.5f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        q_object_lights_reset();
        // one press frame from 0 with 5 dt = start brings the light to start
        pointers_[0] = {};
        pointers_[0].button[0] = TRUE;
        input_.delta_time = c.start / 5;
        frame();
        ASSERT_NEAR(q_object_lights()[0].intensity, c.start, 1e-6f);
        input_.delta_time = 0.02;
        pointers_[0].button[0] = c.pressed;
        pointers_[0].delta_pointer_x = c.dx;
        pointers_[0].pointer_x = 0.3f;
        pointers_[0].pointer_y = -0.2f;
        frame();
        EXPECT_NEAR(q_object_lights()[0].intensity, c.expected, 1e-5f);
        EXPECT_FLOAT_EQ(q_object_lights()[0].x, 0.3f);
        EXPECT_FLOAT_EQ(q_object_lights()[0].y, -0.2f);
        // the same frame again changes nothing, however many icons draw in it
        q_object_lights_update(&input_);
        EXPECT_NEAR(q_object_lights()[0].intensity, c.expected, 1e-5f);
    }
}

TEST_F(IconLights, HeldButtonApproachesOneAndLightsBeyondThePointersDecay) {
    pointers_[1].button[0] = TRUE;
    for (int i = 0; i < 100; i++) frame();
    float pressed = q_object_lights()[1].intensity;
    EXPECT_NEAR(pressed, 1 - std::pow(0.9f, 100.0f), 1e-4f);
    EXPECT_LT(pressed, 1.0f);
    // pointer 1 leaves: its entry now lies past pointer_count and only decays
    input_.pointer_count = 1;
    for (int i = 0; i < 10; i++) frame();
    EXPECT_NEAR(q_object_lights()[1].intensity, pressed * std::pow(0.98f, 10.0f), 1e-4f);
    EXPECT_FLOAT_EQ(q_object_lights()[0].intensity, 0);
}

// A flat view with the scene plane at view z = -1: a point's projection is its own x, y.
struct Proximity : ::testing::Test {
    float top[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -1, 1};
    std::vector<HPointer> pointers = std::vector<HPointer>(4);
    HInputState input = {};
    void SetUp() override { input.pointers = pointers.data(); }
    void pointer(uint i, float x, float y) {
        pointers[i].pointer_x = x;
        pointers[i].pointer_y = y;
        input.pointer_count = std::max(input.pointer_count, i + 1);
    }
};

TEST_F(Proximity, NearestPointerDecidesHowFlatAnIconIs) {
    // vx / vz + pointer x: -0.3 + 0.3 = 0 with the pointer right over the icon
    pointer(0, 0.3f, -0.2f);
    EXPECT_FLOAT_EQ(q_object_flattening(top, 0.3f, -0.2f, 0, &input, 0), 0);
    // no pointers: d = 1 000 000, pressed almost fully flat
    input.pointer_count = 0;
    EXPECT_NEAR(q_object_flattening(top, 0.3f, -0.2f, 0, &input, 0), 1 - 1 / 1000001.0f, 1e-7f);
    // d = (5 * 0.2)^2 = 1 for a pointer 0.2 away: halfway
    pointer(0, 0.5f, -0.2f);
    EXPECT_NEAR(q_object_flattening(top, 0.3f, -0.2f, 0, &input, 0), 0.5f, 1e-6f);
    // a second pointer nearer than the first decides
    pointer(1, 0.3f, -0.3f);
    EXPECT_NEAR(q_object_flattening(top, 0.3f, -0.2f, 0, &input, 0), 1 - 1 / 1.25f, 1e-6f);
    // the icon's place goes through the model-view matrix (a translation here)
    float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.2f, 0, -1, 1};
    EXPECT_NEAR(q_object_flattening(moved, 0.1f, -0.2f, 0, &input, 0), 1 - 1 / 1.25f, 1e-6f);
}

TEST_F(Proximity, FlatnessOneKeepsFullDepthWhateverThePointersDo) {
    for (float x : {-1.0f, 0.0f, 0.3f, 0.9f}) {
        pointer(0, x, 0.5f);
        EXPECT_EQ(q_object_flattening(top, 0.3f, -0.2f, 0, &input, 1), 0) << x;
    }
    input.pointer_count = 0;
    EXPECT_EQ(q_object_flattening(top, 0.3f, -0.2f, 0, &input, 1), 0);
    // flatness in between scales the pointer's effect
    pointer(0, 0.5f, -0.2f);
    EXPECT_NEAR(q_object_flattening(top, 0.3f, -0.2f, 0, &input, 0.5f), 0.25f, 1e-6f);
}

// Without GL (before quiver_object_init) a draw does nothing and does not crash.
TEST(IconDraw, DrawBeforeInitDoesNothing) {
    HPointer pointer = {};
    HInputState input = {};
    input.pointers = &pointer;
    input.mode = HAM_DRAW;
    uint64_t draws = q_object_counters()->draws;
    quiver_object_draw(&input, 5, 0, 0, 0, 1, 0, nullptr);
    EXPECT_EQ(q_object_counters()->draws, draws);
    EXPECT_EQ(q_object_pool(), nullptr);
}

}  // namespace
