// State shared by the files of the Win32 + WGL binding. Only hatch/win32
// includes this header; the core sees nothing but h_window_system.h.
#pragma once

#include "h_message_queue.h"
#include "h_window_system.h"

#include <windows.h>

#include <string>

struct HWin32 {
    HINSTANCE instance = nullptr;

    // The window of the class "OpenGL", its device context and main context;
    // all null while there is none.
    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC main_context = nullptr;
    bool class_registered = false;
    bool creating = false;  // inside CreateWindowEx: its messages belong to the new window

    // Messages the window procedure took for the core, in arrival order.
    HMessageQueue queue;
};

HWin32 &h_win32();

// The operations of the binding table (h_win32_window_system), by file.
bool h_win32_connect(std::string *why);
void h_win32_screen_size(uint32_t *width, uint32_t *height);
bool h_win32_display_mode_set(uint32_t width, uint32_t height);
bool h_win32_has_multisample();
int h_win32_format_choose_multisample(uint32_t samples, bool stereo);
int h_win32_format_choose_classic(bool stereo);
uint32_t h_win32_format_samples(int format);
HWindowResult h_win32_window_create(uint32_t width, uint32_t height, bool fullscreen,
                                    const char *title, int format);
void h_win32_window_destroy();
bool h_win32_window_exists();
void h_win32_window_show();
void *h_win32_native_window();
void *h_win32_context_main();
void *h_win32_context_create_shared();
bool h_win32_context_make_current(void *context);
bool h_win32_message_next(HMessage *message);
intptr_t h_win32_default_proc(const HMessage &message);
void h_win32_window_rect(int *left, int *top, int *right, int *bottom);
int h_win32_title_offset();
void h_win32_cursor_get(int *x, int *y);
void h_win32_cursor_set(int x, int y);
void h_win32_capture_set(bool captured);
void h_win32_finish_and_swap();
void *h_win32_gl_proc_address(const char *name);
bool h_win32_swap_interval_set(int interval);
bool h_win32_touch_available();
bool h_win32_touch_info_get(intptr_t handle, uint32_t count, HTouchPoint *points);
void h_win32_touch_handle_close(intptr_t handle);
bool h_win32_clipboard_set(const char *text);
char *h_win32_clipboard_get();
HFileDialogResult h_win32_file_dialog(bool save, char *path, size_t size, size_t *length);
void h_win32_message_box(const char *text, const char *caption);
uint64_t h_win32_counter();
uint64_t h_win32_counter_frequency();

// The window procedure of the class "OpenGL" (win32_events.cpp).
LRESULT CALLBACK h_win32_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The probe window of the format search (win32_formats.cpp): a hidden
// single-sample window whose context is current while wglChoosePixelFormatARB
// is asked; destroyed before the real window is made.
void h_win32_probe_destroy();

// Touch (win32_touch.cpp): the User32 functions looked up again for every
// window, and the window's registration for touch input.
void h_win32_touch_register(HWND window);

// Wide text, one character per byte (the platform's Latin-1 buffers).
std::wstring h_win32_widen(const char *text);

// The wglChoosePixelFormatARB attribute list of one multisample attempt,
// (key, value) pairs ended by 0; kMultisampleAttributeCount ints in all.
constexpr int kMultisampleAttributeCount = 21;
void h_win32_multisample_attributes(uint32_t samples, bool stereo,
                                    int attributes[kMultisampleAttributeCount]);

// One WM_TOUCH message's points in the core's form (the flags share their values).
void h_win32_touch_points(const TOUCHINPUT *inputs, uint32_t count, HTouchPoint *points);

// Tests put stand-ins for the User32 touch functions here (null: look them up again).
void h_win32_touch_functions_set(void *get_info, void *close_handle);
