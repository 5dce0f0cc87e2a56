// The in-memory window system: every operation of the binding table over the state in
// h_fake.h, so that the loop and the window procedure run frame by frame
// without an X server.
#include "h_fake.h"
#include "h_report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

namespace {

// Answers each window-system call from one global record that the driving code fills through
// h_fake() and the push helpers, and notes many of the requests it gets for later checks. Input
// runs through one queue: pushes join the back, h_fake_message_next takes the front, and
// h_fake_default_proc may put a close ahead of the rest. File dialogs stand apart under a mutex of
// their own, so h_fake_reset leaves them alone and h_fake_file_dialogs_reset clears them. Nothing
// else here is locked.
HFake h_fake_state;

// Context handles are addresses that are never dereferenced; each new
// context gets a new one.
char h_context_tokens[4096];
// Counts on across h_fake_reset, so a context made after a reset differs from those before it,
// until the 4096 tokens wrap round.
size_t h_context_next = 0;

void *h_context_new() {
    void *token = &h_context_tokens[h_context_next % sizeof(h_context_tokens)];
    h_context_next++;
    return token;
}

// A format id tells its sample count and stereo flag back.
int h_format_id(uint32_t samples, bool stereo) { return 1 + (int)samples * 2 + (stereo ? 1 : 0); }

// Kept out of HFake because a mutex cannot be assigned, and h_fake_reset works by assigning a
// whole new HFake.
struct HFakeFileDialogs {
    std::mutex mutex;
    std::deque<HFakeFileDialog> answers;
    std::vector<std::string> shown;
};
HFakeFileDialogs h_file_dialogs;

// Operations log themselves by name, so the log shows the order in which they were called.
void h_log(const char *line) {
    if (h_fake_state.log_enabled) h_fake_state.log.push_back(line);
}

}  // namespace

// The live record, not a copy: changes take effect at the next operation.
HFake &h_fake() { return h_fake_state; }

// Drops queued messages, pending touches and every recorded call at once; references into the old
// containers no longer hold.
void h_fake_reset() { h_fake_state = HFake{}; }

void h_fake_push(uint32_t message, uintptr_t wparam, intptr_t lparam, uintptr_t extra_info) {
    h_fake_state.messages.push_back(HMessage{message, wparam, lparam, extra_info});
}

void h_fake_key(uint32_t key, bool down, intptr_t extra) {
    h_fake_push(down ? H_WM_KEYDOWN : H_WM_KEYUP, key, extra);
}

void h_fake_wheel(int16_t delta, bool horizontal) {
    h_fake_push(horizontal ? H_WM_MOUSEHWHEEL : H_WM_MOUSEWHEEL, h_wheel_wparam(delta));
}

// The rectangle changes before the message is queued, so whoever handles the message already reads
// the new size. The top left corner stays: left 10 and width 800 give right 810.
void h_fake_size(uint32_t width, uint32_t height) {
    h_fake_state.rect_right = h_fake_state.rect_left + (int)width;
    h_fake_state.rect_bottom = h_fake_state.rect_top + (int)height;
    h_fake_push(H_WM_SIZE, 0, h_size_lparam(width, height));
}

// Handles start at 1 and are not restarted by h_fake_reset, so an old handle cannot match newer
// points. The points wait under the handle until h_fake_touch_handle_close.
void h_fake_touch(const std::vector<HTouchPoint> &points) {
    static intptr_t next_handle = 1;
    intptr_t handle = next_handle++;
    h_fake_state.touches[handle] = points;
    h_fake_push(H_WM_TOUCH, points.size(), handle);
}

// The reason is written only on refusal.
bool h_fake_connect(std::string *why) {
    if (!h_fake_state.connect_ok) *why = "The fake window system was told to refuse.";
    return h_fake_state.connect_ok;
}

void h_fake_screen_size(uint32_t *width, uint32_t *height) {
    h_log("screen");
    *width = h_fake_state.screen_width;
    *height = h_fake_state.screen_height;
}

// A refused mode is still recorded, but the screen size stays as it was.
bool h_fake_display_mode_set(uint32_t width, uint32_t height) {
    h_fake_state.display_modes.emplace_back(width, height);
    if (!h_fake_state.display_mode_ok) return false;
    // Like a real display, the screen now reports the new mode's size.
    h_fake_state.screen_width = width;
    h_fake_state.screen_height = height;
    return true;
}

bool h_fake_has_multisample() { return h_fake_state.has_multisample; }

// Each attempt is recorded before it is judged, so a caller's fallback order can be read back.
// With max_samples 4, asking for 8 gives -1, and 4 without stereo gives 1 + 4 * 2 = 9.
int h_fake_format_choose_multisample(uint32_t samples, bool stereo) {
    HFake &f = h_fake_state;
    f.multisample_attempts.push_back({samples, stereo});
    if (samples > f.max_samples || (stereo && !f.stereo_available)) return -1;
    return h_format_id(samples, stereo);
}

