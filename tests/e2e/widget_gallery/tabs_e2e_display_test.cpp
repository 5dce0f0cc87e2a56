// The page tabs: every page's tab is on screen and a click on it shows the
// page, at the positions gallery_page.h gives the other page tests.
#include "gallery_page.h"

#include <string>

namespace {

// The pages in tab order, as pages.cpp lists them.
const char *const kPages[kGalleryPageCount] = {
    "Start",   "Text edit", "Panels",       "Icons",      "Manipulators",
    "Buttons", "Popup",     "Icon widgets", "Navigation", "Many widgets",
    "Slider",  "Wheel",     "Select",       "Properties", "Boxes"};

class GalleryTabs : public GalleryPage {};

TEST_F(GalleryTabs, EveryTabIsOnScreenAndShowsItsPage) {
    Open("Start");
    // From the last tab back to the first, so that each click changes the page.
    for (int i = kGalleryPageCount - 1; i >= 0; i--) {
        SCOPED_TRACE(kPages[i]);
        ASSERT_GT(gallery_tab_x(i), -1.0f);
        ASSERT_LT(gallery_tab_x(i), 1.0f);
        ClickTab(i);
        EXPECT_TRUE(program_.wait_output(std::string("page ") + kPages[i] + "\n"))
            << program_.output();
    }
}

}  // namespace
