// What the two Linux bindings (hatch/x11, hatch/wayland) share: the file
// dialog programs, the clock, the message box, the keysym table and the
// platform's Latin-1 text beside UTF-8. Only the bindings include this.
#pragma once

#include "h_window_system.h"

#include <cstdint>
#include <string>

// Both bindings' tables, listed in the order tried by posix_bindings.cpp.
extern const HWindowSystem h_x11_window_system;
extern const HWindowSystem h_wayland_window_system;

HFileDialogResult h_posix_file_dialog(bool save, char *path, size_t size, size_t *length);
void h_posix_message_box(const char *text, const char *caption);
uint64_t h_posix_counter();
uint64_t h_posix_counter_frequency();

// Touch messages carry one point each: the handle of a WM_TOUCH message holds
// it until the core closes the handle.
intptr_t h_touch_handle_open(const HTouchPoint &point);
bool h_posix_touch_info_get(intptr_t handle, uint32_t count, HTouchPoint *points);
void h_posix_touch_handle_close(intptr_t handle);

// The Win32 virtual key code of a key: keysym is the key's unshifted symbol
// (level 0 of its first group), state_keysym what the modifiers made of it;
// 0 for keys without one.
uint32_t h_virtual_key(uint32_t keysym, uint32_t state_keysym);

// The platform's Latin-1 text and UTF-8 ('?' for characters beyond Latin-1;
// bytes that are not UTF-8 are kept as they are).
std::string h_latin1_to_utf8(const char *text);
std::string h_utf8_to_latin1(const std::string &text);
