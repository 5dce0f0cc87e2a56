// manipulator_demo worked with a controller, fullscreen on a private Xvfb:
// with POS XYZ picked from the menu (by the mouse: the select radial answers
// pointers only), the stick and Face B put the focus on the arrow ahead of
// the point, and holding Face A while leaning the stick moves the point and
// its arrows on screen the way the stick leans; letting go leaves it there.
#include "demo_run.h"
#include "gamepad_fifo.h"

#include <algorithm>

namespace {

constexpr int kPosXyz = 1;  // of the 13 modes, clockwise from the top of the select radial

// Where the handles are: the mean column and row of the bright pixels in
// the middle of the screen, above the menu (the grid is faint; the
// navigation arrow is only drawn while the stick leans).
struct Centre {
    double x = 0, y = 0;
    long pixels = 0;
};
Centre handles_centre(const WindowImage &image) {
    Centre c;
    const auto [x0, y0] = image.pixel_of(-0.35f, 0.3f);
    const auto [x1, y1] = image.pixel_of(0.35f, -0.3f);
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            const uint8_t *p = image.at(x, y);
            if (std::max({p[0], p[1], p[2]}) < 90) continue;
            c.x += x;
            c.y += y;
            c.pixels++;
        }
    if (c.pixels > 0) {
        c.x /= double(c.pixels);
        c.y /= double(c.pixels);
    }
    return c;
}

// Pixels of a lit arrow's colour (red, green or blue, lit and shaded) there:
// the arrows are grey unless a pointer or a user's focus is on them.
int lit_arrow_pixels(const WindowImage &image) {
    int n = 0;
    const auto [x0, y0] = image.pixel_of(-0.35f, 0.3f);
    const auto [x1, y1] = image.pixel_of(0.35f, -0.3f);
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            const uint8_t *p = image.at(x, y);
            const int high = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
            n += high > 120 && low < high / 3;
        }
    return n;
}

class GamepadManipulatorDemo : public DemoRun {
protected:
    void SetUp() override {
        ASSERT_TRUE(pad_.make(program_, GAMEPAD_PATH));
        Start();
    }
    void shot(const WindowImage &image, const char *name) { e2e_shot_save(image, name); }

    GamepadFifo pad_;
};

TEST_F(GamepadManipulatorDemo, HoldingFaceAOnAnArrowOfThePointTheStickMovesIt) {
    choose(kPosXyz);
    to(0.95f, 0.38f);  // the mouse out of the way: handles rise toward a pointer
    settle(300);
    ASSERT_GE(pad_.plug_in(program_), 0) << program_.output();
    EXPECT_LT(lit_arrow_pixels(program_.capture()), 5);

    // A slight lean to the right aims just beside the point: the arrow there.
    ASSERT_TRUE(pad_.stick_reading(0.2f, 0));
    settle(400);
    shot(program_.capture(), "gamepad_demo_aim.png");
    ASSERT_TRUE(pad_.tap(BTN_EAST));
    ASSERT_TRUE(pad_.stick(0, 0));
    settle(400);
    const WindowImage before = program_.capture();
    shot(before, "gamepad_demo_focused.png");
    const Centre start = handles_centre(before);
    ASSERT_GT(start.pixels, 50) << "no handles in the middle of the screen";
    EXPECT_GT(lit_arrow_pixels(before), 20) << "Face B put the focus on no arrow";

    // Face A held while the stick leans: the point goes the way it leans.
    auto drag = [&](float x, const char *name) {
        EXPECT_TRUE(pad_.button(BTN_SOUTH, true));
        settle(300);
        EXPECT_TRUE(pad_.stick_reading(x, 0));
        settle(600);
        EXPECT_TRUE(pad_.stick(0, 0));
        settle(300);
        EXPECT_TRUE(pad_.button(BTN_SOUTH, false));
        settle(400);
        const WindowImage image = program_.capture();
        shot(image, name);
        return handles_centre(image);
    };
    const Centre right = drag(0.5f, "gamepad_demo_right.png");
    EXPECT_GT(right.x - start.x, 20)
        << "from " << start.x << ", " << start.y << " to " << right.x << ", " << right.y;
    const Centre left = drag(-0.5f, "gamepad_demo_left.png");
    EXPECT_LT(left.x - right.x, -20)
        << "from " << right.x << ", " << right.y << " to " << left.x << ", " << left.y;

    // Face A let go, the stick moves nothing (the scene turns a little meanwhile).
    ASSERT_TRUE(pad_.stick_reading(0.5f, 0));
    settle(600);
    ASSERT_TRUE(pad_.stick(0, 0));
    settle(400);
    const Centre after = handles_centre(program_.capture());
    EXPECT_LT(after.x, left.x + (right.x - start.x) / 4);
    EXPECT_TRUE(program_.running());
}

}  // namespace
