// The gallery's radial sliders worked with a controller: Face B puts the
// focus on a slider, holding Face A opens its ring at the focus, the stick
// sets the value by its angle (snapping to the marks) with the knob where the
// stick points, and letting go of Face A closes the ring on the value set.
#include "gamepad_gallery.h"

namespace {

constexpr float kX = 0.5f, kY = 0.05f;  // slider 2
constexpr float kRing = 0.6f;

class GamepadSlider : public GamepadGallery {
protected:
    // Blue pixels (the snapped mark's highlight, lit and shaded) within 0.06
    // of a point: where the knob stands on a mark.
    static int lit_mark(const WindowImage &image, float x, float y) {
        const auto [x0, y0] = image.pixel_of(x - 0.06f, y + 0.06f);
        const auto [x1, y1] = image.pixel_of(x + 0.06f, y - 0.06f);
        int n = 0;
        for (int py = y0; py < y1; py++)
            for (int px = x0; px < x1; px++) {
                const uint8_t *p = image.at(px, py);
                n += p[2] > 120 && p[0] < p[2] / 2 && p[1] < p[2];
            }
        return n;
    }
};

TEST_F(GamepadSlider, FaceAOpensTheFocusedSliderAndItsValueFollowsTheStick) {
    Start("Slider");
    settle(1500);  // the sliders appear over the first second
    // Right of the centre the aim (0.4, 0) is nearest to slider 2; slider 1
    // at x 0 is not ahead.
    ASSERT_TRUE(pad_.stick(1, 0));
    settle(300);
    ASSERT_TRUE(pad_.tap(BTN_EAST));
    ASSERT_TRUE(pad_.stick(0, 0));
    settle(200);
    ASSERT_TRUE(pad_.button(BTN_SOUTH, true));
    Expect("slider 2 open");

    // 0.4 of the ring's size from its centre lies the ring of twelve marks:
    // three o'clock is 3/12, six o'clock 6/12, nine o'clock 9/12.
    struct Lean {
        float x, y;
        const char *value;
    };
    const Lean leans[] = {{0.4f, 0, "0.25"}, {0, -0.4f, "0.5"}, {-0.4f, 0, "0.75"}};
    for (const Lean &lean : leans) {
        ASSERT_TRUE(pad_.stick_reading(lean.x, lean.y));
        Expect(std::string("slider 2 value ") + lean.value);
        const float at_x = kX + lean.x * kRing, at_y = kY + lean.y * kRing;
        const bool shown = program_.wait_image(
            [&](const WindowImage &image) { return lit_mark(image, at_x, at_y) > 30; });
        const WindowImage shot = program_.capture();
        save(shot, (std::string("gamepad_slider_") + lean.value + ".png").c_str());
        ASSERT_TRUE(shown) << "no lit mark at " << at_x << ", " << at_y << " for " << lean.value;
        for (const Lean &other : leans)
            if (&other != &lean)
                EXPECT_LT(lit_mark(shot, kX + other.x * kRing, kY + other.y * kRing), 10)
                    << "a mark lit at " << other.value << " for " << lean.value;
    }
    ASSERT_TRUE(pad_.stick(0, 0));  // back inside the dead zone: back at the start value
    Expect("slider 2 value 0.9");
    ASSERT_TRUE(pad_.stick_reading(-0.4f, 0));
    Expect("slider 2 value 0.75\nslider 2 value 0.9\nslider 2 value 0.75");

    ASSERT_TRUE(pad_.button(BTN_SOUTH, false));
    Expect("slider 2 closed");
    ASSERT_TRUE(pad_.stick_reading(0.4f, 0));  // a closed ring follows nothing
    settle(500);
    EXPECT_EQ(Reports({"slider "}),
              "slider 2 open\nslider 2 value 0.25\nslider 2 value 0.5\nslider 2 value 0.75\n"
              "slider 2 value 0.9\nslider 2 value 0.75\nslider 2 closed\n");
}

}  // namespace
