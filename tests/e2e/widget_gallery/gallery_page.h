// One gallery page under a private X server, as the page tests meet it: the
// program started on the page, points of its pointer space read from its
// pixels, and the frames a test checks saved as PNG files for people to look
// at when GALLERY_E2E_SHOTS names a directory.
#pragma once

#include <gtest/gtest.h>

#include "gallery_e2e.h"
#include "quiver.h"

#include <chrono>
#include <string>
#include <thread>

class GalleryPage : public testing::Test {
public:
    static constexpr int kWidth = kGalleryWidth, kHeight = kGalleryHeight;
    static constexpr float kAspect = float(kHeight) / float(kWidth);

protected:
    void Open(const std::string &page) { ASSERT_TRUE(gallery_start(server_, program_, page)); }

    // At least ms, and frames drawn after that: however slow the frames,
    // they have handled what was sent and ended what animates that long.
    void settle(int ms) { EXPECT_TRUE(program_.wait_animation(ms)) << "no frames drawn"; }

    // Moves the pointer to a point of pointer space and waits until a frame
    // has drawn the page with it there (what it hovers is lit).
    void MoveTo(float x, float y) {
        EXPECT_TRUE(program_.move_seen(x, y)) << "no frame drawn after the move";
    }
    // Sends the input and waits until a frame has handled it.
    void Input(const std::string &script) {
        EXPECT_TRUE(program_.input_seen(script)) << "no frame drawn after " << script;
    }
    // A click of the left button at a point of pointer space: the press is
    // held until a frame has seen it down, however slow the frames are.
    void Click(float x, float y) {
        MoveTo(x, y);
        Input("+b1");
        Input("-b1");
    }
    // A click on the tab of the page at index i of the tab order.
    void ClickTab(int i) { Click(gallery_tab_x(i), gallery_tab_y(i)); }

    // The middle of a page's tab in pointer space.
    static std::pair<float, float> TabAt(const std::string &page) {
        for (int i = 0; i < kGalleryPageCount; i++)
            if (page == kGalleryPages[i]) return {gallery_tab_x(i), gallery_tab_y(i)};
        ADD_FAILURE() << "no tab " << page;
        return {0.0f, 0.0f};
    }

    // The pixel (R, G, B) at a point of the window's pointer space.
    static const uint8_t *pixel(const WindowImage &image, float x, float y) {
        return image.at(int((x + 1) / 2 * float(kWidth)), int(kHeight / 2 - y * kWidth / 2));
    }
    // Pixels of the colour (within tolerance) in a box of pointer space.
    static int count(const WindowImage &image, float x0, float y0, float x1, float y1, uint8_t r,
                     uint8_t g, uint8_t b, int tolerance) {
        auto px = [](float x) { return int((x + 1) / 2 * float(kWidth)); };
        auto py = [](float y) { return int(kHeight / 2 - y * kWidth / 2); };
        return image.count(px(x0), py(y1), px(x1), py(y0), r, g, b, tolerance);
    }
    static void save(const WindowImage &image, const char *name) { e2e_shot_save(image, name); }

    PrivateXServer server_;
    E2eProgram program_{WIDGET_GALLERY_PATH, "Widget Gallery"};
};
