// One gallery page under a private X server, as the page tests meet it: the
// program started on the page, points of its pointer space read from its
// pixels, and the frames a test checks saved as PNG files for people to look
// at when GALLERY_E2E_SHOTS names a directory.
#pragma once

#include <gtest/gtest.h>

#include "e2e_program.h"
#include "private_x_server.h"

#include <chrono>
#include <string>
#include <thread>

class GalleryPage : public testing::Test {
public:
    static constexpr int kWidth = 1000, kHeight = 700;
    static constexpr float kAspect = float(kHeight) / float(kWidth);

protected:
    void Open(const std::string &page) {
        ASSERT_TRUE(server_.start());
        program_.set_env("GALLERY_PAGE", page);
        ASSERT_TRUE(program_.start(server_.display()));
        ASSERT_TRUE(program_.wait_window(kWidth, kHeight)) << program_.output();
        ASSERT_TRUE(program_.wait_output("page " + page + "\n")) << program_.output();
    }

    static void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    // A click of the left button at a point of pointer space, held long
    // enough that a slow frame (many tests at once) still sees it down.
    void Click(float x, float y) {
        program_.move_to_pointer(x, y);
        pause(300);
        program_.input("+b1");
        pause(300);
        program_.input("-b1");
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
