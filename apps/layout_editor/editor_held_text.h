// Text held back inside a draw run. A pass that alternates icons and text
// holds its text and draws it later, together, so that the icons come in a
// run and text lines of one colour go out as one draw. Before anything is
// drawn over a screen box that meets a held text, the held texts go first,
// so every pair that could overlap keeps the order it was called in; pairs
// that cannot overlap show the same pixels in either order.
#pragma once

#include "quiver.h"

// A part of the screen in pointer space units (2 across the window).
struct QEditorScreenBox {
    float x0, y0, x1, y1;
    // A box with a NaN in it meets everything.
    bool meets(const QEditorScreenBox &o) const {
        return !(x0 > o.x1 || o.x0 > x1 || y0 > o.y1 || o.y0 > y1);
    }
};

constexpr QEditorScreenBox Q_EDITOR_EVERYWHERE = {-1e30f, -1e30f, 1e30f, 1e30f};

// Where anything inside the box lo..hi of the current matrix's space can
// draw, a margin of more than a pixel around it; everywhere when a corner
// is behind the eye or not a number.
QEditorScreenBox q_editor_screen_box(const float *lo, const float *hi);
// Where quiver_text_line_draw at (x, y) with size and spacing can draw
// text under the current matrix (everywhere for a negative spacing).
QEditorScreenBox q_editor_text_box(float x, float y, float size, float spacing, const char *text);

// Up to 128 held texts, each a widget index that draw(index) draws. The
// held ones go first when one more is held beyond that, at the end, and
// before any line flush of the renderer's (its lines were called earlier).
class QEditorHeldText {
public:
    typedef void (*Draw)(uint index);
    // Inside a draw run, at the matrix the texts are drawn under.
    void begin(Draw draw);
    // What is held is drawn; the line flush is the draw queue's again.
    void end();
    // Whether something drawn over box could cover a held text.
    bool meets(const QEditorScreenBox &box) const;
    // Before drawing over box: the held texts first where they meet it.
    void before(const QEditorScreenBox &box) {
        if (meets(box)) flush();
    }
    // Drawn at once while the texts are drawn in call order.
    void hold(uint index, const QEditorScreenBox &box);
    // Draws what is held, in the order it was held.
    void flush();

private:
    static constexpr uint kCapacity = 128;
    uint index_[kCapacity];
    QEditorScreenBox box_[kCapacity];
    uint count_ = 0;
    Draw draw_ = nullptr;
};

// Every text drawn in call order, as the reference path (QUIVER_DRAW=
// reference) draws them; otherwise held where it cannot meet what follows.
bool q_editor_texts_in_order(void);
