// The widget gallery worked with a controller: gamepad.so in its working
// directory plays packets the test writes into a FIFO, under a private Xvfb.
// On the Navigation page the arrow leans with the stick and starts from
// wherever Face B last put the focus, and Face A presses what has the focus;
// on the Buttons page the same user reaches a button no pointer touched.
#include "gallery_page.h"
#include "gamepad_fifo.h"

#include <sstream>

namespace {

class GamepadGallery : public GalleryPage {
protected:
    void Start(const std::string &page) {
        ASSERT_TRUE(pad_.make(program_, GAMEPAD_PATH));
        Open(page);
        program_.move_to_pointer(-0.9f, -0.6f);  // the mouse out of the way
        pause(300);
        user_ = pad_.plug_in(program_);
        ASSERT_GE(user_, 0) << program_.output();
    }
    // Waits for a report line of the page.
    void Expect(const std::string &line) {
        ASSERT_TRUE(program_.wait_output(line + "\n")) << "no \"" << line << "\"\n"
                                                       << program_.output();
    }
    // The page's report lines that start with one of the words, in order.
    std::string Reports(std::initializer_list<const char *> starts) const {
        std::istringstream lines(program_.output());
        std::string out;
        for (std::string line; std::getline(lines, line);)
            for (const char *start : starts)
                if (line.rfind(start, 0) == 0) out += line + "\n";
        return out;
    }
    std::string focus_line(const char *name) const {
        return "nav focus user " + std::to_string(user_) + " " + name;
    }

    // Pixels of the arrow's light grey dots in a box of pointer space.
    static int arrow(const WindowImage &image, float x0, float y0, float x1, float y1) {
        return count(image, x0, y0, x1, y1, 140, 140, 140, 60) -
               count(image, x0, y0, x1, y1, 204, 204, 204, 3);  // not a label's grey
    }
    // From the focus at the centre: right along y 0, up along x 0.
    static int arrow_right(const WindowImage &image) {
        return arrow(image, 0.03f, -0.03f, 0.3f, 0.03f);
    }
    static int arrow_up(const WindowImage &image) {
        return arrow(image, -0.03f, 0.03f, 0.03f, 0.3f);
    }
    // From "eleven" (0.2, -0.05) downwards.
    static int arrow_down_from_eleven(const WindowImage &image) {
        return arrow(image, 0.17f, -0.35f, 0.23f, -0.12f);
    }

    GamepadFifo pad_;
    int user_ = -1;
};

TEST_F(GamepadGallery, TheArrowLeansWithTheStickFaceBMovesTheFocusAndFaceAPresses) {
    Start("Navigation");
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

}  // namespace
