// The gallery's pages in tab order; a new widget or manipulator adds its line.
#include "gallery.h"

const GalleryPage gallery_pages[] = {
    {"Start", gallery_page_start},
    {"Text edit", gallery_page_text_edit},
    {"Panels", gallery_page_panels},
    {"Icons", gallery_page_icons},
    {"Manipulators", gallery_page_manipulators},
    {"Boxes", gallery_page_boxes},
};
const unsigned gallery_page_count = sizeof gallery_pages / sizeof gallery_pages[0];
