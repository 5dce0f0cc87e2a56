// The page tabs: every page's tab is on screen and a click on it shows the
// page, at the positions gallery_page.h gives the other page tests.
#include "gallery_page.h"
#include "wait_until.h"

#include <string>

namespace {

// The pages in tab order, as pages.cpp lists them.
const char *const kPages[kGalleryPageCount] = {
    "Start",   "Text edit", "Panels",       "Icons",      "Manipulators",
    "Buttons", "Popup",     "Icon widgets", "Navigation", "Many widgets",
    "Slider",  "Wheel",     "Select",       "Properties", "Boxes"};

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
        SCOPED_TRACE(kPages[i]);
        ASSERT_GT(gallery_tab_x(i), -1.0f);
        ASSERT_LT(gallery_tab_x(i), 1.0f);
        // Each page is reported once when shown; Start also at the start.
        const std::string line = std::string("page ") + kPages[i] + "\n";
        const int want = i == 0 ? 2 : 1;
        ClickTab(i);
        EXPECT_TRUE(wait_until([&] { return Occurrences(program_.output(), line) == want; },
                               std::chrono::seconds(30)))
            << program_.output();
    }
}

}  // namespace
