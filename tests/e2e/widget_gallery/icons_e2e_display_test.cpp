// The gallery's Icons page, driven as a user would: an icon rises and lights
// up under a pressed pointer while icons far away stay flat and dark, and a
// click selects the icon under the pointer.
#include <gtest/gtest.h>

#include "gallery_e2e.h"

#include <algorithm>

namespace {

constexpr float kAspect = float(kGalleryHeight) / kGalleryWidth;

// Where the page puts icon n (14 to a row), in pointer space.
void icon_at(unsigned n, float *x, float *y) {
    *x = -0.88f + 0.135f * float(n % 14);
    *y = kAspect - 0.3f - 0.185f * float(n / 14);
}

// The brightest pixel (r + g + b) within a few pixels of a pointer-space point.
int brightest(const WindowImage &image, float x, float y) {
    auto [cx, cy] = image.pixel_of(x, y);
    int best = 0;
    for (int py = cy - 12; py <= cy + 12; py++)
        for (int px = cx - 12; px <= cx + 12; px++) {
            if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
            const uint8_t *p = image.at(px, py);
            best = std::max(best, p[0] + p[1] + p[2]);
        }
    return best;
}

TEST(GalleryIcons, PressedIconLightsUpAndAClickSelectsIt) {
    PrivateXServer server;
    E2eProgram program(WIDGET_GALLERY_PATH, "Widget Gallery");
    ASSERT_TRUE(gallery_start(server, program, "Icons"));

    float x, y, far_x, far_y;
    icon_at(22, &x, &y);          // "add": a plus, solid at its centre
    icon_at(79, &far_x, &far_y);  // a ball, far from the pointer
    ASSERT_TRUE(program.move_seen(x, y));
    WindowImage hovering = program.capture();
    program.input("+b1");
    // the pointer's light rises towards 1 at 5 dt per frame: about a second
    // (a loaded machine's frames are longer, so wait for the full light)
    bool lit = program.wait_image([&](const WindowImage &image) {
        return brightest(image, x, y) > brightest(hovering, x, y) + 120 &&
               brightest(image, x, y) > 3 * 200;
    });
    WindowImage pressed = program.capture();
    program.input("-b1");
    EXPECT_TRUE(lit) << "hovering " << brightest(hovering, x, y) << ", pressed "
                     << brightest(pressed, x, y);
    // far from the pointer the ball stays pressed flat in its dark flat grey
    EXPECT_LT(brightest(pressed, far_x, far_y), 3 * 110);
    EXPECT_GT(brightest(pressed, x, y), 3 * 200);

    EXPECT_TRUE(program.wait_output("icon 22")) << program.output();
}

}  // namespace
