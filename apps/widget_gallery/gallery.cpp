// The gallery program: starts the platform, the renderer and the toolkit, and
// in every pass sets up the flat page view, handles the page tabs and hands
// the pass to the current page.
#include "gallery.h"

#include <GL/gl.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The tabs in two rows of equal cells across the window, so that every page's
// tab is on screen at any width (tests/e2e/widget_gallery/gallery_page.h
// finds them by the same numbers).
constexpr unsigned kTabRows = 2;
constexpr float kTabRowTop = 0.06f;  // below the window's top edge, text base line
constexpr float kTabRowStep = 0.05f;
constexpr float kTabFill = 0.9f;  // of a cell, at most, for a long (translated) name

struct Gallery {
    unsigned page = 0;
    // Static storage keeps the address passed to o_matrix_set valid after view_set has returned,
    // while the tabs and the page still draw with it.
    OMatrix matrix;
};
Gallery gallery;

// Serves twice: main calls it directly for the first context, then registers it as the callback
// for later context updates, so the renderer looks up its GL functions again.
void gl_context_update() { o_init(reinterpret_cast<OProcLookup>(hatch_gl_proc_address_get())); }

// A flat view: pointer space maps to the scene plane z = 0 one to one.
float view_set(void) {
    double aspect = hatch_screen_mode_get(nullptr, nullptr, nullptr);
    float vantage[3] = {0, 0, 1};
    hatch_view_vantage(vantage);
    float a = float(aspect);
    o_matrix_identity(&gallery.matrix);
    // The frustum is skewed against the eye's offset so that the page stays fixed in the window.
    // With vantage (0.5, 0, 1) the near plane at 0.01 spans x -0.015..0.005, which is -1.5..0.5 at
    // distance 1; the translation by -0.5 below turns that back into scene x -1..1. The vantage's
    // z must be positive, since it scales the near distance.
    o_matrix_frustum(&gallery.matrix, -0.01f - 0.01f * vantage[0], 0.01f - 0.01f * vantage[0],
                     -0.01f * a - 0.01f * vantage[1], 0.01f * a - 0.01f * vantage[1],
                     0.01f * vantage[2], 100.0f);
    o_matrix_translate(&gallery.matrix, -vantage[0], -vantage[1], -vantage[2]);
    o_matrix_set(&gallery.matrix);
    return a;
}

void page_select(unsigned page) {
    // Choosing the current page again is ignored, so a report line always means a real change.
    if (page >= gallery_page_count || page == gallery.page) return;
    gallery.page = page;
    gallery_report("page %s", gallery_pages[page].name);
}

// Tabs across the top, text buttons: a click on one, or Page Up / Page
// Down, changes the page.
void tabs(HInputState *input, float aspect) {
    for (uint i = 0; i < input->button_event_count && input->mode == HAM_EVENT; i++) {
        const HButtonEvent &event = input->button_event[i];
        if (!event.state) continue;
        if (event.button == hatch_buttons[HATCH_BUTTON_NEXT].code)
            page_select((gallery.page + 1) % gallery_page_count);
        if (event.button == hatch_buttons[HATCH_BUTTON_PREVIOUS].code)
            page_select((gallery.page + gallery_page_count - 1) % gallery_page_count);
    }
    // Each name centred in its cell; one too long for it is drawn smaller.
    const unsigned columns = (gallery_page_count + kTabRows - 1) / kTabRows;
    const float cell = 2.0f / float(columns);
    for (unsigned i = 0; i < gallery_page_count; i++) {
        const float shade = i == gallery.page ? 1.0f : 0.55f;
        const char *name = quiver_translate(gallery_pages[i].name);
        float size = kGalleryTextSize;
        const float length = quiver_text_line_length(size, QUIVER_T_SPACE, name, uint(-1));
        if (length > cell * kTabFill) size *= cell * kTabFill / length;
        const float x = -1.0f + cell * (float(i % columns) + 0.5f);
        const float y = aspect - kTabRowTop - kTabRowStep * float(i / columns);
        if (quiver_text_button(input, const_cast<GalleryPage *>(&gallery_pages[i]), x, y, 0.5f,
                               size, QUIVER_T_SPACE, name, shade, shade, shade, 1, 1, 0.85f, 0.2f,
                               1))
            page_select(i);
    }
}

void action(HInputState *input, void *user) {
    (void)user;
    float aspect = view_set();
    if (input->mode == HAM_DRAW) {
        uint width = 0, height = 0;
        hatch_screen_mode_get(&width, &height, nullptr);
        glViewport(0, 0, GLsizei(width), GLsizei(height));
        glClearColor(0.12f, 0.12f, 0.14f, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_BLEND);
        o_blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    tabs(input, aspect);
    GalleryContext context = {input, aspect};
    gallery_pages[gallery.page].action(&context);
}

// Compares with the untranslated name, case included; an unset or unknown name falls back to page
// 0.
unsigned page_from_environment() {
    const char *name = getenv("GALLERY_PAGE");
    if (name == nullptr) return 0;
    for (unsigned i = 0; i < gallery_page_count; i++)
        if (strcmp(gallery_pages[i].name, name) == 0) return i;
    return 0;
}

}  // namespace

void gallery_text(float x, float y, const char *text) {
    quiver_text_line_draw(x, y, kGalleryTextSize, QUIVER_T_SPACE, text, 1, 1, 1, 1, uint(-1));
}

void gallery_label(float x, float y, const char *text) {
    gallery_text(x, y, quiver_translate(text));
}

void gallery_value(float x, float y, const char *label, double value) {
    char line[96];
    // A line longer than 95 characters is cut off. %g keeps six significant digits, so 1234567
    // shows as 1.23457e+06.
    snprintf(line, sizeof line, "%s %g", quiver_translate(label), value);
    gallery_text(x, y, line);
}

void gallery_report(const char *format, ...) {
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    putchar('\n');
    // Output to a file or pipe is normally block-buffered; without the flush a waiting test would
    // not see the line yet.
    fflush(stdout);
}

int main() {
    quiver_translation_load();
    hatch_init(2, 1, nullptr, 1000, 700, 4, FALSE, "Widget Gallery");
    gl_context_update();
    hatch_gl_context_update_func_set(gl_context_update);
    quiver_object_init();
    quiver_font_tables_init();
    quiver_text_init();
    quiver_element_init();
    quiver_text_edit_init();
    quiver_background_init();
    gallery.page = page_from_environment();
    // Reported here because the page was assigned directly; page_select would stay silent if the
    // start page were page 0.
    gallery_report("page %s", gallery_pages[gallery.page].name);
    hatch_action_func_set(action, nullptr);
    hatch_launch_main_loop();
    return 0;
}
