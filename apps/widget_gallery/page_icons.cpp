// The icon set: all 82 icons with their numbers, each raised and lit as the
// pointer comes near. A click on an icon selects it (reported as "icon N").
#include "gallery.h"

#include <GL/gl.h>

#include <cstdio>

namespace {

constexpr unsigned kColumns = 14;
constexpr float kSpacingX = 0.135f, kSpacingY = 0.185f;
constexpr float kIconSize = 0.085f;
constexpr float kNumberSize = 0.011f;

struct IconsPage {
    unsigned selected = 0;
    // Tells a selected icon 0 from nothing selected yet, as selected is 0 in both cases.
    bool chosen = false;
};
IconsPage page;

// Fills the grid row by row from the top left, 14 icons to a row. Icon 30 has 30 % 14 = 2 and 30 /
// 14 = 2, so it stands at x = -0.88 + 0.27 = -0.61 and y = aspect - 0.67.
void icon_position(unsigned icon, float aspect, float *x, float *y) {
    *x = -0.88f + kSpacingX * float(icon % kColumns);
    *y = aspect - 0.3f - kSpacingY * float(icon / kColumns);
}

void icons_event(HInputState *input) {
    for (uint i = 0; i < input->pointer_count; i++) {
        const HPointer &p = input->pointers[i];
        if (p.button[0] || !p.last_button[0]) continue;  // act on the release
        uint part = 0;
        // icons_draw registers the icons under the address of page with the icon's number as the
        // part, so a match here leaves that number in part; a release over anything else is
        // skipped.
        if (quiver_element_pointer_id(input, i, &part) != &page) continue;
        page.selected = part;
        page.chosen = true;
        gallery_report("icon %u", part);
    }
}

void icons_draw(HInputState *input, float aspect) {
    // Icons are solids: depth-test them against each other, not against the page.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    const float highlight[3] = {0.2f, 0.6f, 1.0f};
    for (unsigned icon = 0; icon < QUIVER_OBJECT_COUNT; icon++) {
        float x, y;
        icon_position(icon, aspect, &x, &y);
        bool selected = page.chosen && icon == page.selected;
        quiver_object_draw(input, icon, x, y, 0, kIconSize, 0, selected ? highlight : nullptr);
        float pos[3] = {x, y, 0};
        quiver_element_add_point(input, &page, icon, pos);
    }
    glDisable(GL_DEPTH_TEST);
    o_blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The numbers get a loop of their own once the depth test is off, so the solid icons cannot
    // hide them.
    for (unsigned icon = 0; icon < QUIVER_OBJECT_COUNT; icon++) {
        float x, y;
        icon_position(icon, aspect, &x, &y);
        char number[8];
        snprintf(number, sizeof number, "%u", icon);
        float width = quiver_text_line_length(kNumberSize, QUIVER_T_SPACE, number, uint(-1));
        // Half the measured width is taken off x to centre the number below its icon.
        quiver_text_line_draw(x - width * 0.5f, y - 0.075f, kNumberSize, QUIVER_T_SPACE, number,
                              0.55f, 0.65f, 0.8f, 1, uint(-1));
    }
    gallery_label(
        -0.9f, aspect - 0.2f,
        "Bring the pointer near an icon to raise it, press to light it, click to select.");
    if (page.chosen) gallery_value(-0.9f, -aspect + 0.05f, "selected icon", page.selected);
}

}  // namespace

void gallery_page_icons(GalleryContext *context) {
    if (context->input->mode == HAM_EVENT) icons_event(context->input);
    if (context->input->mode == HAM_DRAW) icons_draw(context->input, context->aspect);
}
