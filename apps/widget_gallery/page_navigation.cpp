// Gamepad navigation without a gamepad: the page gives the keyboard a user
// of its own with a stick. The arrow keys lean the stick, Space (Face B)
// moves the focus to the marked element, Return (Face A) presses what has
// the focus ("nav button N", "nav toggle on" / "off"). A gamepad's user
// works the same way with its own stick. Where a user's focus goes is
// reported too ("nav focus user U eleven"), as it is not always plain to see.
#include "gallery.h"

#include <GL/gl.h>

namespace {

const float kNormal[4] = {0.8f, 0.8f, 0.8f, 1}, kActive[4] = {1, 0.85f, 0.2f, 1};
constexpr unsigned kColumns = 4, kRows = 3;
const char *const kNames[kColumns * kRows] = {"one",  "two", "three",  "four",
                                              "five", "six", "seven",  "eight",
                                              "nine", "ten", "eleven", "twelve"};

struct NavigationPage {
    bool ready = false;
    uint user = 0, stick = 0;
    bool left = false, right = false, up = false, down = false;
    int buttons[kColumns * kRows] = {};
    boolean toggle = FALSE;
    const void *focus[QUIVER_ELEMENT_USERS] = {};  // last reported, per user
};
NavigationPage page;

// The keyboard's keys as the page's user: arrows lean its stick, Space and
// Return are its Face B and Face A.
void keyboard_user(HInputState *input) {
    if (!page.ready) {
        page.ready = true;
        page.user = hatch_plugin_user_allocate();
        page.stick = hatch_plugin_axis_allocate(page.user, "keyboard stick", 1, 2);
    }
    const uint count = input->button_event_count;  // not the events added below
    for (uint i = 0; i < count; i++) {
        const HButtonEvent event = input->button_event[i];
        if (event.user_id != 0) continue;
        const bool down = event.state;
        if (event.button == hatch_buttons[HATCH_BUTTON_LEFT].code) page.left = down;
        if (event.button == hatch_buttons[HATCH_BUTTON_RIGHT].code) page.right = down;
        if (event.button == hatch_buttons[HATCH_BUTTON_UP].code) page.up = down;
        if (event.button == hatch_buttons[HATCH_BUTTON_DOWN].code) page.down = down;
        if (event.button == hatch_buttons[HATCH_BUTTON_SPACE].code)
            hatch_plugin_button_set(page.user, hatch_buttons[HATCH_BUTTON_FACE_B].code, down,
                                    uint(-1));
        if (event.button == hatch_buttons[HATCH_BUTTON_RETURN].code)
            hatch_plugin_button_set(page.user, hatch_buttons[HATCH_BUTTON_FACE_A].code, down,
                                    uint(-1));
    }
    hatch_plugin_axis_set(page.stick, 0.8f * float(page.right - page.left),
                          0.8f * float(page.up - page.down), 0);
}

const char *element_name(const void *id) {
    for (unsigned i = 0; i < kColumns * kRows; i++)
        if (id == &page.buttons[i]) return kNames[i];
    return id == &page.toggle ? "toggle" : "another element";
}

void focus_report(const HInputState *input) {
    for (uint u = 0; u < input->user_count && u < QUIVER_ELEMENT_USERS; u++) {
        const void *id = quiver_element_user_focus_get(u)->id;
        if (id == page.focus[u]) continue;
        page.focus[u] = id;
        gallery_report("nav focus user %u %s", u, element_name(id));
    }
}

}  // namespace

void gallery_page_navigation(GalleryContext *context) {
    HInputState *input = context->input;
    if (input->mode == HAM_EVENT) keyboard_user(input);
    const float top = context->aspect - 0.35f;
    for (unsigned i = 0; i < kColumns * kRows; i++) {
        const float x = -0.6f + 0.4f * float(i % kColumns), y = top - 0.2f * float(i / kColumns);
        if (quiver_text_button(input, &page.buttons[i], x, y, 0.5f, kGalleryTextSize * 1.5f,
                               QUIVER_T_SPACE, kNames[i], kNormal[0], kNormal[1], kNormal[2],
                               kNormal[3], kActive[0], kActive[1], kActive[2], kActive[3]))
            gallery_report("nav button %u", i);
    }
    if (input->mode == HAM_DRAW) {
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
    }
    if (quiver_widget_icon_toggle(input, &page.toggle, &page.toggle, 66, 0, top - 0.65f, 0.09f, 1))
        gallery_report("nav toggle %s", page.toggle ? "on" : "off");
    quiver_widget_navigation(input);
    if (input->mode == HAM_EVENT) focus_report(input);
    if (input->mode != HAM_DRAW) return;
    glDisable(GL_DEPTH_TEST);
    o_blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gallery_label(-0.9f, context->aspect - 0.2f,
                  "arrow keys: lean the stick   Space: move the focus   Return: press");
}
