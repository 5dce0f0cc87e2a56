// The canvas draws its previews' texts and its labels after runs of icons
// only where that changes no pixel: each layout of the table, where texts
// run under later widgets' icons and handles (order visible) beside widgets
// far apart (order free), is drawn with every text when it is called, as
// the reference path draws it, and with the texts held back, and the two
// pictures must be the same.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor_frames.h"
#include "gl_pixels.h"
#include "q_text.h"

namespace {

// Labels under later handles: a text's centre handle sits 0.3 right of and
// above its first point, so each second widget's lands on the first's
// label, on its baseline (points keep to the 0.02 grid), where the
// descenders are; a dense row besides, each label running past the next
// widgets' handles; far apart, labels that can wait.
void labels_under_handles() {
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
    for (int k = 0; k < 12; k++) {
        QEditorWidget *w =
            added(k % 2 ? Q_ET_TEXT_BUTTON : Q_ET_ICON_BUTTON, -0.8f + 0.14f * float(k), -0.3f);
        std::snprintf(w->name, sizeof w->name, "w%d", k);
    }
}

constexpr uint kIconTypes[] = {Q_ET_ICON_BUTTON,   Q_ET_ICON_TOGGLE,  Q_ET_ICON_POPUP,
                               Q_ET_SLIDER_RADIAL, Q_ET_WHEEL_RADIAL, Q_ET_SELECT_RADIAL};

// A preview text larger than the label and of another colour: the label,
// drawn over everything after the previews, would hide its order.
QEditorWidget *styled(QEditorWidget *w, const char *name, int k) {
    std::snprintf(w->name, sizeof w->name, "%s%d", name, k);
    w->data.text.size = 0.012f;
    const float orange[4] = {1, 0.7f, 0.2f, 1};
    std::memcpy(w->data.text.color, orange, sizeof orange);
    return w;
}

// Preview texts under later previews' icons: a wide line with an icon of
// each kind on it; a line with a large icon below it whose edge only
// reaches it (the icon widgets' triangle by its top corner, the radial
// widgets' rings by their top); a button centred on its point (its text
// reaches left) under an icon; a field's text under an icon; far-apart
// icons besides, which the texts can wait for.
void previews_over_texts() {
    for (int k = 0; k < 6; k++) {
        const float x = -0.8f + 0.28f * float(k);
        styled(added(Q_ET_TEXT_LINE_DRAW, x, 0.5f), "ggggggggggg ", k)->data.text.center =
            k % 2 ? 0.5f : 0;
        added(kIconTypes[k], x + 0.04f, 0.5f);
        // Near the view's axis, where the box's depth widens it least.
        styled(added(Q_ET_TEXT_LINE_DRAW, x, 0.04f), "ggggggggggg ", k);
        const bool ring = k >= 3;
        QEditorWidget *below =
            added(kIconTypes[k], x + (ring ? 0.06f : 0.12f), ring ? -0.08f : -0.06f);
        if (below->type == Q_ET_SELECT_RADIAL)
            below->data.options.scale = 0.3f;
        else
            below->data.icon.scale = 0.3f;
        styled(added(Q_ET_TEXT_BUTTON, x + 0.1f, 0.3f), "button ", k)->data.text.center = 1;
        added(kIconTypes[(k + 1) % 6], x + 0.04f, 0.3f);
        styled(added(k % 2 ? Q_ET_TEXT_INT_EDIT : Q_ET_TEXT_LINE_EDIT, x, -0.3f), "field ", k);
        added(kIconTypes[(k + 2) % 6], x + 0.06f, -0.3f);
        added(kIconTypes[(k + 3) % 6], x + 0.1f, -0.5f);
    }
}

// As bench/layout_editor/editor_bench_layout writes it.
void benchmark_layout() {
    const uint types[] = {Q_ET_TEXT_LINE_DRAW,    Q_ET_TEXT_LINE_EDIT,   Q_ET_TEXT_BUTTON,
                          Q_ET_ICON_BUTTON,       Q_ET_ICON_TOGGLE,      Q_ET_SLIDER_RADIAL,
                          Q_ET_WHEEL_RADIAL,      Q_ET_TEXT_INT_EDIT,    Q_ET_SELECT_RADIAL,
                          Q_ET_BACKGROUND_SQUARE, Q_ET_BACKGROUND_SHAPE, Q_ET_TEXT_DOUBLE_EDIT};
    for (int i = 0; i < 256; i++)
        added(types[i % 12], -0.95f + 1.9f * float(i % 16) / 16.0f,
              0.6f - 1.0f * float((i / 16) % 16) / 16.0f);
}

// Every type twice within a few grid steps of one point.
void pile_of_every_type() {
    for (uint i = 0; i < 2 * Q_ET_COUNT; i++) {
        QEditorWidget *w =
            added(i % Q_ET_COUNT, -0.1f + 0.02f * float(i % 5), 0.02f * float(i % 3));
        if (q_editor_type_has_text_properties(w->type)) styled(w, "pile ", int(i));
    }
}

// More fields than the renderer's line pool holds (512 lines): it sends
// its lines in the middle of the pass, under texts still held.
void fields_past_the_line_pool() {
    for (int i = 0; i < 600; i++) {
        styled(added(Q_ET_TEXT_LINE_EDIT, -0.9f + 0.06f * float(i % 30),
                     0.55f - 0.05f * float(i / 30)),
               "gjpq", i);
    }
}

struct Layout {
    const char *name;
    void (*build)();
    bool merges;  // holding makes fewer text draws
};
void PrintTo(const Layout &layout, std::ostream *out) { *out << layout.name; }

class CanvasOrder : public EditorFrames, public ::testing::WithParamInterface<Layout> {
protected:
    void TearDown() override {
        q_editor_canvas_texts_in_order(false);
        EditorFrames::TearDown();
    }

