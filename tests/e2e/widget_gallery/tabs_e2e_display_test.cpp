// The page tabs: every page's tab is on screen and a click on it shows the
// page, at the positions gallery_page.h gives the other page tests; and fast
// clicks (a press and its release sent together, as a touchpad's tap sends
// them, both before one frame) each still change the page.
#include "gallery_page.h"
#include "wait_until.h"

#include <string>

namespace {

int Occurrences(const std::string &text, const std::string &line) {
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) n++;
    return n;
}

class GalleryTabs : public GalleryPage {};

TEST_F(GalleryTabs, EveryTabIsOnScreenAndShowsItsPage) {
    Open("Start");
    // From the last tab back to the first, so that each click changes the page.
    for (int i = kGalleryPageCount - 1; i >= 0; i--) {
        SCOPED_TRACE(kGalleryPages[i]);
        ASSERT_GT(gallery_tab_x(i), -1.0f);
        ASSERT_LT(gallery_tab_x(i), 1.0f);
        // Each page is reported once when shown; Start also at the start.
        const std::string line = std::string("page ") + kGalleryPages[i] + "\n";
        const int want = i == 0 ? 2 : 1;
        ClickTab(i);
        EXPECT_TRUE(wait_until([&] { return Occurrences(program_.output(), line) == want; },
                               std::chrono::seconds(30)))
            << program_.output();
    }
}

TEST_F(GalleryTabs, EveryFastClickOnATabChangesThePage) {
    Open("Slider");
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
