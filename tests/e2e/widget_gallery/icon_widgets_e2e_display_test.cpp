// The gallery's Icon widgets page under real X input: a click on an icon
// button is reported, a click on a toggle flips it and its colour, and a
// click on the popup icon opens its popup, in which a choice is made.
#include "gallery_page.h"
#include "wait_until.h"

namespace {

constexpr float kAspect = GalleryPage::kAspect;
constexpr float kButtons = kAspect - 0.35f, kToggles = kButtons - 0.3f, kPopup = kToggles - 0.3f;

size_t count_of(const std::string &text, const std::string &line) {
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) n++;
    return n;
}

class GalleryIconWidgets : public GalleryPage {
protected:
    void SetUp() override {
        Open("Icon widgets");
        settle(1500);  // the widgets appear over the first second
    }
    // Blue minus red around a toggle: the toggle is blue while on, red while off.
    static int blueness(const WindowImage &image, float x, float y) {
        int sum = 0;
        for (float dx : {-0.01f, 0.0f, 0.01f})
            for (float dy : {-0.01f, 0.0f, 0.01f}) {
                const uint8_t *p = pixel(image, x + dx, y + dy);
                sum += p[2] - p[0];
            }
        return sum;
    }
};

TEST_F(GalleryIconWidgets, AClickOnAToggleFlipsItAndItsColour) {
    const float x = -0.5f, y = kToggles;  // toggle 0 starts on
    MoveTo(0.8f, -0.5f);
    EXPECT_GT(blueness(program_.capture(), x, y), 300);
    Click(x, y);
    ASSERT_TRUE(program_.wait_output("toggle 0 off\n")) << program_.output();
    program_.move_to_pointer(0.8f, -0.5f);
    ASSERT_TRUE(program_.wait_image(
        [&](const WindowImage &image) { return blueness(image, x, y) < -300; }));
    save(program_.capture(), "toggle_off.png");
    Click(x, y);
    ASSERT_TRUE(program_.wait_output("toggle 0 on\n")) << program_.output();
}

TEST_F(GalleryIconWidgets, AClickOnAnIconButtonIsReported) {
    Click(-0.3f, kButtons);
    ASSERT_TRUE(program_.wait_output("icon button 1\n")) << program_.output();
}

TEST_F(GalleryIconWidgets, ThePopupIconOpensItsPopupAndAChoiceClosesIt) {
    const float x = -0.5f, y = kPopup;
    // A short click opens it: released as soon as the frame that saw the
    // press reports the opening, so the next frame sees the release. A press
    // held until the popup is 90 % open (0.225 s of frames) closes it on the
    // release, so where that one frame alone outlasts it the click is tried
    // again.
    MoveTo(x, y);
    bool stays_open = false;
    for (int attempt = 0; attempt < 3 && !stays_open; attempt++) {
        const size_t closed_before = count_of(program_.output(), "popup icon closed\n");
        const size_t opened_before = count_of(program_.output(), "popup icon open\n");
        program_.input("+b1");
        ASSERT_TRUE(wait_until(
            [&] { return count_of(program_.output(), "popup icon open\n") > opened_before; },
            std::chrono::seconds(20)))
            << program_.output();
        Input("-b1");
        settle(500);  // fully open
        ASSERT_TRUE(program_.wait_frames());
        stays_open = count_of(program_.output(), "popup icon closed\n") == closed_before;
    }
    ASSERT_TRUE(stays_open) << program_.output();
    save(program_.capture(), "popup_icon_open.png");
    // "Large" stands 0.07 right of and 0.17 below where the popup opened.
    Click(x + 0.1f, y - 0.17f + 0.005f);
    ASSERT_TRUE(program_.wait_output("popup choice Large\n")) << program_.output();
    ASSERT_TRUE(program_.wait_output("popup icon closed\n")) << program_.output();
}

}  // namespace
