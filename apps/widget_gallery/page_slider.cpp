// Radial sliders: press one to open its ring, drag around the press point to
// set the value (it snaps to the marks), or release without moving and type
// a number. Reported: "slider N open" / "closed", "slider N value V". A
// gamepad user moves its focus to a slider (stick and Face B), holds Face A
// to open it and leans the stick to set it.
#include "gallery.h"
#include "radial_pages.h"

namespace {

constexpr unsigned kSliders = 3;
constexpr float kScale = 0.12f, kRing = 0.6f;
constexpr float kX[kSliders] = {-0.5f, 0, 0.5f};
float g_tints[kSliders][3] = {{1, 1, 1}, {1, 0.5f, 0.2f}, {0.3f, 0.8f, 1}};

struct SliderPage {
    float timer = 0;
    float values[kSliders] = {0.5f, 0.1f, 0.9f};
    float shown[kSliders] = {0.5f, 0.1f, 0.9f};
    bool open[kSliders] = {};
};
SliderPage page;

}  // namespace

void gallery_page_slider(GalleryContext *context) {
    HInputState *input = context->input;
    gallery_appear(input, &page.timer);
    gallery_icons_begin(input);
    for (unsigned i = 0; i < kSliders; i++) {
        const bool open = quiver_widget_slider_radial(input, &page.values[i], &page.values[i],
                                                      kX[i], 0.05f, kScale, kRing, 0, 1, page.timer,
                                                      i == 0 ? nullptr : g_tints[i]);
        if (input->mode != HAM_EVENT) continue;
        if (open != page.open[i]) gallery_report("slider %u %s", i, open ? "open" : "closed");
        page.open[i] = open;
        if (page.values[i] != page.shown[i])
            gallery_report("slider %u value %g", i, double(page.values[i]));
        page.shown[i] = page.values[i];
    }
    quiver_widget_navigation(input);
    gallery_icons_end(input);
    if (input->mode != HAM_DRAW) return;
    gallery_label(-0.9f, context->aspect - 0.22f,
                  "press a slider and drag around it, or release and type a number");
    for (unsigned i = 0; i < kSliders; i++)
        gallery_value(kX[i] - 0.08f, -0.2f, "value", double(page.values[i]));
}
