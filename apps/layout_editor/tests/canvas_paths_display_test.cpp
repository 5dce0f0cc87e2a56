// The canvas draws the same pixels on the per-item path as on the merged
// one: the benchmark's layout (every previewed type on a grid, its labels
// crossing later handles) and a pile of widgets on one spot (handles, corner
// icons, previews and labels all over each other) drawn with the reference
// path and its texts in call order, then with the full-detail path, the
// draw queue merging and the previews' texts and labels held back, must be
// one picture.
#include "editor_frames.h"
#include "gl_pixels.h"
#include "q_draw_path.h"

namespace {

class CanvasPaths : public EditorFrames {
protected:
    void TearDown() override {
        q_draw_path_set(Q_DRAW_FAST);
        q_editor_canvas_texts_in_order(false);
        EditorFrames::TearDown();
    }

    static GlPixels drawn(QDrawPath path) {
        q_draw_path_set(path);
        q_editor_canvas_texts_in_order(path == Q_DRAW_REFERENCE);
        HInputState *input = hatch_get_input_state();
        input->frame_number++;
        input->mode = HAM_DRAW;
        input->delta_time = 0;  // the pointer lights stay as they are
        glClearColor(0.2f, 0.2f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        q_editor_action(input, nullptr);
        return GlPixels(0, 0, kWidth, kHeight);
    }

    void expect_same_pictures() {
        Frames(2);
        const GlPixels reference = drawn(Q_DRAW_REFERENCE);
        const PixelDifference d = pixel_difference(reference, drawn(Q_DRAW_FULL_DETAIL));
        EXPECT_GT(d.covered, kWidth * kHeight / 10);  // not a blank picture
        EXPECT_EQ(d.pixels, 0) << "largest step " << d.largest;
    }
};

TEST_F(CanvasPaths, TheBenchmarksLayoutAndAPileDrawTheSameMergedAsItemByItem) {
    // As bench/layout_editor/editor_bench_layout writes it.
    const uint types[] = {Q_ET_TEXT_LINE_DRAW,    Q_ET_TEXT_LINE_EDIT,   Q_ET_TEXT_BUTTON,
                          Q_ET_ICON_BUTTON,       Q_ET_ICON_TOGGLE,      Q_ET_SLIDER_RADIAL,
                          Q_ET_WHEEL_RADIAL,      Q_ET_TEXT_INT_EDIT,    Q_ET_SELECT_RADIAL,
                          Q_ET_BACKGROUND_SQUARE, Q_ET_BACKGROUND_SHAPE, Q_ET_TEXT_DOUBLE_EDIT};
    for (int i = 0; i < 256; i++) {
        const float x = -0.95f + 1.9f * float(i % 16) / 16.0f;
        const float y = 0.6f - 1.0f * float((i / 16) % 16) / 16.0f;
        ASSERT_NE(q_editor_widget_add(types[i % 12], x, y), ~0u);
    }
    // The pile: every type again within a few grid steps of one point.
    for (int i = 0; i < 24; i++)
        ASSERT_NE(q_editor_widget_add(types[i % 12], -0.3f + 0.02f * float(i % 5),
                                      -0.55f + 0.02f * float(i % 3)),
                  ~0u);
    expect_same_pictures();
}

}  // namespace
