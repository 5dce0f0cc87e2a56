// State shared by the files of the X11 + GLX binding. Only hatch/x11 includes
// this header; the core sees nothing but h_window_system.h.
#pragma once

#include "h_message_queue.h"
#include "h_posix.h"
#include "h_window_system.h"

#include <X11/Xlib.h>
#include <GL/glx.h>

#include <string>
#include <vector>

struct HX11 {
    Display *display = nullptr;
    int screen = 0;
    ::Window root = 0;
    // Owns the clipboard selection; outlives window rebuilds of a mode change.
    ::Window helper = 0;

    // Screen size, refreshed by our own mode changes and the server's notices.
    uint32_t screen_width = 0, screen_height = 0;

    bool has_xrandr = false;
    int xrandr_event_base = 0;
    bool has_touch = false;  // XInput 2.2 touch events selectable
    int xi_opcode = 0;

    // Formats handed out by the choose functions: the id is the index.
    std::vector<GLXFBConfig> formats;

    // The window and its drawable; all zero while there is none.
    ::Window window = 0;
    GLXWindow glx_window = 0;
    GLXContext main_context = nullptr;
    Colormap colormap = 0;
    GLXFBConfig window_format = nullptr;
    uint32_t client_width = 0, client_height = 0;  // last size reported as WM_SIZE
    bool fullscreen = false;

    // Translated messages waiting for h_x11_message_next.
    HMessageQueue queue;

    Atom wm_protocols = 0, wm_delete_window = 0, net_wm_ping = 0;
    Atom net_wm_name = 0, net_wm_state = 0, net_wm_state_fullscreen = 0, utf8_string = 0;
    Atom clipboard = 0, targets = 0, hatch_selection = 0;

    // The last X error caught by the binding's handler (0 = none).
    int last_error = 0;
};

HX11 &h_x11();

// The operations of the binding table (h_x11_window_system), by file.
bool h_x11_connect(std::string *why);
void h_x11_screen_size(uint32_t *width, uint32_t *height);
bool h_x11_display_mode_set(uint32_t width, uint32_t height);
// The refresh rate of the mode the window's screen shows (x11_modes.cpp); 0 when unknown.
double h_x11_refresh_rate();
bool h_x11_has_multisample();
int h_x11_format_choose_multisample(uint32_t samples, bool stereo);
int h_x11_format_choose_classic(bool stereo);
uint32_t h_x11_format_samples(int format);
HWindowResult h_x11_window_create(uint32_t width, uint32_t height, bool fullscreen,
                                  const char *title, int format);
void h_x11_window_destroy();
bool h_x11_window_exists();
void h_x11_window_show();
void *h_x11_native_window();
void *h_x11_context_main();
void *h_x11_context_create_shared();
bool h_x11_context_make_current(void *context);
bool h_x11_message_next(HMessage *message);
intptr_t h_x11_default_proc(const HMessage &message);
void h_x11_window_rect(int *left, int *top, int *right, int *bottom);
int h_x11_title_offset();
void h_x11_cursor_get(int *x, int *y);
void h_x11_cursor_set(int x, int y);
void h_x11_capture_set(bool captured);
void h_x11_finish_and_swap();
void *h_x11_gl_proc_address(const char *name);
bool h_x11_swap_interval_set(int interval);
bool h_x11_touch_available();
bool h_x11_clipboard_set(const char *text);
char *h_x11_clipboard_get();

// Runs a server round trip and reports whether an X error arrived since the
// last call (the error handler records instead of ending the process).
bool h_x11_sync_failed();

// Event translation (x11_events.cpp) for one X event; clipboard events go to
// h_x11_clipboard_event first.
void h_x11_translate(XEvent *event);
void h_x11_push(uint32_t message, uintptr_t wparam, intptr_t lparam);

// XInput2 touch (x11_touch.cpp).
void h_x11_touch_init();
void h_x11_touch_select(::Window window);
bool h_x11_touch_event(XEvent *event);

// Clipboard (x11_clipboard.cpp): true when the event was the clipboard's.
bool h_x11_clipboard_event(XEvent *event);
// Gives up ownership so that readers see no owner instead of a silent one.
void h_x11_clipboard_release();

// Display modes (x11_modes.cpp).
void h_x11_modes_init();
bool h_x11_modes_event(XEvent *event);
