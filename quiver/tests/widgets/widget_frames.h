// Widgets run frame by frame on the fake window system: the platform is
// started as a program starts it, the test queues window messages (mouse,
// keys, characters) or plug-in input (other users), and every pass of a frame
// calls the widgets under test in a flat view where pointer space is the
// scene plane z = 0.
#pragma once

#include "quiver.h"

#include "h_fake.h"
#include "h_internal.h"
#include "h_plugin_host.h"
#include "q_element_resolve.h"
#include "scratch_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// A gamepad as a plug-in makes one: it looks up what it needs in the
// platform's function table, takes a user (or user 0) and a stick axis of
// type 1, and from its main callback, run every frame before the event pass,
// sets the stick and sends the button presses and releases asked for. Make
// it after the platform has started; one at a time.
class TestGamepad {
public:
    explicit TestGamepad(bool own_user = true) {
        const AmbitFunctionList *table = h_plugin_table();
        find(table, "hatch_plugin_user_allocate", &user_allocate_);
        find(table, "hatch_plugin_axis_allocate", &axis_allocate_);
        find(table, "hatch_plugin_axis_set", &axis_set_);
        find(table, "hatch_plugin_button_set", &button_set_);
        void (*callback_set)(HMainCallback) = nullptr;
        find(table, "hatch_plugin_callback_set_main", &callback_set);
        user_ = own_user ? user_allocate_() : 0;
        axis_ = axis_allocate_(user_, "test stick", 1, 2);
        current() = this;
        callback_set(main);
    }
    ~TestGamepad() { current() = nullptr; }

    uint user() const { return user_; }
    void Stick(float x, float y) { x_ = x, y_ = y; }
    // The button (a hatch_buttons index) goes down, or up, in the next frame.
    void Press(uint index) { queue(index, true); }
    void Release(uint index) { queue(index, false); }

private:
    template <typename F>
    static void find(const AmbitFunctionList *table, const char *name, F *out) {
        *out = reinterpret_cast<F>(ambit_function_list_find(table, name));
        ASSERT_NE(*out, nullptr) << name;
    }
    static TestGamepad *&current() {
        static TestGamepad *gamepad = nullptr;
        return gamepad;
    }
    static void main(HInputState *) {
        TestGamepad *g = current();
        if (g == nullptr) return;
        g->axis_set_(g->axis_, g->x_, g->y_, 0);
        for (const auto &[code, down] : g->queued_) g->button_set_(g->user_, code, down, uint(-1));
        g->queued_.clear();
    }
    void queue(uint index, bool down) {
        queued_.push_back({hatch_buttons[index].code, down ? TRUE : FALSE});
    }

    uint (*user_allocate_)(void) = nullptr;
    uint (*axis_allocate_)(uint, const char *, uint, uint) = nullptr;
    void (*axis_set_)(uint, float, float, float) = nullptr;
    void (*button_set_)(uint, uint, boolean, uint) = nullptr;
    uint user_ = 0, axis_ = 0;
    float x_ = 0, y_ = 0;
    std::vector<std::pair<uint, boolean>> queued_;
};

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
        // The platform counts frames from 0 again; an earlier test's elements
        // of its frame 0 must not join this test's frame 0.
        q_element_state_reset();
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

    // Frames of a sixtieth of a second each (the fake clock stands still
    // otherwise); BeforeTick runs before each.
    void Tick(int count = 1) {
        for (int i = 0; i < count; i++) {
            h_fake().counter += 1000000000 / 60;
            BeforeTick();
            Frame();
        }
    }
    virtual void BeforeTick() {}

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
