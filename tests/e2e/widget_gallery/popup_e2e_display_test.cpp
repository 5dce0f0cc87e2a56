// The gallery's Popup page under real X input: holding the right button
// opens the ring where it was pressed, letting go on an item chooses it,
// letting go at the centre chooses nothing, and a closed popup leaves the
// page as it was.
#include "gallery_page.h"

namespace {

constexpr float kCentreX = 0.0f, kCentreY = -0.05f;

class GalleryPopup : public GalleryPage {
protected:
    void SetUp() override { Open("Popup"); }
    // r + g + b on the ring: its segments lie 0.1 to 0.25 from the centre.
    static int ring(const WindowImage &image) {
        const uint8_t *p = pixel(image, kCentreX, kCentreY - 0.17f);  // item 3, straight below
        return p[0] + p[1] + p[2];
    }
};

TEST_F(GalleryPopup, RightHoldOpensTheRingAndReleasingOnAnItemChoosesIt) {
    MoveTo(kCentreX, kCentreY);
    const int page = ring(program_.capture());
    program_.input("+b3");
    ASSERT_TRUE(program_.wait_image([&](const WindowImage &image) {
        return ring(image) > page + 150;
    })) << "no ring while the right button is held";
    // Item 1 of six lies 60 degrees clockwise from the top.
    MoveTo(kCentreX + 0.2f, kCentreY + 0.13f);
    const WindowImage open = program_.capture();
    save(open, "popup_open.png");
    program_.input("-b3");
    ASSERT_TRUE(program_.wait_output("popup 1 Copy\n")) << program_.output();
    // It closes at 2 per second: gone after half a second.
    ASSERT_TRUE(
        program_.wait_image([&](const WindowImage &image) { return ring(image) < page + 30; }));

    // Let go at the centre: nothing chosen.
    MoveTo(kCentreX, kCentreY);
    Input("+b3");
    Input("-b3");
    ASSERT_TRUE(program_.wait_output("popup none\n")) << program_.output();
}

}  // namespace
