// The page tabs under fast clicks: a press and its release sent together, as
// a touchpad's tap sends them, reach the program before one frame, and each
// still changes the page.
#include "gallery_page.h"

namespace {

class GalleryTabs : public GalleryPage {
protected:
    void SetUp() override { Open("Slider"); }
};

TEST_F(GalleryTabs, EveryFastClickOnATabChangesThePage) {
    const char *const pages[] = {"Icons", "Buttons", "Start"};
    for (const char *page : pages) {
        SCOPED_TRACE(page);
        auto [x, y] = TabAt(page);
        MoveTo(x, y);
        program_.input("+b1 -b1");  // no pause: both before the next frame
        ASSERT_TRUE(program_.wait_output(std::string("page ") + page + "\n")) << program_.output();
    }
    std::string pages_shown, output = program_.output();
    for (size_t at = output.find("page "); at != std::string::npos;
         at = output.find("page ", at + 1))
        pages_shown += output.substr(at, output.find('\n', at) + 1 - at);
    EXPECT_EQ(pages_shown, "page Slider\npage Icons\npage Buttons\npage Start\n");
}

}  // namespace
