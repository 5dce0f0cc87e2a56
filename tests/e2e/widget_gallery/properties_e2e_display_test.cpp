// The gallery's Properties page under real X input: a click into the Count
// row and typing a number with Return stores it in the record; a click on
// the Visible toggle flips it; and with the number edit focused, a
// steady-state frame of both panels allocates nothing from our code.
#include "gallery_page.h"

namespace {

// The page's left panel: placed at (-0.45, -0.085), 1.8 times the toolkit's size;
// 11 rows of 0.04 from the top at half their height.
constexpr float kLeft = -0.45f, kBottom = -0.085f, kScale = 1.8f, kHalf = 11 * 0.04f / 2;
// Row i's centre line in pointer space, and a point on its control.
float row_y(int i) { return kBottom + kScale * (kHalf - 0.04f * float(i)); }
constexpr float kTextX = kLeft + kScale * 0.09f;      // inside the number edits
constexpr float kIconNear = kLeft + kScale * 0.065f;  // the second icon column

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

class GalleryProperties : public GalleryPage {
protected:
    void SetUp() override {
        if (!kSanitized) program_.set_env("LD_PRELOAD", FRAME_COUNTER_PATH);
        Open("Properties");
        settle(1500);
    }
};

TEST_F(GalleryProperties, TypingIntoTheCountRowStoresTheNumber) {
    // The number edit's text sits 0.0035 above the row's line, its element
    // half a letter above that.
    Click(kTextX, row_y(3) + kScale * 0.007f);
    Input("+End -End +BackSpace -BackSpace");  // keys and characters of one frame
    Input("+4 -4 +2 -2");                      // do not keep their order
    save(program_.capture(), "properties_typing.png");
    program_.input("+Return -Return");
    ASSERT_TRUE(program_.wait_output("properties count 42\n")) << program_.output();
}

TEST_F(GalleryProperties, AClickOnTheVisibleToggleFlipsIt) {
    // Reset (an icon row) stands at the far column, Visible at the near one.
    Click(kIconNear, row_y(2));
    ASSERT_TRUE(program_.wait_output("properties visible 0\n")) << program_.output();
}

TEST_F(GalleryProperties, AFocusedNumberEditAllocatesNothingFromOurCodeInASteadyStateFrame) {
    if (kSanitized) GTEST_SKIP() << "the allocation counter cannot be preloaded beside ASan";
    Click(kTextX, row_y(4) + kScale * 0.007f);
    settle(450);
    long frames = -1, ours = -1;
    const std::string report = e2e_alloc_count(program_, &frames, &ours, nullptr);
    ASSERT_FALSE(report.empty()) << program_.output();
    EXPECT_EQ(frames, 120) << report;
    EXPECT_EQ(ours, 0) << report;
}

}  // namespace
