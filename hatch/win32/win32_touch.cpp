// WM_TOUCH: the touch functions are looked up in User32.dll at run time, as
// any of them may be missing; the points of a message come in screen
// coordinates, hundredths of a pixel.
#include "win32_internal.h"

#include <vector>

namespace {

// Reads the contact points of a touch message and turns them into the core's form. Registering a
// window looks up three User32 functions and keeps them in the pointers below; reading and closing
// go through these and do nothing while their pointer is null. Touch counts as available only when
// both the reading and the closing function are there.
typedef BOOL(WINAPI *GetTouchInputInfoFunc)(HTOUCHINPUT, UINT, PTOUCHINPUT, int);
typedef BOOL(WINAPI *CloseTouchInputHandleFunc)(HTOUCHINPUT);
typedef BOOL(WINAPI *RegisterTouchWindowFunc)(HWND, ULONG);

GetTouchInputInfoFunc g_get_info = nullptr;
CloseTouchInputHandleFunc g_close_handle = nullptr;
RegisterTouchWindowFunc g_register = nullptr;

template <typename F>
F user32_function(HMODULE user32, const char *name) {
    return reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(user32, name)));
}

}  // namespace

void h_win32_touch_register(HWND window) {
    // A library that cannot be loaded leaves the earlier results.
    if (HMODULE user32 = LoadLibraryW(L"User32.dll")) {
        // A function that User32 lacks comes back as null and replaces the earlier pointer.
        g_get_info = user32_function<GetTouchInputInfoFunc>(user32, "GetTouchInputInfo");
        g_close_handle =
            user32_function<CloseTouchInputHandleFunc>(user32, "CloseTouchInputHandle");
        g_register = user32_function<RegisterTouchWindowFunc>(user32, "RegisterTouchWindow");
    }
    // TWF_FINETOUCH asks for touch input that is not coalesced.
    if (g_register) g_register(window, TWF_FINETOUCH);
}

void h_win32_touch_functions_set(void *get_info, void *close_handle) {
    g_get_info = reinterpret_cast<GetTouchInputInfoFunc>(get_info);
    g_close_handle = reinterpret_cast<CloseTouchInputHandleFunc>(close_handle);
}

bool h_win32_touch_available() { return g_get_info != nullptr && g_close_handle != nullptr; }

// The flags are copied below without translation, so the build has to stop if the values ever
// differ.
static_assert(TOUCHEVENTF_MOVE == H_TOUCHEVENTF_MOVE && TOUCHEVENTF_DOWN == H_TOUCHEVENTF_DOWN &&
              TOUCHEVENTF_UP == H_TOUCHEVENTF_UP);

void h_win32_touch_points(const TOUCHINPUT *inputs, uint32_t count, HTouchPoint *points) {
    for (uint32_t i = 0; i < count; ++i)
        points[i] = HTouchPoint{int32_t(inputs[i].x), int32_t(inputs[i].y),
                                uint32_t(inputs[i].dwID), uint32_t(inputs[i].dwFlags)};
}

// The points are written only on success. The handle stays open either way; closing it is a
// separate call.
bool h_win32_touch_info_get(intptr_t handle, uint32_t count, HTouchPoint *points) {
    if (!g_get_info || count == 0) return false;
    std::vector<TOUCHINPUT> inputs(count);
    // The structure's size lets the system check that both sides mean the same layout.
    if (!g_get_info(reinterpret_cast<HTOUCHINPUT>(handle), count, inputs.data(),
                    int(sizeof(TOUCHINPUT))))
        return false;
    h_win32_touch_points(inputs.data(), count, points);
    return true;
}

void h_win32_touch_handle_close(intptr_t handle) {
    if (g_close_handle) g_close_handle(reinterpret_cast<HTOUCHINPUT>(handle));
}
