// Background panels drawn into a real window under X and read back: the two
// passes and the fixed colours, the pointer lights, images and their
// texture range, the flip-in order of tiles, the ring, and what a flush costs.
#include "quiver.h"

#include "gl_session.h"
#include "gl_pixels.h"
#include "gl_start.h"
#include "q_background.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600;
struct Rgb {
    int r, g, b;
    int sum() const { return r + g + b; }
};

class BackgroundGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() { quiver_gl_start(kWidth, kHeight); }
    void SetUp() override {
        // pointer space is the plane z = 0: x -1..1 across, y -0.75..0.75; the
        // near plane leaves room for folds standing out of it
        o_matrix_identity(&matrix_);
        o_matrix_frustum(&matrix_, -0.1f, 0.1f, -0.075f, 0.075f, 0.1f, 100);
        o_matrix_translate(&matrix_, 0, 0, -1);
        previous_ = o_matrix_get();
        o_matrix_set(&matrix_);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        q_background_state_reset();
        input_.pointers = pointers_;
        input_.pointer_count = 1;
        input_.delta_time = 0.1;
        input_.frame_number = next_frame_;
        next_frame_ += 1000;
        input_.mode = HAM_DRAW;
    }
    void TearDown() override {
        EXPECT_EQ(o_matrix_get()->depth, 0u);
        // every panel draw ends with the depth test switched on
        if (pixels_.width() > 0) {
            EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        }
        o_matrix_set(previous_);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    void read() { pixels_ = GlPixels(0, 0, kWidth, kHeight); }
    // The pixel at a point of pointer space.
    Rgb at(float x, float y) const {
        int px = int((x + 1) * kWidth / 2), py = int((y + 0.75f) * kWidth / 2);
        PixelRgba p = pixels_.at(px, py);
        return {p.r, p.g, p.b};
    }
    // The card lit by pointer 0 held down at (x, y) for 40 frames.
    void lit_card(float x, float y) {
        pointers_[0].pointer_x = x;
        pointers_[0].pointer_y = y;
        pointers_[0].button[0] = TRUE;
        for (int f = 0; f < 40; f++, input_.frame_number++)
            q_background_intensities_update(&input_, QUIVER_BACKGROUND_LIGHTS_SURFACE);
        card();
        read();
    }
    void card() {
        quiver_background_square_draw(&input_, &ids_[0], -0.9f, -0.6f, 1.8f, 1.2f, 0.5f, 0.1f, 1);
    }

    static inline uint next_frame_ = 100;
    int ids_[4] = {};
    OMatrix matrix_;
    OMatrix *previous_ = nullptr;
    HPointer pointers_[256] = {};
    HInputState input_ = {};
    GlPixels pixels_;
};

TEST_F(BackgroundGl, ShadersBuildWithoutComplaint) {
    EXPECT_NE(quiver_gl_start_log().find("OPAL: Shader Debug: background surface"),
              std::string::npos);
    EXPECT_NE(quiver_gl_start_log().find("OPAL: Shader Debug: background image"),
              std::string::npos);
    for (const char *bad : {"error", "ERROR", "Error"})
        EXPECT_EQ(quiver_gl_start_log().find(bad), std::string::npos) << quiver_gl_start_log();
    OShader *surface = q_background_surface_shader();
    ASSERT_NE(surface, nullptr);
    for (const char *name :
         {"surface_color", "light_color", "light_shade", "light_pos0", "light_pos5"})
        EXPECT_NE(o_shader_uniform_location(surface, name), -1) << name;
    EXPECT_NE(o_shader_uniform_location(q_background_image_shader(), "uv_transform"), -1);
    EXPECT_EQ(q_background_image_shader()->sampler_count, 1u);
    // the colour wheel: 64 slices of rim, rim, centre
    OArrayPool *wheel = q_background_color_wheel_pool();
    ASSERT_NE(wheel, nullptr);
    ASSERT_EQ(wheel->vertex_count, 192u);
    const float *v = reinterpret_cast<const float *>(wheel->data);
    EXPECT_NEAR(v[0], std::sin(2 * 3.141592653f / 64), 1e-6);  // slice 0 starts at slice 1's angle
    EXPECT_NEAR(v[7 + 1], 1, 1e-6);                            // then angle 0: (0, 1, 1), red
    EXPECT_NEAR(v[7 + 3], 1, 1e-6);
    EXPECT_NEAR(v[7 + 6], 0, 1e-6);
    EXPECT_NEAR(v[14 + 6], 1, 1e-6);  // the centre: black, opaque
}

TEST_F(BackgroundGl, UnlitCardIsTheShadowUnderHalfTheSurfaceColour) {
    card();
    read();
    // shadow (0.7, 0.75, 0.9) on black, then the surface (0.35) at alpha 0.5
    for (float x : {-0.6f, -0.2f, 0.3f, 0.7f}) {
        Rgb p = at(x, 0);
        EXPECT_NEAR(p.r, 134, 2) << x;
        EXPECT_NEAR(p.g, 140, 2) << x;
        EXPECT_NEAR(p.b, 159, 2) << x;
    }
    Rgb outside = at(0.95f, 0.7f);
    EXPECT_EQ(outside.sum(), 0);
}

