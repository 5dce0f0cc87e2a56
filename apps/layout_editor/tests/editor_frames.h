// The editor's action function run frame by frame in this process, on a real
// window and GL context of an X server of its own, with real X input through
// XTest: the test moves the pointer, presses buttons and keys, runs frames
// and reads the layout back. The window and the toolkit start once per
// process; each test starts from a fresh layout, history and program state.
#pragma once

// gtest before Xlib, whose macros (None, Bool) it would otherwise meet.
#include "editor_test_support.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "editor_app.h"
#include "h_internal.h"
#include "private_x_server.h"
#include "xtest_script.h"

class EditorFrames : public EditorTest {
protected:
    static constexpr int kWidth = 1200, kHeight = 800;

    static void SetUpTestSuite() {
        static PrivateXServer server;
        static bool started = false;
        if (started) return;
        ASSERT_TRUE(server.start());
        // hatch writes its logs where it starts.
        ScratchDirectory logs("layout_editor_frames");
        const int out = dup(STDOUT_FILENO), err = dup(STDERR_FILENO);
        hatch_init(0, 1, nullptr, kWidth, kHeight, 16, FALSE, "Quiver Editor");
        q_editor_toolkit_start();
        fflush(stdout);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        close(out);
        close(err);
        display() = XOpenDisplay(nullptr);
        ASSERT_NE(display(), nullptr);
        hatch_action_func_set(q_editor_action, nullptr);
        h_main_loop_begin();
        started = true;
    }

    void SetUp() override {
        EditorTest::SetUp();
        q_editor_app_reset();
        MouseTo(0.9f, 0.6f);
        xtest_send(display(), "-b1 -b2 -b3");
        Frames(3);
    }

    // The requester answers with path after a second.
    void RequesterAnswers(const std::string &path) {
        const std::string script = this->path("requester.sh");
        write_file(script, "#!/bin/sh\nsleep 1\necho '" + path + "'\n");
        chmod(script.c_str(), 0755);
        setenv("HATCH_REQUESTER", script.c_str(), 1);
    }

    static Display *&display() {
        static Display *d = nullptr;
        return d;
    }

    // One frame: what the server sent, then the event, draw and main pass.
    void Frames(int count = 1) {
        for (int i = 0; i < count; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            ASSERT_TRUE(h_main_loop_frame());
        }
    }
    // Frames until that much time passed.
    void Seconds(double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) Frames();
    }

    // The pointer to a point of pointer space, to the nearest pixel.
    void MouseTo(float x, float y) {
        XTestFakeMotionEvent(display(), DefaultScreen(display()),
                             int(std::lround(kWidth / 2 + x * kWidth / 2)),
                             int(std::lround(kHeight / 2 - y * kWidth / 2)), CurrentTime);
        XSync(display(), False);
    }
    // The platform's button 0 left, 1 right, 2 middle (X's buttons 1, 3, 2).
    void Button(int button, bool down) {
        static const char *const x_button[3] = {"b1", "b3", "b2"};
        xtest_send(display(), std::string(down ? "+" : "-") + x_button[button]);
    }
    // Presses at (x, y), moves to (tx, ty) a step a frame, releases.
    void Drag(int button, float x, float y, float tx, float ty, int steps = 6) {
        MouseTo(x, y);
        Frames(2);
        Button(button, true);
        Frames(2);
        for (int s = 1; s <= steps; s++) {
            MouseTo(x + (tx - x) * float(s) / float(steps), y + (ty - y) * float(s) / float(steps));
            Frames();
        }
        Button(button, false);
        Frames(2);
    }
    void Click(float x, float y) { Drag(0, x, y, x, y, 1); }
    // A key, by keysym name; with control, Ctrl held around it.
    void Key(const std::string &name, bool control = false) {
        xtest_send(display(), control ? "+Control_L +" + name + " -" + name + " -Control_L"
                                      : "+" + name + " -" + name);
        Frames(2);
    }

    // The add popup: right-drag from (x, y) 0.2 towards item of the 19.
    void AddByPopup(uint item, float x, float y) {
        const float angle = float(item) * 6.2831853f / 19.0f;
        Drag(1, x, y, x + 0.2f * std::sin(angle), y + 0.2f * std::cos(angle));
        Seconds(0.6);  // the popup closes
    }
};

// Where the panel row's control registered itself (pointer space), if it did.
inline bool row_at(const QProperty *row, float *x, float *y) {
    uint count = 0;
    const QElement *list = quiver_element_list_get(&count);
    for (uint i = 0; i < count; i++) {
        if (list[i].id != row) continue;
        const uint corners = list[i].kind == QUIVER_ELEMENT_QUAD ? 4 : 1;
        *x = *y = 0;
        for (uint c = 0; c < corners; c++) {
            *x += list[i].geometry[c * 3] / float(corners);
            *y += list[i].geometry[c * 3 + 1] / float(corners);
        }
        return true;
    }
    return false;
}
