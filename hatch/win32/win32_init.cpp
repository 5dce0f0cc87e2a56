// Connection, screen size, display modes, message box and counter of the
// Win32 binding.
#include "win32_internal.h"
#include "h_report.h"

#include <cstdio>

HWin32 &h_win32() {
    static HWin32 state;
    return state;
}

std::wstring h_win32_widen(const char *text) {
    std::wstring wide;
    for (const char *p = text; p && *p; ++p)
        wide.push_back(wchar_t(static_cast<unsigned char>(*p)));
    return wide;
}

bool h_ws_connect() {
    HWin32 &w = h_win32();
    if (!w.instance) w.instance = GetModuleHandleW(nullptr);
    return w.instance != nullptr;
}

void h_ws_screen_size(uint32_t *width, uint32_t *height) {
    if (width) *width = uint32_t(GetSystemMetrics(SM_CXSCREEN));
    if (height) *height = uint32_t(GetSystemMetrics(SM_CYSCREEN));
}

// The current mode's frequency; 0 and 1 stand for the hardware's default (unknown here).
double h_ws_refresh_rate() {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return 0;
    return mode.dmDisplayFrequency > 1 ? double(mode.dmDisplayFrequency) : 0;
}

bool h_ws_display_mode_set(uint32_t width, uint32_t height) {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    mode.dmBitsPerPel = 32;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    // Fullscreen-temporary: the system restores the desktop's mode when the program ends.
    return ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}

void h_ws_message_box(const char *text, const char *caption) {
    // Also in the log, which outlasts the box.
    h_report(stderr, "%s\n", text);
    h_report(stdout, "%s\n", text);
    MessageBoxW(h_win32().window, h_win32_widen(text).c_str(), h_win32_widen(caption).c_str(),
                MB_OK | MB_ICONEXCLAMATION);
}

uint64_t h_ws_counter() {
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return uint64_t(count.QuadPart);
}

uint64_t h_ws_counter_frequency() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return uint64_t(frequency.QuadPart);
}
