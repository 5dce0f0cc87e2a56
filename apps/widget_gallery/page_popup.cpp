// The radial text popup: hold the right button anywhere to open it there,
// point at an item and let go to choose it ("popup N NAME"); letting go near
// the centre chooses nothing ("popup none").
#include "gallery.h"

namespace {

const char *const kItems[] = {"Cut", "Copy", "Paste", "Delete", "Select", "Find"};
constexpr unsigned kCount = sizeof kItems / sizeof kItems[0];

struct PopupPage {
    float time = 0;
    float x = 0, y = 0;
    bool held = false;
    uint holder = 0;  // the pointer holding it open
    unsigned chosen = unsigned(-1);
};
PopupPage page;

}  // namespace

void gallery_page_popup(GalleryContext *context) {
    HInputState *input = context->input;
    // Any pointer of user 0 (the mouse, a robot's) opens it with its right button.
    bool released = false;
    for (uint i = 0; i < input->pointer_count && input->mode == HAM_EVENT; i++) {
        const HPointer &p = input->pointers[i];
        if (p.user_id != 0 || p.button_count < 2) continue;
        if (!page.held && p.button[1] && !p.last_button[1]) {
            page.x = p.pointer_x;
            page.y = p.pointer_y;
            page.held = true;
            page.holder = i;
        } else if (page.held && page.holder == i && !p.button[1]) {
            page.held = false;
            released = true;
        }
    }
    unsigned item = quiver_popup_text(input, page.x, page.y, const_cast<const char **>(kItems),
                                      kCount, &page.time, page.held, 0, 0, 0, 1, 1, 1);
    if (released) {
        page.chosen = item;
        if (item < kCount)
            gallery_report("popup %u %s", item, kItems[item]);
        else
            gallery_report("popup none");
    }
    if (input->mode != HAM_DRAW) return;
    gallery_label(-0.9f, context->aspect - 0.22f,
                  "hold the right button to open the popup, let go on an item");
    gallery_label(-0.9f, -context->aspect + 0.08f,
                  page.chosen < kCount ? kItems[page.chosen] : "(nothing chosen)");
}
