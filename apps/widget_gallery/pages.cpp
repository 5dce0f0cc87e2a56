// The gallery's pages in tab order; a new widget or manipulator adds its line.
#include "gallery.h"

// Each entry pairs a tab's title with the function that runs its page, and the position in the
// array is the page's index, so a line inserted in the middle moves every later page up by one.
const GalleryPage gallery_pages[] = {
    {"Start", gallery_page_start},
    {"Text edit", gallery_page_text_edit},
    {"Panels", gallery_page_panels},
    {"Icons", gallery_page_icons},
    {"Manipulators", gallery_page_manipulators},
    {"Buttons", gallery_page_buttons},
    {"Popup", gallery_page_popup},
    {"Icon widgets", gallery_page_icon_widgets},
    {"Navigation", gallery_page_navigation},
    {"Many widgets", gallery_page_many_widgets},
    {"Slider", gallery_page_slider},
    {"Wheel", gallery_page_wheel},
    {"Select", gallery_page_select},
    {"Properties", gallery_page_properties},
    {"Boxes", gallery_page_boxes},
};
// Derived from the array's size, so it follows an added line by itself: the 15 entries above give
// 15.
const unsigned gallery_page_count = sizeof gallery_pages / sizeof gallery_pages[0];
