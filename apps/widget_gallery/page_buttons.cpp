// Text buttons: left-aligned, centred and right-aligned on one line, and a
// list of them. Each click is reported ("button NAME", "list N"). A gamepad
// user reaches them too: its stick and Face B move its focus, Face A presses.
#include "gallery.h"

namespace {

const float kNormal[4] = {0.8f, 0.8f, 0.8f, 1}, kActive[4] = {1, 0.85f, 0.2f, 1};
const char *const kListTexts[] = {"New", "Open", "Save", "Close"};
constexpr unsigned kListCount = sizeof kListTexts / sizeof kListTexts[0];

struct ButtonsPage {
    // Only the addresses of these ints are used, as widget ids; their values are never read. They
    // must stay distinct and in place between passes.
    int left = 0, centred = 0, right = 0, list = 0;
    unsigned clicks = 0;
    // The largest unsigned value stands for no item chosen yet; it fails the test against
    // kListCount.
    unsigned last_item = unsigned(-1);
};
ButtonsPage page;

bool button(HInputState *input, void *id, float x, float y, float center, const char *text) {
    return quiver_text_button(input, id, x, y, center, kGalleryTextSize * 1.5f, QUIVER_T_SPACE,
                              text, kNormal[0], kNormal[1], kNormal[2], kNormal[3], kActive[0],
                              kActive[1], kActive[2], kActive[3]);
}

}  // namespace

void gallery_page_buttons(GalleryContext *context) {
    HInputState *input = context->input;
    const float top = context->aspect - 0.3f;
    struct Line {
        int *id;
        float x, center;
        const char *name;
    };
    // The third value is the alignment: 0 starts the text at x, 0.5 centres it there and 1 ends it
    // there. The table is rebuilt in each call, but the ids point into the static page and so stay
    // the same.
    const Line lines[] = {{&page.left, -0.6f, 0, "Left"},
                          {&page.centred, 0, 0.5f, "Centred"},
                          {&page.right, 0.6f, 1, "Right"}};
    for (const Line &line : lines)
        if (button(input, line.id, line.x, top, line.center, line.name)) {
            page.clicks++;
            gallery_report("button %s", line.name);
        }
    unsigned item = quiver_text_button_list(
        input, &page.list, -0.6f, top - 0.25f, 0, kGalleryTextSize * 1.5f, QUIVER_T_SPACE,
        const_cast<const char **>(kListTexts), kListCount, kNormal[0], kNormal[1], kNormal[2],
        kNormal[3], kActive[0], kActive[1], kActive[2], kActive[3]);
    // The index is checked against kListCount before it is used, so a result outside the list
    // counts as no click and cannot read past kListTexts.
    if (input->mode == HAM_EVENT && item < kListCount) {
        page.last_item = item;
        gallery_report("list %u %s", item, kListTexts[item]);
    }
    // Comes after the buttons and the list have had this pass, and before the return below, so
    // that navigation runs in every mode and not just in the draw pass.
    quiver_widget_navigation(input);
    if (input->mode != HAM_DRAW) return;
    gallery_label(-0.9f, top + 0.1f, "text buttons: left-aligned, centred on x 0, right-aligned");
    gallery_label(-0.9f, top - 0.15f, "a button list");
    gallery_value(0.1f, top - 0.25f, "clicks:", page.clicks);
    // The same range test picks the placeholder until a list item has been clicked.
    gallery_label(0.1f, top - 0.32f,
                  page.last_item < kListCount ? kListTexts[page.last_item] : "(no list item yet)");
}
