// The gallery's Panels page as a user meets it: a press on a panel lights it
// brighter near the pointer than away from it, and scrolling while holding
// the placed shape grows it about the pointer. Real X input through XTest.
// With GALLERY_E2E_SHOTS set to a directory, the frames checked are saved
// there as PNG files for people to look at.
#include <gtest/gtest.h>

#include "gallery_e2e.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

class GalleryPanels : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gallery_start(server_, program_, "Panels"));
        // the panels unfold in about a second; wait until the card's right edge is in place
        ASSERT_TRUE(program_.wait_image(
            [&](const WindowImage &image) { return brightness(image, -0.45f, 0.2f) > 300; }));
    }

    // At least ms, and frames drawn after that (see E2eProgram::wait_animation).
    void settle(int ms) { EXPECT_TRUE(program_.wait_animation(ms)) << "no frames drawn"; }

    // Sum of R, G and B at a point of the window's pointer space.
    static int brightness(const WindowImage &image, float x, float y) {
        auto [px, py] = image.pixel_of(x, y);
        const uint8_t *p = image.at(px, py);
        return p[0] + p[1] + p[2];
    }

    PrivateXServer server_;
    E2eProgram program_{WIDGET_GALLERY_PATH, "Widget Gallery"};
};

TEST_F(GalleryPanels, PressOnTheCardLightsItBrighterNearThePointer) {
    const float x = -0.85f, y = 0.2f;  // the card's left half
    program_.move_to_pointer(x, y);
    settle(1500);  // the glow of the motion fades
    ASSERT_TRUE(program_.wait_frames());
    WindowImage before = program_.capture();
    program_.input("+b1");
    ASSERT_TRUE(program_.wait_output("panel card held\n")) << program_.output();
    settle(1000);  // the light rises towards full while the button is held
    ASSERT_TRUE(program_.wait_frames());
    WindowImage held = program_.capture();
    program_.input("-b1");
    ASSERT_TRUE(program_.wait_output("panel card released\n")) << program_.output();
    e2e_shot_save(held, "card_held.png");

    const int near = brightness(held, x + 0.05f, y), far = brightness(held, -0.5f, y);
    EXPECT_GT(near, brightness(before, x + 0.05f, y) + 60);
    EXPECT_GT(near, far + 60);
    // the other panels stay as they were
    EXPECT_NEAR(brightness(held, 0.0f, 0.2f), brightness(before, 0.0f, 0.2f), 30);
}

TEST_F(GalleryPanels, ScrollWhileHoldingThePlacedShapeGrowsItAboutThePointer) {
    // the shape: 0.5 x 0.36 about (0.45, -0.3); beside its left edge there is only the page
    const int page = brightness(program_.capture(), 0.15f, -0.3f);
    EXPECT_LT(page, 150);
    ASSERT_TRUE(program_.move_seen(0.55f, -0.25f));
    ASSERT_TRUE(program_.input_seen("+b1"));
    // the platform names a wheel step towards the user "Scroll up": it zooms in
    for (int step = 0; step < 3; step++) ASSERT_TRUE(program_.input_seen("+b5 -b5"));
    ASSERT_TRUE(program_.wait_output("placement x 0.417 y -0.317 scale 1.331 turn 0.0\n"))
        << program_.output();
    ASSERT_TRUE(program_.wait_frames());
    WindowImage grown = program_.capture();
    program_.input("-b1");
    e2e_shot_save(grown, "placed_shape_grown.png");
    // the left edge moved from x 0.2 to 0.084, the top from -0.12 to -0.077
    EXPECT_GT(brightness(grown, 0.15f, -0.3f), page + 150);
    EXPECT_GT(brightness(grown, 0.45f, -0.1f), page + 150);
    // scrolling without holding it does nothing
    ASSERT_TRUE(program_.wait_frames());
    ASSERT_TRUE(program_.input_seen("+b5 -b5"));
    EXPECT_EQ(program_.output().find("scale 1.464"), std::string::npos);
}

}  // namespace
