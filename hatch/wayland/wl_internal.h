// State shared by the files of the Wayland + EGL binding. Only hatch/wayland
// includes this header; the core sees nothing but h_window_system.h.
#pragma once

#include "h_message_queue.h"
#include "h_posix.h"
#include "h_window_system.h"

#include <EGL/egl.h>
#include <wayland-client.h>
#include <wayland-cursor.h>
#include <wayland-egl.h>
#include <xkbcommon/xkbcommon.h>

#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <string>
#include <vector>

struct HWlOutput {
    wl_output *output = nullptr;
    uint32_t name = 0;              // the registry's
    int32_t width = 0, height = 0;  // current mode, in pixels
    int32_t refresh_mhz = 0;        // its refresh rate, in millihertz (0 = unknown)
    int32_t scale = 1;
    bool entered = false;  // the window's surface is on it
};

struct HWayland {
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_compositor *compositor = nullptr;
    wl_shm *shm = nullptr;
    xdg_wm_base *wm_base = nullptr;
    wl_seat *seat = nullptr;
    uint32_t seat_version = 0;
    wl_data_device_manager *data_device_manager = nullptr;
    zxdg_decoration_manager_v1 *decoration_manager = nullptr;
    std::vector<HWlOutput *> outputs;

    // Input devices of the seat, as it offers them.
    wl_pointer *pointer = nullptr;
    wl_keyboard *keyboard = nullptr;
    wl_touch *touch = nullptr;
    wl_data_device *data_device = nullptr;

    EGLDisplay egl_display = EGL_NO_DISPLAY;
    std::vector<EGLConfig> formats;  // handed out by the choose functions: the id is the index

    // The window; all null while there is none.
    wl_surface *surface = nullptr;
    xdg_surface *shell_surface = nullptr;
    xdg_toplevel *toplevel = nullptr;
    zxdg_toplevel_decoration_v1 *decoration = nullptr;
    wl_egl_window *egl_window = nullptr;
    EGLSurface egl_surface = EGL_NO_SURFACE;
    EGLContext main_context = EGL_NO_CONTEXT;
    EGLConfig window_format = nullptr;
    bool configured = false;  // the first configure arrived: buffers may be attached
    bool fullscreen = false;
    // Surface size in the compositor's (logical) units, the buffer scale, and the
    // last size reported as WM_SIZE (drawable pixels = logical x scale).
    int32_t logical_width = 0, logical_height = 0;
    int32_t scale = 1;
    uint32_t client_width = 0, client_height = 0;
    int32_t pending_width = 0, pending_height = 0;  // of the configure being assembled

    // Frame pacing: the compositor's "good time to draw" of the last frame shown.
    wl_callback *frame_callback = nullptr;
    int swap_interval = 0;

    // Pointer, drawable pixels relative to the window; the cursor image.
    double pointer_x = 0, pointer_y = 0;
    uint32_t pointer_serial = 0;  // of the last enter, for the cursor image
    bool pointer_in = false;      // over the window's own surface (not a decoration)
    uint32_t buttons = 0;         // MK_* flags held
    wl_cursor_theme *cursor_theme = nullptr;
    wl_surface *cursor_surface = nullptr;
    int32_t wheel_discrete[2] = {0, 0};  // steps of the current pointer frame, per axis
    double wheel_value[2] = {0, 0};      // continuous scrolling, for steps without discrete

    // Keyboard through xkbcommon; repeats are the binding's own.
    xkb_context *xkb = nullptr;
    xkb_keymap *keymap = nullptr;
    xkb_state *key_state = nullptr;
    int32_t repeat_rate = 0, repeat_delay = 0;  // keys per second (0 = none), milliseconds
    uint32_t repeat_key = 0;                    // the held key that repeats (0 = none)
    uint64_t repeat_next = 0;                   // counter time of its next repeat
    bool key_down[256] = {};
    uint32_t input_serial = 0;  // the latest key, button or focus serial, for the clipboard

    HMessageQueue queue;
};

HWayland &h_wl();

// The operations of the binding table (h_wayland_window_system), by file.
bool h_wl_connect(std::string *why);
void h_wl_screen_size(uint32_t *width, uint32_t *height);
bool h_wl_display_mode_set(uint32_t width, uint32_t height);
bool h_wl_has_multisample();
int h_wl_format_choose_multisample(uint32_t samples, bool stereo);
int h_wl_format_choose_classic(bool stereo);
uint32_t h_wl_format_samples(int format);
HWindowResult h_wl_window_create(uint32_t width, uint32_t height, bool fullscreen,
                                 const char *title, int format);
void h_wl_window_destroy();
bool h_wl_window_exists();
void h_wl_window_show();
void *h_wl_native_window();
void *h_wl_context_main();
void *h_wl_context_create_shared();
bool h_wl_context_make_current(void *context);
bool h_wl_message_next(HMessage *message);
intptr_t h_wl_default_proc(const HMessage &message);
void h_wl_window_rect(int *left, int *top, int *right, int *bottom);
int h_wl_title_offset();
void h_wl_cursor_get(int *x, int *y);
void h_wl_cursor_set(int x, int y);
void h_wl_capture_set(bool captured);
void h_wl_finish_and_swap();
void *h_wl_gl_proc_address(const char *name);
bool h_wl_swap_interval_set(int interval);
bool h_wl_touch_available();
bool h_wl_clipboard_set(const char *text);
char *h_wl_clipboard_get();

// Reads and dispatches what the compositor sent, waiting at most timeout_ms
// (0: only what is there). A lost connection ends the program (fatal path).
void h_wl_dispatch(int timeout_ms);

// Input (wl_input.cpp): the seat's devices as its capabilities come and go.
extern const wl_seat_listener h_wl_seat_listener;
// Key repeats that fell due, queued as key-down and character messages.
void h_wl_repeat_poll();
// The arrow on the pointer while it is over the window.
void h_wl_cursor_show();

// Window (wl_window.cpp): the scale of the outputs the surface is on changed;
// the surface's size (logical x scale) given to EGL, WM_SIZE when it changed.
void h_wl_scale_update();
void h_wl_size_apply();

// Decorations by libdecor (wl_decor.cpp) where the compositor draws none:
// the window's toplevel is then libdecor's (false when there is no libdecor).
void h_wl_decor_init();
bool h_wl_decor_window(const char *title, bool fullscreen);
void h_wl_decor_destroy();
void h_wl_decor_dispatch();

// Clipboard (wl_clipboard.cpp): the seat's data device, made with the seat.
void h_wl_clipboard_init();
// Keyboard focus arrived with this serial: a selection waiting for one is set.
void h_wl_clipboard_focus(uint32_t serial);
void h_wl_clipboard_release();
