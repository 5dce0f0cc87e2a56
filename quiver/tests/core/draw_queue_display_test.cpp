// A run of the draw queue changes no pixel: scenes where order shows (icons
// of different colour and flattening overlapping each other, blended text
// over and under icons, handles in a row with lit ones among them, opal
// lines between) are drawn inside a run with the reference path (item by
// item) and with the full-detail path (merged), and must be the same
// picture; a run of equal icons is one draw, the same icons outside a run
// one each.
#include "quiver.h"

#include "gl_pixels.h"
#include "gl_start.h"
#include "q_draw_path.h"
#include "q_draw_queue.h"
#include "q_object.h"
#include "q_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWidth = 800, kHeight = 600;

class DrawQueueGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() { quiver_gl_start(kWidth, kHeight); }
    void SetUp() override {
        previous_ = quiver_gl_flat_view(&matrix_);
        glViewport(0, 0, kWidth, kHeight);
        input_ = hatch_get_input_state();
        input_->mode = HAM_DRAW;
        input_->delta_time = 0;
        input_->pointer_count = 1;
        input_->pointers[0].pointer_x = 0.05f;
        input_->pointers[0].pointer_y = 0.02f;
    }
    void TearDown() override {
        q_draw_path_set(Q_DRAW_FAST);
        glDisable(GL_DEPTH_TEST);
        o_matrix_set(previous_);
        EXPECT_FALSE(q_draw_run_open());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    void clear() {
        input_->frame_number++;
        glClearColor(0.2f, 0.2f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_BLEND);
        o_state_forget();
    }

    // Overlapping items whose order shows, in runs (or, for the placement's
    // check, item by item as outside a run).
    void scene(bool runs = true) {
        clear();
        glEnable(GL_DEPTH_TEST);
        const float red[3] = {1, 0.2f, 0.2f}, blue[3] = {0.2f, 0.4f, 1};
        // turned and stretched, so the normals' frame is not the identity
        o_matrix_push(nullptr);
        o_matrix_rotate(nullptr, 25, 0, 0, 1);
        o_matrix_scale(nullptr, 1.2f, 0.8f, 1);
        if (runs) q_draw_run_begin();
        for (int k = 0; k < 40; k++) {
            const float x = -0.8f + 0.04f * float(k), y = 0.3f + 0.01f * float(k % 5);
            // same look in pairs, then another colour or flattening
            const float *color = (k / 2) % 3 == 0 ? nullptr : (k / 2) % 3 == 1 ? red : blue;
            quiver_object_draw(input_, uint(k % 7) * 3, x, y, 0, 0.06f, float((k / 4) % 2), color);
            if (k % 6 == 0)  // blended text across the next icons
                quiver_text_line_draw(x, y - 0.01f, 0.03f, 0.2f, "over icons", 1, 1, 1, 0.6f, ~0u);
            if (k % 9 == 0)
                o_primitive_line_3d(x, y - 0.05f, 0, x + 0.2f, y + 0.05f, 0, 0, 1, 0, 1);
        }
        // A row of handles, two of them lit (another look), labels under and over them.
        const float lit[3] = {0.2f, 0.6f, 1.0f};
        for (int k = 0; k < 24; k++) {
            float pos[3] = {-0.9f + 0.02f * float(k), -0.2f + 0.004f * float(k % 3), 0};
            if (k % 8 == 3)
                quiver_text_line_draw(pos[0] - 0.05f, pos[1], 0.02f, 0.2f, "under", 0.6f, 1, 0.6f,
                                      0.7f, ~0u);
            quiver_object_draw(input_, 5, pos[0], pos[1], 0, 0.03f, 1, k % 11 == 5 ? lit : nullptr);
        }
        o_primitive_line_flush();
        if (runs) q_draw_run_end();
        o_matrix_pop(nullptr);
        glDisable(GL_DEPTH_TEST);
        // the same without depth: every overlap shows call order
        o_matrix_push(nullptr);
        o_matrix_translate(nullptr, 0.6f, 0, 0);
        if (runs) q_draw_run_begin();
        for (int k = 0; k < 30; k++) {
            const float x = -0.3f + 0.015f * float(k), y = -0.5f + 0.005f * float(k % 4);
            quiver_object_draw(input_, 5, x, y, 0, 0.04f, 1, nullptr);
            if (k % 5 == 2)
                quiver_text_line_draw(x - 0.02f, y, 0.025f, 0.2f, "gg", 1, 0.8f, 0.3f, 0.5f, ~0u);
        }
        // opal's lines across the last handles, queued still
        for (int k = 0; k < 8; k++)
            o_primitive_line_3d(0.1f, -0.52f + 0.005f * float(k), 0, 0.2f, -0.48f, 0, 0, 1, 0,
                                0.5f);
        o_primitive_line_flush();
        if (runs) q_draw_run_end();
        o_matrix_pop(nullptr);
    }

    GlPixels drawn(QDrawPath path, bool runs = true) {
        q_draw_path_set(path);
        scene(runs);
        return GlPixels(0, 0, kWidth, kHeight);
    }

    OMatrix matrix_;
    OMatrix *previous_ = nullptr;
    HInputState *input_ = nullptr;
};

