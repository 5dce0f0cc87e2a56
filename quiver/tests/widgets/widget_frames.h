// Widgets run frame by frame on the fake window system: the platform is
// started as a program starts it, the test queues window messages (mouse,
// keys, characters) or plug-in input (other users), and every pass of a frame
// calls the widgets under test in a flat view where pointer space is the
// scene plane z = 0.
#pragma once

#include "quiver.h"

#include "h_fake.h"
#include "h_internal.h"
#include "scratch_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

class WidgetFrames : public ::testing::Test {
protected:
    static constexpr int kWidth = 800, kHeight = 600;

    void SetUp() override {
        saved_out_ = dup(STDOUT_FILENO);
        saved_err_ = dup(STDERR_FILENO);
        previous_dir_ = std::filesystem::current_path();
        dir_ = scratch_directory_make("quiver_widget_test");
        std::filesystem::current_path(dir_);
        h_fake_reset();
        h_fake().log_enabled = false;
        h_fake().cursor_x = kWidth / 2;
        h_fake().cursor_y = kHeight / 2;
        hatch_init(0, 0, nullptr, kWidth, kHeight, 0, FALSE, "widget test");
        streams_restore();
        quiver_element_init();
        hatch_action_func_set(action, this);
        h_main_loop_begin();
    }

    void TearDown() override {
        hatch_action_func_set(nullptr, nullptr);
        streams_restore();
        close(saved_out_);
        close(saved_err_);
        std::filesystem::current_path(previous_dir_);
        std::filesystem::remove_all(dir_);
    }

    // The widgets of the test, called in every pass.
    std::function<void(HInputState *)> ui;

    // One whole frame: messages, event pass, draw pass, main pass.
    void Frame(int count = 1) {
        for (int i = 0; i < count; i++) ASSERT_TRUE(h_main_loop_frame());
    }

    // The mouse (pointer 0, user 0) to a point of pointer space, to the nearest pixel.
    void MouseTo(float x, float y) {
        h_fake().cursor_x = int(std::lround(kWidth / 2 + x * kWidth / 2));
        h_fake().cursor_y = int(std::lround(kHeight / 2 - y * kWidth / 2));
    }
    void MouseButton(bool down) {
        h_fake_push(down ? H_WM_LBUTTONDOWN : H_WM_LBUTTONUP, down ? 1 : 0, 0);
    }
    // Press, a frame, release, a frame.
    void Click(float x, float y) {
        MouseTo(x, y);
        MouseButton(true);
        Frame();
        MouseButton(false);
        Frame();
    }
    // Characters as typed on the keyboard (one character message each).
    void Type(const std::string &text) {
        for (unsigned char c : text) h_fake_push(H_WM_CHAR, c, 0);
    }
    // A key press and release of the table entry's virtual key.
    void Key(uint index) {
        h_fake_key(hatch_buttons[index].code, true);
        h_fake_key(hatch_buttons[index].code, false);
    }
    // Control + a letter key: the shortcuts Cut (X), Copy (C), Paste (V).
    void Shortcut(char letter) {
        h_fake_key(0x11, true);
        h_fake_key(uint(letter), true);
        h_fake_key(uint(letter), false);
        h_fake_key(0x11, false);
    }
    void ClipboardPut(const std::string &text) {
        h_fake().clipboard = text;
        h_fake().clipboard_set = true;
    }

    HInputState *input() { return hatch_get_input_state(); }

    // The flat view: pointer (x, y) is the scene point (x, y, 0).
    static void view_set() {
        static OMatrix matrix;
        float a = float(kHeight) / float(kWidth);
        o_matrix_identity(&matrix);
        o_matrix_frustum(&matrix, -0.01f, 0.01f, -0.01f * a, 0.01f * a, 0.01f, 100.0f);
        o_matrix_translate(&matrix, 0, 0, -1);
        o_matrix_set(&matrix);
    }

private:
    static void action(HInputState *input, void *user) {
        auto *self = static_cast<WidgetFrames *>(user);
        view_set();
        if (self->ui) self->ui(input);
    }
    void streams_restore() {
        fflush(stdout);
        fflush(stderr);
        dup2(saved_out_, STDOUT_FILENO);
        dup2(saved_err_, STDERR_FILENO);
    }

    int saved_out_ = -1, saved_err_ = -1;
    std::filesystem::path dir_, previous_dir_;
};
