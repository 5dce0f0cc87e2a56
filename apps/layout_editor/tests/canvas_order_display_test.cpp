// The canvas draws its labels after runs of handles only where that changes
// no pixel: a layout whose labels run under later widgets' handles (order
// visible) beside widgets far apart (order free) is drawn with every label
// right after its own handles, as the reference path draws it, and held back,
// and the two pictures must be the same.
#include <cstdio>
#include <cstring>

#include "editor_frames.h"
#include "gl_pixels.h"

namespace {

class CanvasOrder : public EditorFrames {
protected:
    // One draw pass of the action function, read back before any swap.
    static GlPixels drawn(bool in_order) {
        q_editor_canvas_labels_in_order(in_order);
        HInputState *input = hatch_get_input_state();
        input->frame_number++;
        input->mode = HAM_DRAW;
        input->delta_time = 0;  // the pointer lights stay as they are
        glClearColor(0.1f, 0.1f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Without a background drawn before them nothing turns the depth test
        // on, and every overlap of a label and a handle shows their order.
        glDisable(GL_DEPTH_TEST);
        q_editor_action(input, nullptr);
        return GlPixels(0, 0, kWidth, kHeight);
    }

    void expect_same_pictures() {
        Frames(2);
        const GlPixels in_order = drawn(true), held = drawn(false);
        q_editor_canvas_labels_in_order(false);
        const PixelRgba clear = in_order.at(0, 0);
        int covered = 0, differing = 0;
        for (int y = 0; y < kHeight; y++)
            for (int x = 0; x < kWidth; x++) {
                const PixelRgba p = in_order.at(x, y), q = held.at(x, y);
                covered += p.r != clear.r || p.g != clear.g || p.b != clear.b;
                differing += p.r != q.r || p.g != q.g || p.b != q.b;
            }
        EXPECT_GT(covered, kWidth * kHeight / 20);  // not a blank picture
        EXPECT_EQ(differing, 0);
    }
};

TEST_F(CanvasOrder, HeldLabelsDrawWhatLabelsInCallOrderDraw) {
    // Labels under later handles: a text's centre handle sits 0.3 right of and
    // above its first point, so each second widget's lands on the first's
    // label, on its baseline (points keep to the 0.02 grid), where the
    // descenders are; a dense row besides, each label running past the next
    // widgets' handles.
    for (int k = 0; k < 6; k++) {
        const float x = -0.6f + 0.2f * float(k), y = 0.3f;
        std::snprintf(added(Q_ET_TEXT_BLOCK_DRAW, x, y)->name, Q_EDITOR_NAME_SIZE, "ggggggg%d", k);
        std::snprintf(added(Q_ET_TEXT_BLOCK_DRAW, x + 0.02f - 0.3f, y - 0.3f)->name,
                      Q_EDITOR_NAME_SIZE, "over %d", k);
    }
    for (int k = 0; k < 24; k++) {
        QEditorWidget *w = added(Q_ET_TEXT_BLOCK_DRAW, -0.8f + 0.04f * float(k), 0.5f);
        std::snprintf(w->name, sizeof w->name, "a long label %d", k);
    }
    // Far apart: the labels can wait.
    for (int k = 0; k < 12; k++) {
        QEditorWidget *w =
            added(k % 2 ? Q_ET_TEXT_BUTTON : Q_ET_ICON_BUTTON, -0.8f + 0.14f * float(k), -0.3f);
        std::snprintf(w->name, sizeof w->name, "w%d", k);
    }
    expect_same_pictures();
}

}  // namespace
