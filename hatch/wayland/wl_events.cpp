// The message queue of the Wayland binding and its default handling.
#include "wl_internal.h"

bool h_wl_message_next(HMessage *message) {
    HWayland &w = h_wl();
    if (!w.display) return false;
    if (w.queue.empty()) {
        h_wl_dispatch(0);
        h_wl_repeat_poll();
    }
    if (w.queue.empty()) return false;
    *message = w.queue.front();
    w.queue.pop_front();
    return true;
}

intptr_t h_wl_default_proc(const HMessage &message) {
    HWayland &w = h_wl();
    if (message.message == H_WM_CLOSE) {
        h_wl_clipboard_release();
        h_wl_window_destroy();
    } else if (message.message == H_WM_SYSKEYDOWN && message.wparam == H_VK_F4) {
        // Alt+F4 closes the window through the close message, before anything else.
        w.queue.push_front(HMessage{H_WM_CLOSE, 0, 0, 0});
    }
    return 0;
}
