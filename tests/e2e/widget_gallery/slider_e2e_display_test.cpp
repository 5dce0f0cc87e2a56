// The gallery's Slider page under real X input: a drag from the press point
// to the 12-mark ring's mark at three o'clock gives exactly 0.25 and the
// release closes the ring; a click without moving leaves the ring open for
// typing, and Return stores the number typed and closes it.
#include "gallery_page.h"

namespace {

constexpr float kX = -0.5f, kY = 0.05f;  // slider 0
constexpr float kRing = 0.6f;

class GallerySlider : public GalleryPage {
protected:
    void SetUp() override {
        Open("Slider");
        settle(1500);  // the sliders appear over the first second
    }
    // Grey pixels (the ring's marks) in the ring's outer band, left of it.
    static int marks(const WindowImage &image) {
        return count(image, kX - 0.32f, kY - 0.1f, kX - 0.2f, kY + 0.1f, 140, 140, 140, 40);
    }
};

TEST_F(GallerySlider, ADragToAMarkGivesItsValueAndTheReleaseClosesTheRing) {
    EXPECT_LT(marks(program_.capture()), 20);
    MoveTo(kX, kY);
    program_.input("+b1");
    ASSERT_TRUE(program_.wait_output("slider 0 open\n")) << program_.output();
    MoveTo(kX + 0.2f * kRing, kY + 0.01f);
    program_.move_to_pointer(kX + 0.4f * kRing, kY + 0.01f);
    ASSERT_TRUE(program_.wait_output("slider 0 value 0.25\n")) << program_.output();
    ASSERT_TRUE(program_.wait_image([](const WindowImage &image) { return marks(image) > 60; }));
    save(program_.capture(), "slider_open.png");
    program_.input("-b1");
    ASSERT_TRUE(program_.wait_output("slider 0 closed\n")) << program_.output();
    ASSERT_TRUE(program_.wait_image([](const WindowImage &image) { return marks(image) < 20; }));
    EXPECT_EQ(program_.output().find("slider 0 value 0.25\nslider 0 value"), std::string::npos)
        << program_.output();  // the release kept the value
}

TEST_F(GallerySlider, AClickWithoutMovingOpensTheNumberEntryAndReturnStoresIt) {
    Click(kX, kY);
    ASSERT_TRUE(program_.wait_output("slider 0 open\n")) << program_.output();
    settle(600);
    ASSERT_TRUE(program_.wait_frames());
    EXPECT_EQ(program_.output().find("slider 0 closed"), std::string::npos) << program_.output();
    save(program_.capture(), "slider_entry.png");
    // Keys and typed characters of one frame do not keep their order: a
    // frame apart.
    Input("+End -End +BackSpace -BackSpace +BackSpace -BackSpace +BackSpace -BackSpace");
    Input("+period -period +7 -7 +5 -5");
    program_.input("+Return -Return");
    ASSERT_TRUE(program_.wait_output("slider 0 value 0.75\n")) << program_.output();
    ASSERT_TRUE(program_.wait_output("slider 0 closed\n")) << program_.output();
}

}  // namespace
