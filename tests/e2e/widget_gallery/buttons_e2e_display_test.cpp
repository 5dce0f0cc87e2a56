// The gallery's Buttons page under real X input: a button under the pointer
// turns to its active colour, a click on it is reported once, a press on it
// released elsewhere is not, and a click on a line of the list reports that
// line.
#include "gallery_page.h"

namespace {

constexpr float kAspect = GalleryPage::kAspect;
constexpr float kTop = kAspect - 0.3f;    // the row of three buttons' baseline
constexpr float kLetter = 0.016f * 1.5f;  // their letter size

class GalleryButtons : public GalleryPage {
protected:
    void SetUp() override { Open("Buttons"); }
    // Pixels of the active colour (1, 0.85, 0.2) over the centred button's label.
    static int lit(const WindowImage &image) {
        return count(image, -0.09f, kTop - 0.01f, 0.09f, kTop + 0.03f, 255, 217, 51, 40);
    }
};

TEST_F(GalleryButtons, ClickingAButtonReportsItOnceAndLightsItWhileHovered) {
    MoveTo(0.7f, -0.5f);
    const WindowImage away = program_.capture();
    program_.move_to_pointer(0.0f, kTop + kLetter * 0.4f);
    ASSERT_TRUE(program_.wait_image([](const WindowImage &image) { return lit(image) > 30; }))
        << "hovered label not in the active colour";
    const WindowImage hovered = program_.capture();
    save(hovered, "button_hovered.png");
    EXPECT_LT(lit(away), 5);

    Click(0.0f, kTop + kLetter * 0.4f);
    ASSERT_TRUE(program_.wait_output("button Centred\n")) << program_.output();
    ASSERT_TRUE(program_.wait_frames());
    const std::string out = program_.output();
    EXPECT_EQ(out.find("button Centred"), out.rfind("button Centred"));  // once

    // Pressed on "Left", released far from it: nothing.
    MoveTo(-0.55f, kTop + kLetter * 0.4f);
    Input("+b1");
    MoveTo(-0.55f, kTop - 0.3f);
    Input("-b1");
    EXPECT_EQ(program_.output().find("button Left"), std::string::npos);
}

TEST_F(GalleryButtons, ClickingALineOfTheListReportsItsIndex) {
    // The list's lines stand 2.2 letter sizes apart from y top - 0.25 down.
    const float second = kTop - 0.25f - kLetter * 2.2f;
    Click(-0.57f, second + kLetter * 0.4f);
    ASSERT_TRUE(program_.wait_output("list 1 Open\n")) << program_.output();
}

}  // namespace
