// manipulator_demo started for an end-to-end test, fullscreen on a private
// Xvfb, with the mouse moves a user makes on it: glides, presses and a pick
// from the mode menu's select radial.
#pragma once

#include <gtest/gtest.h>

#include "e2e_program.h"
#include "private_x_server.h"

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

class DemoRun : public testing::Test {
protected:
    static constexpr int kWidth = 1000, kHeight = 800;  // the screen: the demo is fullscreen
    static constexpr float kMenuY = -0.4f;              // half the aspect below the centre
    static constexpr float kPi = 3.14159265f;

    // At least ms, and frames drawn after that: however slow the frames,
    // they have handled what was sent and ended what animates that long.
    void settle(int ms) { EXPECT_TRUE(program_.wait_animation(ms)) << "no frames drawn"; }

    // Starts the server and the program (its files and environment already given).
    void Start() {
        ASSERT_TRUE(server_.start(std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24"));
        ASSERT_TRUE(program_.start(server_.display()));
        ASSERT_TRUE(program_.wait_window(kWidth, kHeight)) << program_.output();
        settle(1500);  // POINT fades in over half a second
    }
    void to(float x, float y) { EXPECT_TRUE(program_.move_seen(x, y)) << "no frames drawn"; }
    // Moves from where the pointer is to (x, y) in steps, button held or not.
    void glide(float x0, float y0, float x1, float y1, int steps = 6) {
        for (int i = 1; i <= steps; i++)
            to(x0 + (x1 - x0) * float(i) / float(steps), y0 + (y1 - y0) * float(i) / float(steps));
    }
    void press() { EXPECT_TRUE(program_.input_seen("+b1")) << "no frames drawn"; }
    void release() { EXPECT_TRUE(program_.input_seen("-b1")) << "no frames drawn"; }
    // Opens the select radial and lets go over item (of 13, 0 straight up,
    // clockwise); with a shot name, saves a frame of the cross-fade.
    void choose(int item, const char *fading = nullptr) {
        to(-0.15f, kMenuY);
        settle(200);
        press();
        const float a = 2 * kPi * float(item) / 13;
        glide(-0.15f, kMenuY, -0.15f + 0.25f * std::sin(a), kMenuY + 0.25f * std::cos(a));
        settle(300);
        release();
        if (fading != nullptr) {
            settle(150);
            shot(fading);
        }
        settle(900);  // the cross-fade takes half a second
    }
    void shot(const char *name) { e2e_shot_save(program_.capture(), name); }

    PrivateXServer server_;
    E2eProgram program_{MANIPULATOR_DEMO_PATH, "Quiver Manipulator Demo"};
};
