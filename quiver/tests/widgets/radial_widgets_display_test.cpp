// Radial widgets drawn into a real window and read back: the colour wheel's
// disc is added onto what is behind it (its black centre leaves the
// background as it was, its rim adds the hue), with the depth test on again
// after it; an open slider draws its knob and rings of marks around the
// press point, and nothing once it has faded.
#include "quiver.h"

#include "q_radial.h"
#include "q_text_edit.h"
#include "widget_gl.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr float kGrey = 0.25f;  // the clear colour
constexpr float kSize = 0.5f;

class RadialGl : public WidgetGl {
protected:
    void SetUp() override {
        WidgetGl::SetUp();
        q_wheel_radial_reset();
        q_slider_radial_reset();
        quiver_text_edit_init();
    }
    void TearDown() override {
        q_text_edit_end(0);  // the slider's press began its number entry
        WidgetGl::TearDown();
    }
    // One frame of all three passes, the draw pass into a cleared frame.
    template <typename Body>
    GlPixels Frame(Body body) {
        input_.frame_number++;
        input_.mode = HAM_EVENT;
        body();
        input_.mode = HAM_DRAW;
        input_.draw_id = 0;
        glClearColor(kGrey, kGrey, kGrey, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        body();
        GlPixels pixels(0, 0, kWidth, kHeight);
        input_.mode = HAM_MAIN;
        body();
        pointers_[0].last_button[0] = pointers_[0].button[0];
        return pixels;
    }
    void Mouse(float x, float y, bool down) {
        HPointer &p = pointers_[0];
        p.pointer_x = x, p.pointer_y = y;
        if (down && !p.button[0]) p.click_pointer_x[0] = x, p.click_pointer_y[0] = y;
        p.button[0] = down;
    }
    static PixelRgba At(const GlPixels &pixels, float x, float y) {
        return pixels.at(int((x + 1) / 2 * kWidth), int(kHeight / 2 + y * kWidth / 2));
    }
    static void ExpectNear(PixelRgba p, int r, int g, int b, const char *where) {
        EXPECT_LT(std::abs(p.r - r), 30) << where << " r " << int(p.r);
        EXPECT_LT(std::abs(p.g - g), 30) << where << " g " << int(p.g);
        EXPECT_LT(std::abs(p.b - b), 30) << where << " b " << int(p.b);
    }
};

TEST_F(RadialGl, TheWheelsDiscIsAddedOntoTheBackground) {
    int id = 0;
    float color[3] = {1, 0, 0};  // red: the disc opens below the press point
    auto wheel = [&] {
        quiver_widget_wheel_radial(&input_, &id, color, 0, 0.1f, 0.05f, kSize, 1);
        if (input_.mode == HAM_DRAW) {
            EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        }
    };
    Mouse(0, 0.1f, false);
    Frame(wheel);
    Mouse(0, 0.1f, true);
    GlPixels pixels;
    for (int i = 0; i < 30; i++) pixels = Frame(wheel);  // fully open
    const int grey = int(kGrey * 255 + 0.5f);
    const float cx = 0, cy = 0.1f - kSize / 2;
    // Four fifths of the way to the rim: 0.8 of the hue on the grey.
    ExpectNear(At(pixels, cx, cy), grey, grey, grey, "centre");
    ExpectNear(At(pixels, cx, cy - 0.2f), grey, std::min(255, grey + 204),
               std::min(255, grey + 204), "below: cyan");
    ExpectNear(At(pixels, cx + 0.2f, cy), grey + 102, std::min(255, grey + 204), grey,
               "right: yellow-green");
    ExpectNear(At(pixels, cx, cy + 0.5f), grey, grey, grey, "outside");
}

TEST_F(RadialGl, AnOpenSliderDrawsItsRingsAroundThePressPointUntilItFades) {
    int id = 0;
    float value = 0.5f;
    auto slider = [&] {
        quiver_widget_slider_radial(&input_, &id, &value, -0.3f, 0, 0.05f, kSize, 0, 1, 1, nullptr);
    };
    auto lit = [](const GlPixels &p, float x0, float x1) {
        int n = 0;
        for (int x = int((x0 + 1) / 2 * kWidth); x < int((x1 + 1) / 2 * kWidth); x++)
            for (int y = kHeight / 2 - 120; y < kHeight / 2 + 120; y++) {
                const PixelRgba c = p.at(x, y);
                n += std::abs(c.r - 64) + std::abs(c.g - 64) + std::abs(c.b - 64) > 60;
            }
        return n;
    };
    Mouse(-0.3f, 0, false);
    GlPixels closed = Frame(slider);
    Mouse(-0.3f, 0, true);
    GlPixels open;
    for (int i = 0; i < 30; i++) open = Frame(slider);
    // The rings reach 0.25 around the press point; the icon grows to half
    // the ring's size while open.
    const int icon = lit(closed, -0.6f, 0.0f);
    EXPECT_LT(icon, 400);
    EXPECT_EQ(lit(closed, -0.6f, -0.45f), 0);
    EXPECT_GT(lit(open, -0.6f, 0.0f), 10 * icon);
    EXPECT_GT(lit(open, -0.6f, -0.45f), 25);  // the marks at nine o'clock
    Mouse(-0.1f, 0, true);                    // a drag, then the release closes it
    Frame(slider);
    Mouse(-0.1f, 0, false);
    GlPixels faded;
    for (int i = 0; i < 30; i++) faded = Frame(slider);
    EXPECT_LT(lit(faded, -0.6f, 0.0f), 400);
    EXPECT_EQ(lit(faded, -0.6f, -0.45f), 0);
}

}  // namespace
