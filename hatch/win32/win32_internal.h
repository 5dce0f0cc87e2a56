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