    // One draw pass of the action function, read back before any swap.
    static GlPixels drawn(bool in_order, uint64_t *text_draws = nullptr) {
        q_editor_canvas_texts_in_order(in_order);
        HInputState *input = hatch_get_input_state();
        input->frame_number++;
        input->mode = HAM_DRAW;
        input->delta_time = 0;  // the pointer lights stay as they are
        glClearColor(0.1f, 0.1f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Every fragment passes the depth test (which the backgrounds turn
        // on), so every overlap of a text and an icon shows their order.
        glDepthFunc(GL_ALWAYS);
        const uint64_t before = q_text_draw_calls();
        q_editor_action(input, nullptr);
        glDepthFunc(GL_LESS);
        if (text_draws != nullptr) *text_draws = q_text_draw_calls() - before;
        return GlPixels(0, 0, kWidth, kHeight);
    }
};

TEST_P(CanvasOrder, HeldTextsDrawWhatTextsInCallOrderDraw) {
    GetParam().build();
    Frames(2);
    uint64_t in_order_draws = 0, held_draws = 0;
    const GlPixels in_order = drawn(true, &in_order_draws), held = drawn(false, &held_draws);
    const PixelDifference d = pixel_difference(in_order, held);
    EXPECT_GT(d.covered, kWidth * kHeight / 20);  // not a blank picture
    EXPECT_EQ(d.pixels, 0) << "largest step " << d.largest;
    if (GetParam().merges)
        EXPECT_LT(held_draws, in_order_draws);
    else
        EXPECT_LE(held_draws, in_order_draws);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, CanvasOrder,
    ::testing::Values(Layout{"LabelsUnderHandles", labels_under_handles, true},
                      Layout{"PreviewsOverTexts", previews_over_texts, true},
                      Layout{"Benchmark", benchmark_layout, true},
                      Layout{"PileOfEveryType", pile_of_every_type, false},
                      Layout{"FieldsPastTheLinePool", fields_past_the_line_pool, true}),
    [](const ::testing::TestParamInfo<Layout> &info) { return std::string(info.param.name); });

class CanvasLines : public EditorFrames {};

// A field's line is white at alpha 0.3 whichever preview is drawn last (an
// icon's draw leaves blending off), on either order of the texts.
TEST_F(CanvasLines, AFieldsLineBlendsTheSameWhateverPreviewComesLast) {
    const float y = 0.3f;
    QEditorWidget *field = added(Q_ET_TEXT_LINE_EDIT, -0.6f, y);
    std::strcpy(field->name, "f");
    field->pos[2] = 0.4f;
    const uint last_types[2] = {Q_ET_TEXT_LINE_DRAW, Q_ET_ICON_BUTTON};
    GlPixels pictures[2][2];
    for (int last = 0; last < 2; last++) {
        added(last_types[last], 0.7f, -0.4f);
        Frames(2);
        for (int held = 0; held < 2; held++) {
            q_editor_canvas_texts_in_order(held == 0);
            HInputState *input = hatch_get_input_state();
            input->frame_number++;
            input->mode = HAM_DRAW;
            input->delta_time = 0;
            q_editor_action(input, nullptr);
            pictures[last][held] = GlPixels(0, 0, kWidth, kHeight);
        }
        q_editor_widget_delete(1);
    }
    q_editor_canvas_texts_in_order(false);
    // The line's middle, clear of its text, its handles and the panel, a
    // few rows either side (pointer space is one to one with the canvas).
    const int row = int(kHeight / 2 + y * kWidth / 2);
    const int from = int((1 - 0.5f) * kWidth / 2), to = int((1 - 0.2f) * kWidth / 2);
    const int x = (from + to) / 2;
    int brightest = 0;
    for (int py = row - 3; py <= row + 3; py++)
        brightest = std::max(brightest, int(pictures[0][0].at(x, py).r));
    EXPECT_GT(brightest, pictures[0][0].at(x, row + 20).r + 10) << "the line is drawn";
    for (int last = 0; last < 2; last++)
        for (int held = 0; held < 2; held++) {
            int differing = 0;
            for (int py = row - 3; py <= row + 3; py++)
                for (int px = from; px <= to; px++) {
                    const PixelRgba p = pictures[0][0].at(px, py),
                                    q = pictures[last][held].at(px, py);
                    differing += p.r != q.r || p.g != q.g || p.b != q.b;
                }
            EXPECT_EQ(differing, 0) << "last widget type " << last_types[last] << ", texts "
                                    << (held ? "held" : "in order");
        }
}

}  // namespace
