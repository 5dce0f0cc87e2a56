// The colour wheel: press it and drag over the disc to pick hue and
// saturation at the colour's brightness. Reported: "wheel R G B".
#include "gallery.h"
#include "radial_pages.h"

#include <cstring>

namespace {

struct WheelPage {
    float timer = 0;
    float color[3] = {0.8f, 0.3f, 0.3f};
    float shown[3] = {0.8f, 0.3f, 0.3f};
};
WheelPage page;

}  // namespace

void gallery_page_wheel(GalleryContext *context) {
    HInputState *input = context->input;
    gallery_appear(input, &page.timer);
    gallery_icons_begin(input);
    quiver_widget_wheel_radial(input, page.color, page.color, -0.4f, 0.05f, 0.12f, 0.6f,
                               page.timer);
    gallery_icons_end(input);
    if (input->mode == HAM_EVENT && std::memcmp(page.color, page.shown, sizeof page.color) != 0) {
        gallery_report("wheel %.3f %.3f %.3f", double(page.color[0]), double(page.color[1]),
                       double(page.color[2]));
        std::memcpy(page.shown, page.color, sizeof page.color);
    }
    if (input->mode != HAM_DRAW) return;
    gallery_label(-0.9f, context->aspect - 0.22f, "press the marker and drag over the disc");
    // A swatch of the colour: a line of heavy glyphs in it.
    quiver_text_line_draw(0.2f, 0, 0.05f, 0, "MMMM", page.color[0], page.color[1], page.color[2], 1,
                          uint(-1));
    gallery_value(0.2f, -0.12f, "red", double(page.color[0]));
    gallery_value(0.2f, -0.17f, "green", double(page.color[1]));
    gallery_value(0.2f, -0.22f, "blue", double(page.color[2]));
}
