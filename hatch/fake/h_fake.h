// Test control of the in-memory window system: what it offers (screen,
// formats, touch, failures), the scripted message queue, cursor and counter,
// and a record of what the core asked of it. No GL: lookups give null unless
// a test installs a procedure under a name.
#pragma once

#include "h_message_queue.h"
#include "h_window_system.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

struct HFakeFormatAttempt {
    uint32_t samples;  // 0 for the classic single-sample format
    bool stereo;
    bool operator==(const HFakeFormatAttempt &) const = default;
};

struct HFakeWindow {
    uint32_t width, height;
    bool fullscreen;
    std::string title;
    int format;
};

struct HFakeMessageBox {
    std::string text, caption;
};

struct HFake {
    // What the window system offers.
    bool connect_ok = true;
    uint32_t screen_width = 1920, screen_height = 1080;
    bool display_mode_ok = true;
    bool has_multisample = true;
    uint32_t max_samples = 4;
    bool stereo_available = false;
    bool classic_available = true;
    HWindowResult window_result = H_WINDOW_OK;
    bool make_current_ok = true;
    bool swap_control = true;
    bool touch_available = true;
    int title_offset = 0;
    double refresh_rate = 0;             // Hz; 0: the window system cannot tell
    bool size_message_on_create = true;  // a new window reports its size, as real ones do

    // Scripted input.
    HMessageQueue messages;
    int cursor_x = 0, cursor_y = 0;
    uint64_t counter = 0;
    uint64_t counter_frequency = 1000000000;
    std::map<intptr_t, std::vector<HTouchPoint>> touches;  // per touch handle
    std::map<std::string, void *> gl_procs;

    // The window as it stands. Its rectangle is the client area at (0, 0)
    // unless a test moves it.
    bool window_exists = false;
    int rect_left = 0, rect_top = 0, rect_right = 0, rect_bottom = 0;
    void *main_context = nullptr;
    void *current_context = nullptr;
    bool captured = false;

    // Record of the core's requests.
    std::vector<HFakeFormatAttempt> multisample_attempts;
    std::vector<HFakeFormatAttempt> classic_attempts;
    std::vector<HFakeWindow> windows_created;
    int windows_destroyed = 0;
    std::vector<std::pair<uint32_t, uint32_t>> display_modes;
    std::vector<std::pair<int, int>> cursor_moves;
    std::vector<bool> capture_calls;
    std::vector<int> swap_intervals;
    std::vector<intptr_t> touch_handles_closed;
    std::vector<HFakeMessageBox> message_boxes;
    std::vector<HMessage> default_handled;
    int make_current_calls = 0;
    int swaps = 0;
    std::string clipboard;
    bool clipboard_set = false;
    // One line per window-system call the frame loop makes, in order
    // ("message 256", "counter", "screen", "rect", "cursor", "swap", "refresh").
    std::vector<std::string> log;
    bool log_enabled = true;  // off for benchmarks
};

// The fake's state; h_fake_reset() gives a fresh one.
HFake &h_fake();
void h_fake_reset();

// Message helpers: queue Win32-style messages as the window system would.
void h_fake_push(uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0,
                 uintptr_t extra_info = 0);
void h_fake_key(uint32_t key, bool down, intptr_t extra = 0);
void h_fake_wheel(int16_t delta, bool horizontal = false);
void h_fake_size(uint32_t width, uint32_t height);
// One WM_TOUCH message carrying these points (under a new handle).
void h_fake_touch(const std::vector<HTouchPoint> &points);

// File dialogs are shown on requester threads, so their script lives apart
// from HFake behind a lock. Each dialog takes the next answer in order (the
// bytes exactly as the user's choice, NUL and line breaks included); with
// none left it is cancelled.
struct HFakeFileDialog {
    HFileDialogResult result = H_FILE_DIALOG_CHOSEN;
    std::string answer;
};
void h_fake_file_dialog_answer(const HFakeFileDialog &answer);
// The kind of every dialog shown since the last reset ("save" or "open"), in order.
std::vector<std::string> h_fake_file_dialogs_shown();
void h_fake_file_dialogs_reset();
