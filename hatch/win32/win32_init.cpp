// Connection, screen size, display modes, message box and counter of the
// Win32 binding.
#include "win32_internal.h"
#include "h_report.h"

#include <cstdio>

// Answers the core's questions about the program, the screen and the clock with direct Win32
// calls, and gathers them with the binding's other operations into one table of function pointers.
// The shared state is a single HWin32 object, built at the first call of h_win32() and handed out
// by reference, so a handle stored by one function is seen by the others. Connecting has to come
// before any window is made, as it fills in the module handle that class registration and window
// creation use.
HWin32 &h_win32() {
    static HWin32 state;
    return state;
}

// A null text gives an empty string.
std::wstring h_win32_widen(const char *text) {
    std::wstring wide;
    // The cast to unsigned char keeps Latin-1 intact where char is signed: byte 0xE9 becomes
    // 0x00E9, not the sign-extended 0xFFE9.
    for (const char *p = text; p && *p; ++p)
        wide.push_back(wchar_t(static_cast<unsigned char>(*p)));
    return wide;
}

bool h_win32_connect(std::string *why) {
    HWin32 &w = h_win32();
    if (!w.instance) w.instance = GetModuleHandleW(nullptr);
    // The text is written only on failure, so the caller's string keeps its content otherwise.
    if (!w.instance) *why = "The program's module handle is missing.";
    return w.instance != nullptr;
}

void h_win32_screen_size(uint32_t *width, uint32_t *height) {
    if (width) *width = uint32_t(GetSystemMetrics(SM_CXSCREEN));
    if (height) *height = uint32_t(GetSystemMetrics(SM_CYSCREEN));
}

// The current mode's frequency; 0 and 1 stand for the hardware's default (unknown here).
double h_win32_refresh_rate() {
    DEVMODEW mode{};
    // The system reads dmSize to learn which layout of the structure it may fill, so it is set
    // before the call.
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return 0;
    // A frequency of 60 gives 60.0; a frequency of 1 gives 0, the same answer as a failed query.
    return mode.dmDisplayFrequency > 1 ? double(mode.dmDisplayFrequency) : 0;
}

bool h_win32_display_mode_set(uint32_t width, uint32_t height) {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    mode.dmBitsPerPel = 32;
    // Only the members flagged here count, so the refresh rate is left to the system.
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    // Fullscreen-temporary: the system restores the desktop's mode when the program ends.
    return ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}

void h_win32_message_box(const char *text, const char *caption) {
    // Also in the log, which outlasts the box.
    h_report(stderr, "%s\n", text);
    h_report(stdout, "%s\n", text);
    // The call returns only when the user has closed the box. The widened strings are temporaries
    // that live until then.
    MessageBoxW(h_win32().window, h_win32_widen(text).c_str(), h_win32_widen(caption).c_str(),
                MB_OK | MB_ICONEXCLAMATION);
}

// A single count means nothing alone: the difference of two, divided by the frequency, gives
// seconds.
uint64_t h_win32_counter() {
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return uint64_t(count.QuadPart);
}

uint64_t h_win32_counter_frequency() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return uint64_t(frequency.QuadPart);
}

// C++ requires these initializers in the order in which the members are declared.
const HWindowSystem h_win32_window_system = {
    .name = "win32",
    .connect = h_win32_connect,
    .screen_size = h_win32_screen_size,
    .display_mode_set = h_win32_display_mode_set,
    .has_multisample = h_win32_has_multisample,
    .format_choose_multisample = h_win32_format_choose_multisample,
    .format_choose_classic = h_win32_format_choose_classic,
    .format_samples = h_win32_format_samples,
    .window_create = h_win32_window_create,
    .window_destroy = h_win32_window_destroy,
    .window_exists = h_win32_window_exists,
    .window_show = h_win32_window_show,
    .native_window = h_win32_native_window,
    .context_main = h_win32_context_main,
    .context_create_shared = h_win32_context_create_shared,
    .context_make_current = h_win32_context_make_current,
    .message_next = h_win32_message_next,
    .default_proc = h_win32_default_proc,
    .window_rect = h_win32_window_rect,
    .title_offset = h_win32_title_offset,
    .cursor_get = h_win32_cursor_get,
    .cursor_set = h_win32_cursor_set,
    .capture_set = h_win32_capture_set,
    .finish_and_swap = h_win32_finish_and_swap,
    .gl_proc_address = h_win32_gl_proc_address,
    .refresh_rate = h_win32_refresh_rate,
    .swap_interval_set = h_win32_swap_interval_set,
    .touch_available = h_win32_touch_available,
    .touch_info_get = h_win32_touch_info_get,
    .touch_handle_close = h_win32_touch_handle_close,
    .clipboard_set = h_win32_clipboard_set,
    .clipboard_get = h_win32_clipboard_get,
    .file_dialog = h_win32_file_dialog,
    .message_box = h_win32_message_box,
    .counter = h_win32_counter,
    .counter_frequency = h_win32_counter_frequency,
};

// The null entry ends the list, so it can be walked without a count.
const HWindowSystem *const h_window_systems[] = {&h_win32_window_system, nullptr};
