// The widget gallery worked with a controller: gamepad.so in its working
// directory plays packets the test writes into a FIFO, under a private Xvfb.
// On the Navigation page the arrow leans with the stick and starts from
// wherever Face B last put the focus, and Face A presses what has the focus;
// on the Buttons page the same user reaches a button no pointer touched.
// Unplugged while leaning, the controller's arrow goes with its axes.
#include "gamepad_gallery.h"

namespace {

TEST_F(GamepadGallery, TheArrowLeansWithTheStickFaceBMovesTheFocusAndFaceAPresses) {
    Start("Navigation");
    // From "eleven" (0.2, -0.05) downwards.
    auto arrow_down_from_eleven = [](const WindowImage &image) {
        return arrow(image, 0.17f, -0.35f, 0.23f, -0.12f);
    };
    const WindowImage rest = program_.capture();
    const int rest_right = arrow_right(rest), rest_up = arrow_up(rest),
              rest_down = arrow_down_from_eleven(rest);

    // The focus starts at the centre, on nothing.
    ASSERT_TRUE(pad_.stick(1, 0));
    ASSERT_TRUE(program_.wait_image([&](const WindowImage &image) {
        return arrow_right(image) > rest_right + 20;
    })) << "no arrow to the right while the stick leans right";
    WindowImage shot = program_.capture();
    save(shot, "gamepad_navigation_right.png");
    EXPECT_LE(arrow_up(shot), rest_up + 5);

    ASSERT_TRUE(pad_.stick(0, 1));
    ASSERT_TRUE(program_.wait_image([&](const WindowImage &image) {
        return arrow_up(image) > rest_up + 20 && arrow_right(image) <= rest_right + 5;
    })) << "the arrow did not turn up with the stick";
    save(program_.capture(), "gamepad_navigation_up.png");

    // Full right aims at (0.4, 0), as near to "twelve" as to "eleven"; 0.8
    // of the travel (0.76 past the dead zone) aims at 0.31, nearest to
    // "eleven" (0.2, -0.05), button 10.
    ASSERT_TRUE(pad_.stick(0.8f, 0));
    ASSERT_TRUE(program_.wait_image(
        [&](const WindowImage &image) { return arrow_right(image) > rest_right + 20; }));
    ASSERT_TRUE(pad_.tap(BTN_EAST));
    Expect(focus_line("eleven"));
    ASSERT_TRUE(pad_.stick(0, 0));
    ASSERT_TRUE(pad_.tap(BTN_SOUTH));
    Expect("nav button 10");

    // The arrow now starts from "eleven"; straight down only the toggle is ahead.
    ASSERT_TRUE(pad_.stick(0, -1));
    ASSERT_TRUE(program_.wait_image([&](const WindowImage &image) {
        return arrow_down_from_eleven(image) > rest_down + 20 && arrow_up(image) <= rest_up + 5;
    })) << "no arrow down from the focused button";
    save(program_.capture(), "gamepad_navigation_from_eleven.png");
    ASSERT_TRUE(pad_.tap(BTN_EAST));
    Expect(focus_line("toggle"));
    ASSERT_TRUE(pad_.stick(0, 0));
    ASSERT_TRUE(pad_.tap(BTN_SOUTH));
    Expect("nav toggle on");

    // Each press once, only the controller's focus moved, nothing else pressed.
    EXPECT_EQ(Reports({"nav "}), focus_line("eleven") + "\nnav button 10\n" + focus_line("toggle") +
                                     "\nnav toggle on\n");
}

TEST_F(GamepadGallery, OnTheButtonsPageFaceAPressesTheButtonTheFocusWasMovedTo) {
    Start("Buttons");
    const int rest_up = arrow_up(program_.capture());
    ASSERT_TRUE(pad_.tap(BTN_SOUTH));  // the focus is on nothing yet: presses nothing
    // Straight up from the centre aims at (0, 0.4): "Centred".
    ASSERT_TRUE(pad_.stick(0, 1));
    ASSERT_TRUE(program_.wait_image([&](const WindowImage &image) {
        return arrow_up(image) > rest_up + 20;
    })) << "no arrow on the Buttons page";
    save(program_.capture(), "gamepad_buttons_up.png");
    ASSERT_TRUE(pad_.tap(BTN_EAST));
    ASSERT_TRUE(pad_.stick(0, 0));
    ASSERT_TRUE(pad_.tap(BTN_SOUTH));
    Expect("button Centred");
    ASSERT_TRUE(pad_.tap(BTN_SOUTH));
    ASSERT_TRUE(program_.wait_output("button Centred\nbutton Centred\n")) << program_.output();
    EXPECT_EQ(Reports({"button ", "list "}), "button Centred\nbutton Centred\n");
}

TEST_F(GamepadGallery, AControllerUnpluggedWhileLeaningTakesItsArrowAway) {
    Start("Navigation");
    const int rest_right = arrow_right(program_.capture());
    ASSERT_TRUE(pad_.stick(1, 0));
    ASSERT_TRUE(program_.wait_image([&](const WindowImage &image) {
        return arrow_right(image) > rest_right + 20;
    })) << "no arrow while the stick leans";
    pad_.unplug();
    Expect("Gamepad: Recorded controller (pad, user " + std::to_string(user_) +
           ") was unplugged (its writer closed the FIFO).");
    ASSERT_TRUE(program_.wait_image([&](const WindowImage &image) {
        return arrow_right(image) <= rest_right + 5;
    })) << "the arrow of a freed stick is still drawn";
    save(program_.capture(), "gamepad_navigation_unplugged.png");
    EXPECT_TRUE(program_.running());
}

}  // namespace
