// The lit background panels: a folding card, a free shape, an image and the
// ring behind radial menus, each lit by the pointers (brighter while a button
// is held), and a shape on a placement matrix that the user drags, scrolls,
// pinches and turns.
#include "gallery.h"

#include <GL/gl.h>

#include <cmath>

namespace {

constexpr unsigned kRingSegments = 8;
constexpr int kImageSize = 64;

struct PanelsPage {
    float timer = 0;  // the panels unfold as the page opens
    int card = 0, shape = 0, image = 0;
    GLuint texture = 0;
    bool held[3] = {};  // last reported hold of card, shape, image
    // the interactive shape's placement, column-major
    float placement[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.45f, -0.3f, 0, 1};
    float reported[16] = {};
};
PanelsPage page;

// A picture to show on the image panel: colour bands under a diagonal stripe.
GLuint texture_make() {
    static unsigned char rgba[kImageSize * kImageSize * 4];
    for (int y = 0; y < kImageSize; y++)
        for (int x = 0; x < kImageSize; x++) {
            unsigned char *p = &rgba[(y * kImageSize + x) * 4];
            bool stripe = std::abs(x - y) < 6;
            p[0] = stripe ? 250 : (unsigned char)(x * 4);
            p[1] = stripe ? 230 : (unsigned char)(120 + y * 2);
            p[2] = stripe ? 90 : (unsigned char)(255 - x * 3);
            p[3] = 255;
        }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kImageSize, kImageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba);
    o_state_forget();  // bound through GL on whatever unit was active
    return texture;
}

// The ring segment the mouse points at from the ring's centre.
unsigned ring_selected(const HInputState *input, float cx, float cy) {
    if (input->pointer_count == 0) return unsigned(-1);
    float dx = input->pointers[0].pointer_x - cx, dy = input->pointers[0].pointer_y - cy;
    float turn = std::atan2(dx, dy) / (2 * 3.14159265f) * kRingSegments;  // clockwise from +y
    return unsigned(int(std::lround(turn) + kRingSegments)) % kRingSegments;
}

void report_holds(const boolean *now) {
    const char *names[3] = {"card", "shape", "image"};
    for (int i = 0; i < 3; i++)
        if (bool(now[i]) != page.held[i]) {
            page.held[i] = now[i];
            gallery_report("panel %s %s", names[i], now[i] ? "held" : "released");
        }
}

void report_placement() {
    const float *m = page.placement;
    bool same = true;
    for (int e = 0; e < 16; e++) same = same && m[e] == page.reported[e];
    if (same) return;
    for (int e = 0; e < 16; e++) page.reported[e] = m[e];
    gallery_report("placement x %.3f y %.3f scale %.3f turn %.1f", m[12], m[13],
                   std::hypot(m[0], m[1]), std::atan2(m[1], m[0]) * 57.29578f);
}

}  // namespace

void gallery_page_panels(GalleryContext *context) {
    HInputState *input = context->input;
    if (input->mode == HAM_MAIN) {
        page.timer = std::fmin(1.0f, page.timer + float(input->delta_time) * 0.8f);
        return;
    }
    const float t = page.timer, top = 0.42f;
    if (input->mode == HAM_DRAW && page.texture == 0) page.texture = texture_make();

    boolean held[3];
    held[0] =
        quiver_background_square_draw(input, &page.card, -0.95f, 0.02f, 0.55f, top, 0.5f, 0.1f, t);
    held[1] = quiver_background_shape_draw(input, &page.shape, -0.3f, 0.02f, 0.2f, 0.02f, 0.25f,
                                           0.44f, -0.25f, 0.44f, t, 0.02f, 0.04f, nullptr, 0.6f);
    quiver_background_polygon_flush(input);
    held[2] = quiver_background_image_draw(input, &page.image, 0.35f, 0.02f, 0.55f, top, 0, 0, 1, 1,
                                           t, nullptr, page.texture);

    // The placed shape: drawn and flushed under its own matrix.
    quiver_background_shape_matrix_interact(input, page.placement, page.placement);
    o_matrix_push(nullptr);
    o_matrix_matrix_mult(nullptr, page.placement);
    quiver_background_shape_draw(input, page.placement, -0.25f, -0.18f, 0.25f, -0.18f, 0.25f, 0.18f,
                                 -0.25f, 0.18f, t, 0, 0, nullptr, 0.7f);
    quiver_background_polygon_flush(input);
    if (input->mode == HAM_DRAW) gallery_label(-0.2f, 0, "Drag, scroll, pinch me");
    o_matrix_pop(nullptr);

    const float ring_x = -0.5f, ring_y = -0.33f;
    quiver_background_ring_draw(input, kRingSegments, ring_x, ring_y, t,
                                ring_selected(input, ring_x, ring_y));

    if (input->mode == HAM_EVENT) {
        report_holds(held);
        report_placement();
        return;
    }
    gallery_label(-0.95f, 0.5f, "Card");
    gallery_label(-0.3f, 0.5f, "Shape");
    gallery_label(0.35f, 0.5f, "Image");
    gallery_label(-0.95f, -0.05f, "Ring");
    gallery_label(0.15f, -0.05f, "Placed shape (right button turns, middle scales)");
    gallery_value(0.15f, -0.62f, "scale", std::hypot(page.placement[0], page.placement[1]));
}
