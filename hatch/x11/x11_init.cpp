// Connection, screen, counter and message box of the X11 binding.
#include "x11_internal.h"
#include "h_report.h"

#include <X11/XKBlib.h>

#include <cstdio>
#include <ctime>

// The one connection state of the binding, built on the first call and handed out by reference.
// Its display stays null until h_ws_connect succeeds.
HX11 &h_x11() {
    static HX11 state;
    return state;
}

namespace {

// Xlib's default handler ends the process; a failed request is reported to
// the caller instead.
int record_error(Display *, XErrorEvent *error) {
    // Only the latest code is kept, so several errors before one check count as a single failure.
    h_x11().last_error = error->error_code;
    return 0;
}

}  // namespace

// XSync returns once the server has handled the requests sent so far, so their errors have reached
// record_error before the code is read. Reading clears it; an error from earlier unchecked
// requests counts too.
bool h_x11_sync_failed() {
    HX11 &x = h_x11();
    XSync(x.display, False);
    bool failed = x.last_error != 0;
    x.last_error = 0;
    return failed;
}

bool h_ws_connect() {
    HX11 &x = h_x11();
    if (x.display) return true;
    x.display = XOpenDisplay(nullptr);
    if (!x.display) return false;
    // Replaces the handler for the whole process, before the first requests that could fail.
    XSetErrorHandler(record_error);
    x.screen = DefaultScreen(x.display);
    x.root = RootWindow(x.display, x.screen);
    x.screen_width = DisplayWidth(x.display, x.screen);
    x.screen_height = DisplayHeight(x.display, x.screen);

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
    // Otherwise each repeat would come as a release and a press, and translate_key would find the
    // key up every time.
    XkbSetDetectableAutoRepeat(x.display, True, &supported);

    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    x.helper = XCreateWindow(x.display, x.root, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                             CWEventMask, &attributes);

    h_x11_modes_init();
    h_x11_touch_init();
    return true;
}

void h_ws_screen_size(uint32_t *width, uint32_t *height) {
    HX11 &x = h_x11();
    if (width) *width = x.screen_width;
    if (height) *height = x.screen_height;
}

void h_ws_message_box(const char *text, const char *caption) {
    (void)caption;
    h_report(stderr, "%s\n", text);
    h_report(stdout, "%s\n", text);
}

// Nanoseconds on a clock that setting the time does not move: 2 s and 5 ns give 2000000005.
// h_ws_counter_frequency must keep the same unit.
uint64_t h_ws_counter() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
}

uint64_t h_ws_counter_frequency() { return 1000000000u; }