int h_fake_format_choose_classic(bool stereo) {
    HFake &f = h_fake_state;
    f.classic_attempts.push_back({0, stereo});
    if (!f.classic_available || (stereo && !f.stereo_available)) return -1;
    return h_format_id(0, stereo);
}

// Undoes h_format_id: 4 samples with stereo is id 10, and (10 - 1) / 2 = 4, the division dropping
// the stereo bit. The failure value -1 gives 0.
uint32_t h_fake_format_samples(int format) { return format > 0 ? (uint32_t)(format - 1) / 2 : 0; }

// A failing result returns before any window state changes, though the request is recorded. The
// new main context is not made current here.
HWindowResult h_fake_window_create(uint32_t width, uint32_t height, bool fullscreen,
                                   const char *title, int format) {
    HFake &f = h_fake_state;
    f.windows_created.push_back({width, height, fullscreen, title, format});
    if (f.window_result != H_WINDOW_OK) return f.window_result;
    f.window_exists = true;
    f.rect_left = f.rect_top = 0;
    f.rect_right = (int)width;
    f.rect_bottom = (int)height;
    f.main_context = h_context_new();
    // Comes after the rectangle is set, since h_fake_size measures from its left and top edges.
    if (f.size_message_on_create) h_fake_size(width, height);
    return H_WINDOW_OK;
}

void h_fake_window_destroy() {
    HFake &f = h_fake_state;
    f.windows_destroyed++;
    f.window_exists = false;
    // Must run before main_context is cleared, or the comparison would miss it. A shared context
    // that is current stays current.
    if (f.current_context == f.main_context) f.current_context = nullptr;
    f.main_context = nullptr;
}

bool h_fake_window_exists() { return h_fake_state.window_exists; }

void h_fake_window_show() {}

void *h_fake_native_window() {
    return h_fake_state.window_exists ? (void *)&h_fake_state : nullptr;
}

void *h_fake_context_main() { return h_fake_state.main_context; }

void *h_fake_context_create_shared() {
    return h_fake_state.window_exists ? h_context_new() : nullptr;
}

// Null selects the main context. A refused call is counted but leaves the current context alone.
bool h_fake_context_make_current(void *context) {
    HFake &f = h_fake_state;
    f.make_current_calls++;
    if (!f.make_current_ok) return false;
    f.current_context = context != nullptr ? context : f.main_context;
    return true;
}

// On an empty queue the caller's message is left untouched.
bool h_fake_message_next(HMessage *message) {
    HFake &f = h_fake_state;
    if (f.messages.empty()) return false;
    *message = f.messages.front();
    f.messages.pop_front();
    if (f.log_enabled) f.log.push_back("message " + std::to_string(message->message));
    return true;
}

// A close destroys the window at once. Alt+F4 only queues a close, at the front, so it is the next
// message delivered.
intptr_t h_fake_default_proc(const HMessage &message) {
    HFake &f = h_fake_state;
    f.default_handled.push_back(message);
    if (message.message == H_WM_CLOSE)
        h_fake_window_destroy();
    else if (message.message == H_WM_SYSKEYDOWN && message.wparam == H_VK_F4)
        f.messages.push_front(HMessage{H_WM_CLOSE, 0, 0, 0});  // Alt+F4 closes the window
    return 0;
}

void h_fake_window_rect(int *left, int *top, int *right, int *bottom) {
    h_log("rect");
    const HFake &f = h_fake_state;
    *left = f.rect_left;
    *top = f.rect_top;
    *right = f.rect_right;
    *bottom = f.rect_bottom;
}

int h_fake_title_offset() { return h_fake_state.title_offset; }

void h_fake_cursor_get(int *x, int *y) {
    h_log("cursor");
    *x = h_fake_state.cursor_x;
    *y = h_fake_state.cursor_y;
}

void h_fake_cursor_set(int x, int y) {
    HFake &f = h_fake_state;
    f.cursor_moves.emplace_back(x, y);
    f.cursor_x = x;
    f.cursor_y = y;
}

void h_fake_capture_set(bool captured) {
    h_fake_state.capture_calls.push_back(captured);
    h_fake_state.captured = captured;
}

void h_fake_finish_and_swap() {
    h_log("swap");
    h_fake_state.swaps++;
}

void *h_fake_gl_proc_address(const char *name) {
    auto found = h_fake_state.gl_procs.find(name);
    return found != h_fake_state.gl_procs.end() ? found->second : nullptr;
}

double h_fake_refresh_rate() {
    h_log("refresh");
    return h_fake_state.refresh_rate;
}

// Only accepted intervals are recorded.
bool h_fake_swap_interval_set(int interval) {
    if (!h_fake_state.swap_control) return false;
    h_fake_state.swap_intervals.push_back(interval);
    return true;
}

bool h_fake_touch_available() { return h_fake_state.touch_available; }

