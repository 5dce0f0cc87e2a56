// The toolkit's ways of drawing give the same pixels: a scene of many icons,
// handles, text, a card, a colour wheel and a batch of shapes is drawn for a
// few frames with the reference path (item by item from client memory, every
// state sent) and with the full-detail path (meshes in buffer objects, state
// sent on change), and every frame must match exactly; the fast path (levels
// of detail besides) differs from full detail in at most 2% of the covered
// pixels, none by more than one sample's worth (64 of 255) in a channel. The
// frames are drawn into a 4x multisampled target, as the bound is defined
// (the test window has one sample). Before each draw pass the scene sets
// blend state and binds textures of its own through GL, as programs do, which
// what the toolkit remembers must not hide.
#include "detail_compare.h"  // first: it asks for GL's framebuffer calls

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600, kFrames = 3;

class DrawPathGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() { quiver_gl_start(kWidth, kHeight); }
    void SetUp() override {
        ASSERT_TRUE(target_.complete());
        ASSERT_EQ(target_.samples(), 4);
        previous_ = quiver_gl_flat_view(&matrix_);
        glViewport(0, 0, kWidth, kHeight);
        const unsigned char checker[16] = {255, 0, 0,   255, 0,   0, 255, 255,
                                           0,   0, 255, 255, 255, 0, 0,   255};
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, checker);
        o_state_forget();
    }
    void TearDown() override {
        q_draw_path_set(Q_DRAW_FAST);
        glDeleteTextures(1, &texture_);
        o_state_forget();
        glDisable(GL_DEPTH_TEST);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        o_matrix_set(previous_);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    // One frame of the scene: two draw passes, as an image warp plug-in makes
    // them, the second over the first.
    void scene_frame(HInputState *input, int frame) {
        input->frame_number++;
        for (uint pass = 0; pass < 2; pass++) {
            input->draw_id = pass;
            scene_pass(input, frame);
        }
        input->draw_id = 0;
    }

    // One draw pass of the scene, as a program's action function makes it.
    void scene_pass(HInputState *input, int frame) {
        input->mode = HAM_DRAW;
        input->delta_time = 1.0 / 60;
        input->pointer_count = 1;
        input->pointers[0].pointer_x = -0.2f + 0.1f * float(frame);
        input->pointers[0].pointer_y = 0.1f;
        glClearColor(0.2f, 0.2f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The program's own state, set through GL behind the toolkit's back:
        // a blend the text does not use and its texture on the icons' units.
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
        for (GLenum unit : {GL_TEXTURE1_ARB, GL_TEXTURE0_ARB}) {
            o_gl.glActiveTextureARB(unit);
            glBindTexture(GL_TEXTURE_2D, texture_);
        }
        glEnable(GL_DEPTH_TEST);
        quiver_text_line_draw(-0.95f, 0.66f, 0.05f, 0.2f, "Frames drawn both ways", 1, 0.8f, 0.3f,
                              0.6f, ~0u);
        const float red[3] = {1, 0.2f, 0.2f}, blue[3] = {0.2f, 0.4f, 1};
        char label[16];
        for (uint icon = 0; icon < QUIVER_OBJECT_COUNT; icon++) {
            const float x = -0.9f + 0.1f * float(icon % 16), y = 0.5f - 0.1f * float(icon / 16);
            const float *color = icon % 3 == 0 ? nullptr : icon % 3 == 1 ? red : blue;
            quiver_object_draw(input, icon, x, y, 0, 0.04f, float(icon % 2), color);
            if (icon % 4 == 0) {
                std::snprintf(label, sizeof label, "%u", icon);
                quiver_text_line_draw(x - 0.02f, y - 0.045f, 0.02f, 0.2f, label, 1, 1, 1,
                                      0.5f + 0.1f * float(icon % 5), ~0u);
            }
        }
        // Handles as the editor draws them, one after another, with labels between.
        for (int k = 0; k < 24; k++) {
            float pos[3] = {-0.9f + 0.075f * float(k), -0.2f, 0};
            quiver_manipulator_point_plane(input, nullptr, pos, &handles_[k], 1, 2);
            quiver_text_line_draw(pos[0], pos[1] - 0.04f, 0.015f, 0.2f, "handle", 0.6f, 1, 0.6f, 1,
                                  ~0u);
        }
        glDisable(GL_DEPTH_TEST);
        quiver_background_square_draw(input, &card_, -0.9f, -0.6f, 0.5f, 0.3f, 0.5f, 0.1f, 1);
        quiver_background_shape_draw(input, &shape_, -0.3f, -0.6f, 0.1f, -0.6f, 0.1f, -0.3f, -0.3f,
                                     -0.3f, 1, 0.1f, 0, nullptr, 1);
        quiver_background_polygon_flush(input);
        float wheel[3] = {0.3f, 0.7f, 0.2f};
        quiver_widget_wheel_radial(input, &wheel_, wheel, 0.5f, -0.45f, 0.15f, 0.5f, 1);
        quiver_text_line_draw(0.2f, -0.7f, 0.04f, 0.2f, "and the last line", 0.3f, 0.9f, 1, 0.5f,
                              ~0u);
    }

    std::vector<GlPixels> frames_drawn(QDrawPath path) {
        q_draw_path_set(path);
        q_object_lights_reset();
        HInputState *input = hatch_get_input_state();
        std::vector<GlPixels> frames;
        for (int f = 0; f < kFrames; f++) {
            target_.bind();
            scene_frame(input, f);
            frames.push_back(target_.shown(0, 0, kWidth, kHeight));
        }
        return frames;
    }

    detail_compare::Target target_;
    OMatrix matrix_;
    OMatrix *previous_ = nullptr;
    GLuint texture_ = 0;
    int handles_[24] = {}, card_ = 0, shape_ = 0, wheel_ = 0;
};

TEST_F(DrawPathGl, FastAndFullDetailPathsDrawWhatTheReferenceDraws) {
    const std::vector<GlPixels> reference = frames_drawn(Q_DRAW_REFERENCE);
    // The scene covers much of the window: a comparison of blank frames proves nothing.
    const PixelRgba clear = reference[0].at(kWidth - 1, kHeight - 1);
    const int covered = reference[0].count(0, 0, kWidth - 1, kHeight - 1, [&](PixelRgba p) {
        return p.r != clear.r || p.g != clear.g || p.b != clear.b;
    });
    EXPECT_GT(covered, kWidth * kHeight / 10);
    const std::vector<GlPixels> full_detail = frames_drawn(Q_DRAW_FULL_DETAIL);
    const std::vector<GlPixels> fast = frames_drawn(Q_DRAW_FAST);
    for (size_t f = 0; f < size_t(kFrames); f++) {
        EXPECT_EQ(pixel_difference(full_detail[f], reference[f]).pixels, 0)
            << "full detail, frame " << f;
        const PixelDifference lighter = pixel_difference(fast[f], full_detail[f]);
        EXPECT_LE(lighter.pixels, covered / 50) << "fast, frame " << f;
        EXPECT_LE(lighter.largest, 64) << "fast, frame " << f;
    }
}

}  // namespace
