// The window procedure of the class "OpenGL": the messages the core acts on
// are queued as they are, with their extra information, for the core's own
// window procedure; everything else gets the default handling at once, as
// messages sent while the window is created or moved need an answer then.
#include "win32_internal.h"

namespace {

bool for_core(UINT message) {
    switch (message) {
        case H_WM_SIZE:
        case H_WM_CLOSE:
        case H_WM_KEYDOWN:
        case H_WM_KEYUP:
        case H_WM_CHAR:
        case H_WM_SYSKEYDOWN:
        case H_WM_SYSKEYUP:
        case H_WM_TOUCH:
        case H_WM_MOUSEMOVE:
        case H_WM_LBUTTONDOWN:
        case H_WM_LBUTTONUP:
        case H_WM_RBUTTONDOWN:
        case H_WM_RBUTTONUP:
        case H_WM_MBUTTONDOWN:
        case H_WM_MBUTTONUP:
        case H_WM_MOUSEWHEEL:
        case H_WM_MOUSEHWHEEL:
        case H_WM_NCLBUTTONUP:
        case H_WM_NCRBUTTONUP:
        case H_WM_NCMBUTTONUP:
            return true;
        default:
            return false;
    }
}

bool is_mouse(UINT message) {
    return (message >= H_WM_MOUSEMOVE && message <= H_WM_MOUSEHWHEEL) ||
           message == H_WM_NCLBUTTONUP || message == H_WM_NCRBUTTONUP ||
           message == H_WM_NCMBUTTONUP;
}

}  // namespace

LRESULT CALLBACK h_win32_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    HWin32 &w = h_win32();
    if (for_core(message) && (window == w.window || w.creating)) {
        // Read now: it belongs to the message being dispatched.
        uintptr_t extra = is_mouse(message) ? uintptr_t(GetMessageExtraInfo()) : 0;
        w.queue.push_back(HMessage{message, uintptr_t(wparam), intptr_t(lparam), extra});
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

bool h_win32_message_next(HMessage *message) {
    HWin32 &w = h_win32();
    MSG msg;
    while (w.queue.empty() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (w.queue.empty()) return false;
    *message = w.queue.front();
    w.queue.pop_front();
    return true;
}

intptr_t h_win32_default_proc(const HMessage &message) {
    HWin32 &w = h_win32();
    if (message.message == H_WM_CLOSE) {
        // The default closing, with the device context and the class released too.
        h_win32_window_destroy();
        return 0;
    }
    if (!w.window) return 0;
    // Alt+F4 (WM_SYSKEYDOWN) comes back as WM_SYSCOMMAND and then WM_CLOSE.
    return intptr_t(
        DefWindowProcW(w.window, message.message, WPARAM(message.wparam), LPARAM(message.lparam)));
}
