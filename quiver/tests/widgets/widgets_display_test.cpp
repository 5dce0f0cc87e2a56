// Widgets drawn into a real window and read back: the radial popup draws its
// items with the depth test off and leaves it on, lights the item under the
// pointer in its highlight colour and draws nothing once closed; an icon
// button halfway through its timer is drawn narrower and taller.
#include "quiver.h"

#include "widget_gl.h"
#include "q_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<bool> g_depth_while_glyph;
void glyph_seen(uint8_t, uint, const void *) {
    g_depth_while_glyph.push_back(glIsEnabled(GL_DEPTH_TEST) == GL_TRUE);
}

class WidgetsGl : public WidgetGl {
protected:
    // One frame: event pass, then the draw pass into a cleared frame, read back.
    template <typename Body>
    GlPixels Frame(Body body) {
        input_.frame_number++;
        input_.mode = HAM_EVENT;
        body();
        input_.mode = HAM_DRAW;
        input_.draw_id = 0;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        body();
        return GlPixels(0, 0, kWidth, kHeight);
    }
    // Pixels near the colour in columns x0..x1.
    static int Count(const GlPixels &pixels, int r, int g, int b, int x0 = 0, int x1 = kWidth - 1) {
        return pixels.count(x0, 0, x1, kHeight - 1, [&](PixelRgba p) {
            return std::abs(p.r - r) < 50 && std::abs(p.g - g) < 50 && std::abs(p.b - b) < 50;
        });
    }
    // The box of pixels brighter than the clear colour: x0, y0, x1, y1.
    static std::vector<int> Box(const GlPixels &pixels) {
        std::vector<int> box = {kWidth, kHeight, -1, -1};
        for (int y = 0; y < kHeight; y++)
            for (int x = 0; x < kWidth; x++) {
                const PixelRgba p = pixels.at(x, y);
                if (p.r + p.g + p.b < 40) continue;
                box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x),
                       std::max(box[3], y)};
            }
        return box;
    }
};

TEST_F(WidgetsGl, ThePopupDrawsItsItemsWithoutDepthAndLightsTheOnePointedAt) {
    const char *items[] = {"MMMM", "MMMM", "MMMM", "MMMM"};
    float time = 1;
    boolean open = TRUE;
    pointers_[0].pointer_x = 0.3f;  // item 1, to the right
    auto popup = [&] { quiver_popup_text(&input_, 0, 0, items, 4, &time, open, 0, 0, 1, 1, 0, 0); };
    glEnable(GL_DEPTH_TEST);
    g_depth_while_glyph.clear();
    q_text_draw_observer_set(glyph_seen);
    GlPixels shown = Frame(popup);
    q_text_draw_observer_set(nullptr);
    ASSERT_EQ(g_depth_while_glyph.size(), 16u);  // four glyphs of four items
    EXPECT_EQ(std::count(g_depth_while_glyph.begin(), g_depth_while_glyph.end(), true), 0);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
    EXPECT_EQ(o_matrix_get(), &matrix_);
    // The item to the right in the highlight colour, no other.
    EXPECT_GT(Count(shown, 255, 0, 0, kWidth / 2 + 20, kWidth - 1), 20);
    EXPECT_EQ(Count(shown, 255, 0, 0, 0, kWidth / 2), 0);

    open = FALSE;
    time = 0.00005f;
    GlPixels closed = Frame(popup);
    EXPECT_EQ(Box(closed)[2], -1) << "a closed popup drew something";
}

TEST_F(WidgetsGl, AnIconHalfwayThroughItsTimerIsNarrowerAndTaller) {
    int id = 0;
    float timer = 1;
    pointers_[0].pointer_x = 0;
    pointers_[0].pointer_y = 0;
    auto icon = [&] { quiver_widget_icon_button(&input_, &id, 22, 0, 0, 0.3f, timer, nullptr); };
    const std::vector<int> full = Box(Frame(icon));
    timer = 0.5f;
    const std::vector<int> half = Box(Frame(icon));
    ASSERT_GE(full[2], 0);
    ASSERT_GE(half[2], 0);
    const float full_w = float(full[2] - full[0]), full_h = float(full[3] - full[1]);
    const float half_w = float(half[2] - half[0]), half_h = float(half[3] - half[1]);
    EXPECT_NEAR(half_w / full_w, 0.5f, 0.08f);
    EXPECT_NEAR(half_h / full_h, 1.5f, 0.12f);
}

}  // namespace
