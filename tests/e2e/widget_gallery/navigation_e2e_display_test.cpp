// The gallery's Navigation page under real X input, the keyboard standing in
// for a gamepad user: leaning the stick draws the arrow, Space moves the
// focus to the marked button and Return presses it.
#include "gallery_page.h"

namespace {

class GalleryNavigation : public GalleryPage {
protected:
    void SetUp() override { Open("Navigation"); }
    // Pixels of the arrow's light grey dots right of the focus (at the centre).
    static int arrow(const WindowImage &image) {
        return count(image, 0.03f, -0.03f, 0.3f, 0.03f, 140, 140, 140, 60);
    }
};

TEST_F(GalleryNavigation, TheStickMarksAButtonSpaceFocusesItAndReturnPressesIt) {
    MoveTo(-0.9f, -0.6f);  // the mouse out of the way
    const int at_rest = arrow(program_.capture());
    // The focus starts at the centre; leaning right aims 0.32 to the right,
    // nearest to "eleven" (x 0.2, y -0.05), button 10.
    program_.input("+Right");
    ASSERT_TRUE(program_.wait_image([&](const WindowImage &image) {
        return arrow(image) > at_rest + 20;
    })) << "no arrow while the stick leans";
    save(program_.capture(), "navigation_arrow.png");
    Input("+space -space");
    Input("-Right");
    Input("+Return -Return");
    ASSERT_TRUE(program_.wait_output("nav button 10\n")) << program_.output();
    EXPECT_EQ(program_.output().find("nav button 0"), std::string::npos);
}

}  // namespace
