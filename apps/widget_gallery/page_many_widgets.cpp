// A frame of many widgets for measuring: 256 text buttons and 64 icon
// buttons at once (bench/quiver/gallery_frame_census.sh "Many widgets"
// counts its draws and heap allocations per frame). A click on one is
// reported ("many button N", "many icon N").
#include "gallery.h"

#include <GL/gl.h>

#include <cstdio>

namespace {

constexpr unsigned kTexts = 256, kTextColumns = 16, kIcons = 64, kIconColumns = 16;

struct ManyWidgetsPage {
    bool ready = false;
    char labels[kTexts][8] = {};
    int texts[kTexts] = {};
    int icons[kIcons] = {};
};
ManyWidgetsPage page;

}  // namespace

void gallery_page_many_widgets(GalleryContext *context) {
    HInputState *input = context->input;
    if (!page.ready) {
        page.ready = true;
        for (unsigned i = 0; i < kTexts; i++) snprintf(page.labels[i], 8, "b%03u", i);
    }
    const float top = context->aspect - 0.2f;
    for (unsigned i = 0; i < kTexts; i++) {
        const float x = -0.97f + 0.1225f * float(i % kTextColumns);
        const float y = top - 0.04f * float(i / kTextColumns);
        if (quiver_text_button(input, &page.texts[i], x, y, 0, QUIVER_T_SIZE * 2, QUIVER_T_SPACE,
                               page.labels[i], 0.8f, 0.8f, 0.8f, 1, 1, 0.85f, 0.2f, 1))
            gallery_report("many button %u", i);
    }
    if (input->mode == HAM_DRAW) {
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
    }
    const float icons_top = top - 0.04f * float(kTexts / kTextColumns) - 0.05f;
    for (unsigned i = 0; i < kIcons; i++) {
        const float x = -0.9f + 0.12f * float(i % kIconColumns);
        const float y = icons_top - 0.12f * float(i / kIconColumns);
        if (quiver_widget_icon_button(input, &page.icons[i], i % QUIVER_OBJECT_COUNT, x, y, 0.07f,
                                      1, nullptr))
            gallery_report("many icon %u", i);
    }
    if (input->mode == HAM_DRAW) {
        glDisable(GL_DEPTH_TEST);
        o_blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
}