// Asking for more points than are stored fails without writing any; asking for fewer copies the
// first ones.
bool h_fake_touch_info_get(intptr_t handle, uint32_t count, HTouchPoint *points) {
    auto found = h_fake_state.touches.find(handle);
    if (found == h_fake_state.touches.end() || found->second.size() < count) return false;
    memcpy(points, found->second.data(), count * sizeof(HTouchPoint));
    return true;
}

void h_fake_touch_handle_close(intptr_t handle) {
    h_fake_state.touch_handles_closed.push_back(handle);
    h_fake_state.touches.erase(handle);
}

// Null is stored as empty text and still counts as set, so h_fake_clipboard_get then returns an
// empty string, not null.
bool h_fake_clipboard_set(const char *text) {
    h_fake_state.clipboard = text != nullptr ? text : "";
    h_fake_state.clipboard_set = true;
    return true;
}

// The copy comes from strdup, so the caller releases it with free.
char *h_fake_clipboard_get() {
    if (!h_fake_state.clipboard_set) return nullptr;
    return strdup(h_fake_state.clipboard.c_str());
}

void h_fake_message_box(const char *text, const char *caption) {
    h_fake_state.message_boxes.push_back({text, caption});
    // As the X11 binding does: a box is text on both streams.
    h_report(stderr, "%s\n", text);
    h_report(stdout, "%s\n", text);
}

// Answers are used up in the order given, one per dialog.
void h_fake_file_dialog_answer(const HFakeFileDialog &answer) {
    std::lock_guard<std::mutex> lock(h_file_dialogs.mutex);
    h_file_dialogs.answers.push_back(answer);
}

std::vector<std::string> h_fake_file_dialogs_shown() {
    std::lock_guard<std::mutex> lock(h_file_dialogs.mutex);
    return h_file_dialogs.shown;
}

void h_fake_file_dialogs_reset() {
    std::lock_guard<std::mutex> lock(h_file_dialogs.mutex);
    h_file_dialogs.answers.clear();
    h_file_dialogs.shown.clear();
}

// Returns at once instead of waiting for a user. With no answer queued the dialog counts as
// cancelled, yet it is listed as shown; path and length are passed on only for a chosen answer.
HFileDialogResult h_fake_file_dialog(bool save, char *path, size_t size, size_t *length) {
    std::lock_guard<std::mutex> lock(h_file_dialogs.mutex);
    h_file_dialogs.shown.push_back(save ? "save" : "open");
    if (h_file_dialogs.answers.empty()) return H_FILE_DIALOG_CANCELLED;
    HFakeFileDialog answer = h_file_dialogs.answers.front();
    h_file_dialogs.answers.pop_front();
    if (answer.result != H_FILE_DIALOG_CHOSEN) return answer.result;
    return h_file_dialog_chosen(answer.answer.data(), answer.answer.size(), path, size, length);
}

// Time stands still between calls: the counter moves only when the record's field is changed.
uint64_t h_fake_counter() {
    h_log("counter");
    return h_fake_state.counter;
}

uint64_t h_fake_counter_frequency() { return h_fake_state.counter_frequency; }

// C++ wants these initialisers in the order HWindowSystem declares its members.
const HWindowSystem h_fake_window_system = {
    .name = "fake",
    .connect = h_fake_connect,
    .screen_size = h_fake_screen_size,
    .display_mode_set = h_fake_display_mode_set,
    .has_multisample = h_fake_has_multisample,
    .format_choose_multisample = h_fake_format_choose_multisample,
    .format_choose_classic = h_fake_format_choose_classic,
    .format_samples = h_fake_format_samples,
    .window_create = h_fake_window_create,
    .window_destroy = h_fake_window_destroy,
    .window_exists = h_fake_window_exists,
    .window_show = h_fake_window_show,
    .native_window = h_fake_native_window,
    .context_main = h_fake_context_main,
    .context_create_shared = h_fake_context_create_shared,
    .context_make_current = h_fake_context_make_current,
    .message_next = h_fake_message_next,
    .default_proc = h_fake_default_proc,
    .window_rect = h_fake_window_rect,
    .title_offset = h_fake_title_offset,
    .cursor_get = h_fake_cursor_get,
    .cursor_set = h_fake_cursor_set,
    .capture_set = h_fake_capture_set,
    .finish_and_swap = h_fake_finish_and_swap,
    .gl_proc_address = h_fake_gl_proc_address,
    .refresh_rate = h_fake_refresh_rate,
    .swap_interval_set = h_fake_swap_interval_set,
    .touch_available = h_fake_touch_available,
    .touch_info_get = h_fake_touch_info_get,
    .touch_handle_close = h_fake_touch_handle_close,
    .clipboard_set = h_fake_clipboard_set,
    .clipboard_get = h_fake_clipboard_get,
    .file_dialog = h_fake_file_dialog,
    .message_box = h_fake_message_box,
    .counter = h_fake_counter,
    .counter_frequency = h_fake_counter_frequency,
};

// The null entry marks the end of the list.
const HWindowSystem *const h_window_systems[] = {&h_fake_window_system, nullptr};
