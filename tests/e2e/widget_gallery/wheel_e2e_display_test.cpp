// The gallery's Wheel page under real X input: pressing the marker opens the
// disc with the pointer on the colour's spot, and dragging to the disc's
// right rim picks the full yellow-green of the start brightness, which the
// swatch then shows.
#include "gallery_page.h"

#include <cstdio>

namespace {

constexpr float kX = -0.4f, kY = 0.05f, kDisc = 0.6f;
// The page's colour (0.8, 0.3, 0.3): hue 0, saturation 0.625, brightness 0.8.
constexpr float kSaturation = 0.625f;

class GalleryWheel : public GalleryPage {
protected:
    void SetUp() override {
        Open("Wheel");
        settle(1500);
    }
    // The last colour the page reported.
    bool LastColour(float *rgb) const {
        std::string out = program_.output();
        size_t at = out.rfind("wheel ");
        return at != std::string::npos &&
               std::sscanf(out.c_str() + at, "wheel %f %f %f", &rgb[0], &rgb[1], &rgb[2]) == 3;
    }
};

TEST_F(GalleryWheel, DraggingToTheRimPicksTheFullHueAtTheStartBrightness) {
    MoveTo(kX, kY);
    Input("+b1");
    settle(500);
    // The disc's centre lies below the press point, by the saturation.
    const float cx = kX, cy = kY - 0.5f * kDisc * kSaturation;
    MoveTo(cx + 0.25f * kDisc, cy);
    program_.move_to_pointer(cx + 0.5f * kDisc, cy);
    ASSERT_TRUE(program_.wait_output(" 0.800 0.000\n")) << program_.output();
    settle(300);
    ASSERT_TRUE(program_.wait_frames());
    save(program_.capture(), "wheel_open.png");
    // A hue disc under the press: red above the centre, cyan below it.
    WindowImage open = program_.capture();
    EXPECT_GT(count(open, cx - 0.02f, cy + 0.2f, cx + 0.02f, cy + 0.28f, 255, 0, 0, 90), 20);
    EXPECT_GT(count(open, cx - 0.02f, cy - 0.28f, cx + 0.02f, cy - 0.2f, 0, 255, 255, 90), 20);
    Input("-b1");
    float rgb[3];
    ASSERT_TRUE(LastColour(rgb)) << program_.output();
    EXPECT_NEAR(rgb[0], 0.4f, 0.03f);
    EXPECT_NEAR(rgb[1], 0.8f, 0.01f);
    EXPECT_NEAR(rgb[2], 0.0f, 0.01f);
    // The swatch in the new colour.
    ASSERT_TRUE(program_.wait_image([](const WindowImage &image) {
        return count(image, 0.2f, 0, 0.45f, 0.05f, 102, 204, 0, 30) > 100;
    }));
}

}  // namespace
