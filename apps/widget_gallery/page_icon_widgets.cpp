// Icon buttons, toggles and a popup icon, appearing as the page opens. A
// click on a button is reported ("icon button N"), a toggle's flip
// ("toggle N on" / "off"), the popup's opening and closing ("popup icon
// open" / "closed") and a choice inside it ("popup choice NAME").
#include "gallery.h"

#include <GL/gl.h>

namespace {

constexpr unsigned kButtonIcons[] = {22, 28, 38, 49, 50};
constexpr unsigned kButtons = sizeof kButtonIcons / sizeof kButtonIcons[0];
constexpr unsigned kToggles = 3;
constexpr float kIconScale = 0.09f;
const char *const kChoices[] = {"Small", "Medium", "Large"};
constexpr unsigned kChoiceCount = sizeof kChoices / sizeof kChoices[0];

struct IconWidgetsPage {
    float timer = 0;  // the widgets appear as the page opens
    int buttons[kButtons] = {};
    boolean toggles[kToggles] = {TRUE, FALSE, FALSE};
    int popup = 0;
    int choices[kChoiceCount] = {};
    unsigned choice = 1;
    bool open = false;
};
IconWidgetsPage page;

// The popup's content, drawn in the popup view around where it was opened.
void popup_content(HInputState *input, float time, void *) {
    if (input->mode == HAM_DRAW) glDisable(GL_DEPTH_TEST);
    quiver_background_square_draw(input, nullptr, 0.03f, -0.2f, 0.3f, 0.2f, 0.5f, 0.1f, time);
    for (unsigned i = 0; i < kChoiceCount; i++) {
        const float lit = i == page.choice ? 1.0f : 0.7f;
        if (quiver_text_button(input, &page.choices[i], 0.07f, -0.07f - 0.05f * float(i), 0,
                               kGalleryTextSize, QUIVER_T_SPACE, kChoices[i], lit, lit, lit, time,
                               1, 0.85f, 0.2f, time)) {
            page.choice = i;
            gallery_report("popup choice %s", kChoices[i]);
        }
    }
}

}  // namespace

void gallery_page_icon_widgets(GalleryContext *context) {
    HInputState *input = context->input;
    if (input->mode == HAM_MAIN && page.timer < 1)
        page.timer =
            page.timer + float(input->delta_time) > 1 ? 1 : page.timer + float(input->delta_time);
    const float row_buttons = context->aspect - 0.35f, row_toggles = row_buttons - 0.3f;
    const float row_popup = row_toggles - 0.3f;
    if (input->mode == HAM_DRAW) {
        // Icons are solids: depth-test them against each other, not against the page.
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    }
    for (unsigned i = 0; i < kButtons; i++)
        if (quiver_widget_icon_button(input, &page.buttons[i], kButtonIcons[i],
                                      -0.5f + 0.2f * float(i), row_buttons, kIconScale, page.timer,
                                      nullptr))
            gallery_report("icon button %u", i);
    for (unsigned i = 0; i < kToggles; i++)
        if (quiver_widget_icon_toggle(input, &page.toggles[i], &page.toggles[i], 66,
                                      -0.5f + 0.2f * float(i), row_toggles, kIconScale, page.timer))
            gallery_report("toggle %u %s", i, page.toggles[i] ? "on" : "off");
    bool open = quiver_popup_detect_icon(input, &page.popup, 33, -0.5f, row_popup, kIconScale,
                                         page.timer, popup_content, nullptr, TRUE, nullptr);
    if (input->mode == HAM_EVENT && open != page.open) {
        page.open = open;
        gallery_report("popup icon %s", open ? "open" : "closed");
    }
    if (input->mode != HAM_DRAW) return;
    glDisable(GL_DEPTH_TEST);
    o_blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gallery_label(-0.9f, row_buttons, "buttons");
    gallery_label(-0.9f, row_toggles, "toggles");
    gallery_label(-0.9f, row_popup, "popup");
    gallery_label(-0.3f, row_popup, kChoices[page.choice]);
}
