// The radial select: hold the button on it, point at a shape and let go.
// Reported at each closing release: "select NAME".
#include "gallery.h"
#include "radial_pages.h"

namespace {

const char *g_shapes[] = {"Circle", "Square", "Triangle", "Star", "Hexagon", "Cross"};
constexpr uint kShapes = sizeof g_shapes / sizeof g_shapes[0];

struct SelectPage {
    float timer = 0;
    uint selected = 0;
};
SelectPage page;

}  // namespace

void gallery_page_select(GalleryContext *context) {
    HInputState *input = context->input;
    gallery_appear(input, &page.timer);
    gallery_icons_begin(input);
    if (quiver_widget_select_radial(input, &page.selected, &page.selected, g_shapes, kShapes, -0.3f,
                                    0.05f, 0.12f, nullptr, page.timer))
        gallery_report("select %s", g_shapes[page.selected]);
    gallery_icons_end(input);
    if (input->mode != HAM_DRAW) return;
    gallery_label(-0.9f, context->aspect - 0.22f,
                  "hold the button on the icon, point at a shape and let go");
    gallery_label(0.2f, 0.05f, g_shapes[page.selected]);
}
