#include "editor_held_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "editor_app.h"
#include "q_draw_queue.h"

namespace {

// Screen units added around every box: more than a pixel at any window
// width over 1000.
constexpr float kBoxMargin = 0.002f;
// A line's length (advances and spacing, the last glyph's right edge
// included) bounds its outlines on the right; glyphs start at their origin
// and reach from 0.33 below the baseline to 1.28 above it.
constexpr float kGlyphRight = 0.1f, kGlyphBelow = 0.4f, kGlyphAbove = 1.35f;

bool in_order = [] {
    const char *path = std::getenv("QUIVER_DRAW");
    return path != nullptr && std::strcmp(path, "reference") == 0;
}();

QEditorHeldText *g_holding = nullptr;

// The renderer's line flush sends the draw queue first; held texts were
// called before the lines it draws, so they go before them too.
void held_then_queue() {
    if (g_holding != nullptr) g_holding->flush();
    q_draw_queue_flush();
}

}  // namespace

QEditorScreenBox q_editor_screen_box(const float *lo, const float *hi) {
    OMatrix *matrix = o_matrix_get();
    QEditorScreenBox box = {1e30f, 1e30f, -1e30f, -1e30f};
    for (int c = 0; c < 8; c++) {
        const float at[3] = {c & 1 ? hi[0] : lo[0], c & 2 ? hi[1] : lo[1], c & 4 ? hi[2] : lo[2]};
        float screen[2];
        // Behind the eye the projection says nothing: the box is everything.
        if (!(o_matrix_screen_position(matrix, at, screen) < 0)) return Q_EDITOR_EVERYWHERE;
        if (!std::isfinite(screen[0]) || !std::isfinite(screen[1])) return Q_EDITOR_EVERYWHERE;
        box = {std::min(box.x0, screen[0]), std::min(box.y0, screen[1]),
               std::max(box.x1, screen[0]), std::max(box.y1, screen[1])};
    }
    return {box.x0 - kBoxMargin, box.y0 - kBoxMargin, box.x1 + kBoxMargin, box.y1 + kBoxMargin};
}

QEditorScreenBox q_editor_text_box(float x, float y, float size, float spacing, const char *text) {
    if (!(spacing >= 0)) return Q_EDITOR_EVERYWHERE;  // glyphs could step back past the origin
    const float right = quiver_text_line_length(1, spacing, text, ~0u) + kGlyphRight;
    const float xs[2] = {x, x + size * right},
                ys[2] = {y - size * kGlyphBelow, y + size * kGlyphAbove};
    const float lo[3] = {std::min(xs[0], xs[1]), std::min(ys[0], ys[1]), 0};
    const float hi[3] = {std::max(xs[0], xs[1]), std::max(ys[0], ys[1]), 0};
    return q_editor_screen_box(lo, hi);
}

void QEditorHeldText::begin(Draw draw) {
    draw_ = draw;
    count_ = 0;
    g_holding = this;
    o_draw_before_set(held_then_queue);
}

void QEditorHeldText::end() {
    flush();
    g_holding = nullptr;
    o_draw_before_set(q_draw_queue_flush);
}

bool QEditorHeldText::meets(const QEditorScreenBox &box) const {
    for (uint i = 0; i < count_; i++)
        if (box_[i].meets(box)) return true;
    return false;
}

void QEditorHeldText::hold(uint index, const QEditorScreenBox &box) {
    if (in_order) {
        draw_(index);
        return;
    }
    if (count_ == kCapacity) flush();
    index_[count_] = index;
    box_[count_] = box;
    count_++;
}

void QEditorHeldText::flush() {
    const uint count = count_;
    count_ = 0;  // a line flush inside a draw finds nothing held
    for (uint i = 0; i < count; i++) draw_(index_[i]);
}

bool q_editor_texts_in_order(void) { return in_order; }

void q_editor_canvas_texts_in_order(bool texts_in_order) { in_order = texts_in_order; }