TEST_F(BackgroundGl, PressedPointerLightsThePanelBrighterNearIt) {
    lit_card(-0.5f, 0.1f);
    Rgb near = at(-0.5f, 0.1f), middle = at(0, 0.1f), far = at(0.7f, 0.1f);
    EXPECT_GT(near.sum(), middle.sum() + 60);
    EXPECT_GT(middle.sum(), far.sum());
    EXPECT_GT(near.b, 200);
    EXPECT_NEAR(far.sum(), 134 + 140 + 159, 20);
    // the light follows the pointer
    glClear(GL_COLOR_BUFFER_BIT);
    input_.frame_number++;
    pointers_[0].pointer_x = 0.6f;
    card();
    read();
    EXPECT_GT(at(0.6f, 0.1f).sum(), at(-0.5f, 0.1f).sum() + 60);
}

TEST_F(BackgroundGl, WhereTheLightIsFullTheAddedLightHasTheLightColour) {
    // the light adds f x mix(light_shade (0.1, 0.1, 0.1), light_color (0.3, 0.4, 0.5), f):
    // where f reaches 1 the added light is in the ratio 3 : 4 : 5, not grey
    lit_card(-0.5f, 0.1f);
    const Rgb unlit = at(0.7f, 0.1f), lit = at(-0.25f, 0.1f);  // 0.25 from the light, unsaturated
    const float r = float(lit.r - unlit.r), g = float(lit.g - unlit.g), b = float(lit.b - unlit.b);
    ASSERT_GT(r, 15) << lit.r << " " << lit.g << " " << lit.b;
    ASSERT_LT(lit.b, 250);
    EXPECT_NEAR(g / r, 4.0f / 3, 0.12f) << lit.r << " " << lit.g << " " << lit.b;
    EXPECT_NEAR(b / r, 5.0f / 3, 0.15f) << lit.r << " " << lit.g << " " << lit.b;
}

TEST_F(BackgroundGl, ImageShowsItsTextureRange) {
    // 2 x 2 texels: red, green / blue, white (rows from the bottom)
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    quiver_background_image_draw(&input_, &ids_[1], -0.5f, -0.4f, 1, 0.8f, 0, 0, 1, 1, 1, nullptr,
                                 texture);
    read();
    struct Case {
        float x, y;
        Rgb expected;
    } whole[] = {{-0.25f, -0.2f, {255, 0, 0}},
                 {0.25f, -0.2f, {0, 255, 0}},
                 {-0.25f, 0.2f, {0, 0, 255}},
                 {0.25f, 0.2f, {255, 255, 255}},
                 {0.7f, 0, {0, 0, 0}}};
    for (const Case &c : whole) {
        Rgb p = at(c.x, c.y);
        EXPECT_EQ(p.r, c.expected.r) << c.x << ", " << c.y;
        EXPECT_EQ(p.g, c.expected.g) << c.x << ", " << c.y;
        EXPECT_EQ(p.b, c.expected.b) << c.x << ", " << c.y;
    }
    // the right half of the texture over the whole panel
    glClear(GL_COLOR_BUFFER_BIT);
    quiver_background_image_draw(&input_, &ids_[1], -0.5f, -0.4f, 1, 0.8f, 0.5f, 0, 0.5f, 1, 1,
                                 nullptr, texture);
    read();
    EXPECT_EQ(at(-0.25f, -0.2f).g, 255);
    EXPECT_EQ(at(-0.25f, -0.2f).r, 0);
    EXPECT_EQ(at(-0.25f, 0.2f).sum(), 3 * 255);
    glDeleteTextures(1, &texture);
}

TEST_F(BackgroundGl, TilesNearerTheLowerLeftFlipInFirst) {
    const uint8_t white[4] = {255, 255, 255, 255};
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    const float x = -0.35f, y = -0.2f;  // 0.7 x 0.35: four columns of tiles
    quiver_background_image_draw(&input_, &ids_[1], x, y, 0.7f, 0.35f, 0, 0, 1, 1, 0.5f, nullptr,
                                 texture);
    read();
    EXPECT_EQ(at(x + 0.0875f, y + 0.0875f).sum(), 3 * 255);  // the lower left tile is turning in
    EXPECT_EQ(at(x + 0.6125f, y + 0.2625f).sum(), 0);        // the upper right one not yet
    glDeleteTextures(1, &texture);
}

TEST_F(BackgroundGl, OpenRingCoversItsAnnulusAndAFlushIsTwoDraws) {
    QBackgroundCounters before = q_background_counters();
    quiver_background_ring_draw(&input_, 8, 0.2f, 0.1f, 1, 3);
    read();
    EXPECT_EQ(q_background_counters().draws - before.draws, 2u);  // shadow and lit pass
    for (int k = 0; k < 8; k++) {
        float a = float(k) * 3.141592653f / 4 + 0.2f;  // away from the gaps between segments
        EXPECT_GT(at(0.2f + 0.17f * std::sin(a), 0.1f + 0.17f * std::cos(a)).sum(), 200) << k;
    }
    EXPECT_EQ(at(0.2f, 0.1f).sum(), 0);          // the hole
    EXPECT_EQ(at(0.2f + 0.35f, 0.1f).sum(), 0);  // beyond the rim

    // forty shapes in one flush: still two draws, and a later panel of the
    // same frame sends only the shadow colour (the lights did not change)
    before = q_background_counters();
    for (int s = 0; s < 40; s++) {
        float sx = -0.9f + 0.04f * float(s);
        quiver_background_shape_draw(&input_, nullptr, sx, -0.7f, sx + 0.03f, -0.7f, sx + 0.03f,
                                     -0.6f, sx, -0.6f, 1, 0, 0, nullptr, 0.8f);
    }
    quiver_background_polygon_flush(&input_);
    card();
    QBackgroundCounters after = q_background_counters();
    EXPECT_EQ(after.draws - before.draws, 4u);
    EXPECT_EQ(after.uniform_uploads - before.uniform_uploads, 2u);
}

}  // namespace