TEST_F(DrawQueueGl, MergedRunsDrawWhatTheItemByItemPathDraws) {
    const GlPixels reference = drawn(Q_DRAW_REFERENCE);
    const PixelDifference d = pixel_difference(reference, drawn(Q_DRAW_FULL_DETAIL));
    EXPECT_GT(d.covered, 5000);  // not a blank picture
    EXPECT_EQ(d.pixels, 0) << "largest step " << d.largest;
}

// Placed on the CPU inside a run, placed by the GPU's matrix outside one:
// the same shapes, lit the same way, apart from rounding at edges.
TEST_F(DrawQueueGl, PlacementInARunMovesOnlyEdgePixels) {
    const GlPixels gpu = drawn(Q_DRAW_REFERENCE, false);
    const PixelDifference d = pixel_difference(gpu, drawn(Q_DRAW_REFERENCE, true));
    std::printf("placement: %d of %d covered pixels differ, largest step %d\n", d.pixels, d.covered,
                d.largest);
    EXPECT_LE(d.pixels, d.covered / 100);
}

TEST_F(DrawQueueGl, ARunOfEqualIconsIsOneDraw) {
    q_draw_path_set(Q_DRAW_FULL_DETAIL);
    clear();
    // A small mesh (60 vertices), so that the run fits one merged draw.
    const uint icon = 12;
    ASSERT_LE(q_object_section(icon)->count * 24, 2048u);
    auto icons = [&] {
        for (int k = 0; k < 24; k++)
            quiver_object_draw(input_, icon, -0.9f + 0.07f * float(k), 0, 0, 0.03f, 1, nullptr);
    };
    uint64_t draws = q_object_counters()->draws;
    icons();
    EXPECT_EQ(q_object_counters()->draws - draws, 24u);  // outside a run: one each
    draws = q_object_counters()->draws;
    const uint64_t merged = q_draw_queue_icon_draws();
    q_draw_run_begin();
    icons();
    EXPECT_EQ(q_object_counters()->draws, draws);  // queued, not drawn yet
    q_draw_run_end();
    EXPECT_EQ(q_object_counters()->draws - draws, 1u);
    EXPECT_EQ(q_draw_queue_icon_draws() - merged, 1u);
    // Labels in one colour under one matrix: one text draw for the lot.
    const uint64_t text = q_text_draw_calls();
    q_draw_run_begin();
    for (int k = 0; k < 10; k++)
        quiver_text_line_draw(-0.9f + 0.15f * float(k), -0.3f, 0.03f, 0.2f, "label", 1, 1, 1, 1,
                              ~0u);
    q_draw_run_end();
    EXPECT_EQ(q_text_draw_calls() - text, 1u);
}

}  // namespace
