// The gallery's Select page under real X input: holding the button on the
// icon opens the radial popup, letting go pointing at the second item stores
// it; letting go near the centre closes it without changing the choice.
#include "gallery_page.h"

#include <cmath>

namespace {

constexpr float kX = -0.3f, kY = 0.05f;

class GallerySelect : public GalleryPage {
protected:
    void SetUp() override {
        Open("Select");
        settle(1500);
    }
    void Press() {
        MoveTo(kX, kY);
        Input("+b1");
        settle(600);  // the popup opens
    }
};

TEST_F(GallerySelect, ReleasingOnAnItemChoosesItAndNearTheCentreKeepsTheChoice) {
    Press();
    // Six items: the second stands 60 degrees clockwise from the top.
    MoveTo(kX + 0.2f * std::sin(1.0472f), kY + 0.2f * std::cos(1.0472f));
    save(program_.capture(), "select_open.png");
    // The ring is drawn around the press point.
    EXPECT_GT(count(program_.capture(), kX - 0.25f, kY - 0.25f, kX + 0.25f, kY + 0.25f, 150, 160,
                    180, 40),
              2000);
    program_.input("-b1");
    ASSERT_TRUE(program_.wait_output("select Square\n")) << program_.output();
    Press();
    MoveTo(kX + 0.03f, kY);
    program_.input("-b1");
    ASSERT_TRUE(program_.wait_output("select Square\nselect Square\n")) << program_.output();
}

}  // namespace
