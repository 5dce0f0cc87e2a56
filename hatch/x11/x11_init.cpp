// Connection and screen of the X11 binding, and its table.
#include "x11_internal.h"
#include "h_report.h"

#include <X11/XKBlib.h>

#include <cstdlib>
#include <string>

// Opens the connection to the X server, fills the one HX11 state that the rest of the binding
// works on, and gathers the binding's functions in a table for the core. The state is built on the
// first call of the accessor and starts with a null display, which stands for "not connected".
// Connecting sets up the display first, then the atoms, the helper window, and the mode and touch
// parts. X errors arrive later than the request that caused them, so the handler only stores a
// code, and the sync function collects and clears it.
HX11 &h_x11() {
    static HX11 state;
    return state;
}

namespace {

// Xlib's default handler ends the process; a failed request is reported to
// the caller instead.
int record_error(Display *, XErrorEvent *error) {
    // A later error overwrites an earlier one; the reader only tests for nonzero.
    h_x11().last_error = error->error_code;
    return 0;
}

}  // namespace

bool h_x11_sync_failed() {
    HX11 &x = h_x11();
    // Waits until the server has handled all requests sent so far, so their errors have reached
    // the handler. False keeps queued events for the message loop.
    XSync(x.display, False);
    bool failed = x.last_error != 0;
    // Cleared so that one failure is reported once. Errors left by earlier requests count too, so
    // call this once before the request to be tested.
    x.last_error = 0;
    return failed;
}

// A repeated call succeeds without reconnecting. On failure the reason is written through why,
// which must not be null.
bool h_x11_connect(std::string *why) {
    HX11 &x = h_x11();
    if (x.display) return true;
    x.display = XOpenDisplay(nullptr);
    if (!x.display) {
        const char *name = std::getenv("DISPLAY");
        *why = name != nullptr && name[0] != '\0'
                   ? "The X server of DISPLAY=" + std::string(name) + " does not answer."
                   : std::string("No X server: DISPLAY is not set.");
        return false;
    }
    XSetErrorHandler(record_error);
    x.screen = DefaultScreen(x.display);
    x.root = RootWindow(x.display, x.screen);
    x.screen_width = DisplayWidth(x.display, x.screen);
    x.screen_height = DisplayHeight(x.display, x.screen);

    // False creates a missing atom, so the later comparisons never run against None.
    x.wm_protocols = XInternAtom(x.display, "WM_PROTOCOLS", False);
    x.wm_delete_window = XInternAtom(x.display, "WM_DELETE_WINDOW", False);
    x.net_wm_ping = XInternAtom(x.display, "_NET_WM_PING", False);
    x.net_wm_name = XInternAtom(x.display, "_NET_WM_NAME", False);
    x.net_wm_state = XInternAtom(x.display, "_NET_WM_STATE", False);
    x.net_wm_state_fullscreen = XInternAtom(x.display, "_NET_WM_STATE_FULLSCREEN", False);
    x.utf8_string = XInternAtom(x.display, "UTF8_STRING", False);
    x.clipboard = XInternAtom(x.display, "CLIPBOARD", False);
    x.targets = XInternAtom(x.display, "TARGETS", False);
    x.hatch_selection = XInternAtom(x.display, "HATCH_SELECTION", False);

    // A held key repeats key presses without releases, as Win32 does.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(x.display, True, &supported);

    XSetWindowAttributes attributes{};
    // Incremental clipboard reads wait for PropertyNotify on this window; without the mask they
    // would run into their deadline.
    attributes.event_mask = PropertyChangeMask;
    x.helper = XCreateWindow(x.display, x.root, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                             CWEventMask, &attributes);

    h_x11_modes_init();
    h_x11_touch_init();
    return true;
}

// Either pointer may be null; before connecting, both sizes are 0.
void h_x11_screen_size(uint32_t *width, uint32_t *height) {
    HX11 &x = h_x11();
    if (width) *width = x.screen_width;
    if (height) *height = x.screen_height;
}

// C++ wants these entries in the member order of HWindowSystem.
const HWindowSystem h_x11_window_system = {
    .name = "x11",
    .connect = h_x11_connect,
    .screen_size = h_x11_screen_size,
    .display_mode_set = h_x11_display_mode_set,
    .has_multisample = h_x11_has_multisample,
    .format_choose_multisample = h_x11_format_choose_multisample,
    .format_choose_classic = h_x11_format_choose_classic,
    .format_samples = h_x11_format_samples,
    .window_create = h_x11_window_create,
    .window_destroy = h_x11_window_destroy,
    .window_exists = h_x11_window_exists,
    .window_show = h_x11_window_show,
    .native_window = h_x11_native_window,
    .context_main = h_x11_context_main,
    .context_create_shared = h_x11_context_create_shared,
    .context_make_current = h_x11_context_make_current,
    .message_next = h_x11_message_next,
    .default_proc = h_x11_default_proc,
    .window_rect = h_x11_window_rect,
    .title_offset = h_x11_title_offset,
    .cursor_get = h_x11_cursor_get,
    .cursor_set = h_x11_cursor_set,
    .capture_set = h_x11_capture_set,
    .finish_and_swap = h_x11_finish_and_swap,
    .gl_proc_address = h_x11_gl_proc_address,
    .refresh_rate = h_x11_refresh_rate,
    .swap_interval_set = h_x11_swap_interval_set,
    .touch_available = h_x11_touch_available,
    .touch_info_get = h_posix_touch_info_get,
    .touch_handle_close = h_posix_touch_handle_close,
    .clipboard_set = h_x11_clipboard_set,
    .clipboard_get = h_x11_clipboard_get,
    .file_dialog = h_posix_file_dialog,
    .message_box = h_posix_message_box,
    .counter = h_posix_counter,
    .counter_frequency = h_posix_counter_frequency,
};
