// The one interface between the platform core (hatch/src) and a window-system
// binding: hatch/x11 (Xlib + GLX) for programs on Linux, hatch/win32 (Win32 +
// WGL) for programs on Windows, hatch/fake (in memory, no GL) for
// frame-by-frame tests. The core never includes a window-system header
// nor starts a process: a new binding is one new folder implementing this.
//
// The binding speaks Win32-style messages: it translates its own events into
// HMessage records with the Win32 ids and (wparam, lparam) meanings below,
// packed by the builders beside them, and hands them to the core, which runs
// them through h_window_proc. Bindings print through h_report.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// ---- Messages ----------------------------------------------------------------

enum : uint32_t {
    H_WM_SIZE = 0x0005,  // lparam: client width (low 16 bits), height (high 16 bits)
    H_WM_CLOSE = 0x0010,
    H_WM_KEYDOWN = 0x0100,  // wparam: virtual key code; lparam: extra key data
    H_WM_KEYUP = 0x0101,
    H_WM_CHAR = 0x0102,        // wparam: character code (Latin-1)
    H_WM_SYSKEYDOWN = 0x0104,  // key with Alt held
    H_WM_SYSKEYUP = 0x0105,
    H_WM_TOUCH = 0x0240,  // wparam: number of points; lparam: touch handle
    H_WM_MOUSEMOVE = 0x0200,
    H_WM_LBUTTONDOWN = 0x0201,
    H_WM_LBUTTONUP = 0x0202,
    H_WM_RBUTTONDOWN = 0x0204,
    H_WM_RBUTTONUP = 0x0205,
    H_WM_MBUTTONDOWN = 0x0207,
    H_WM_MBUTTONUP = 0x0208,
    H_WM_MOUSEWHEEL = 0x020A,   // wparam high 16 bits: signed wheel delta (+120 = a step forward)
    H_WM_MOUSEHWHEEL = 0x020E,  // horizontal wheel, same layout
    H_WM_NCLBUTTONUP = 0x00A2,
    H_WM_NCRBUTTONUP = 0x00A5,
    H_WM_NCMBUTTONUP = 0x00A8,
};

// Virtual key codes the core itself looks at.
enum : uint32_t {
    H_VK_SHIFT = 0x10,
    H_VK_CONTROL = 0x11,
    H_VK_MENU = 0x12,  // Alt
    H_VK_F4 = 0x73,
};

// The (wparam, lparam) packing of the messages above, for every binding and
// the core's window procedure alike.
inline intptr_t h_size_lparam(uint32_t width, uint32_t height) {
    return (intptr_t)((height & 0xFFFF) << 16 | (width & 0xFFFF));
}
inline uint32_t h_size_width(intptr_t lparam) { return (uint32_t)(lparam & 0xFFFF); }
inline uint32_t h_size_height(intptr_t lparam) { return (uint32_t)((lparam >> 16) & 0xFFFF); }

// Mouse messages: the client position, each coordinate a signed 16-bit value.
inline intptr_t h_point_lparam(int x, int y) {
    return (intptr_t)((uint32_t)(uint16_t)y << 16 | (uint16_t)x);
}

// Key data: repeat count 1, scan code in bits 16-23, Alt ("context") bit 29,
// previous state bit 30, transition bit 31.
inline intptr_t h_key_lparam(uint32_t scan_code, bool alt, bool was_down, bool release) {
    uint32_t data = 1 | (scan_code & 0xFF) << 16;
    if (alt) data |= 1u << 29;
    if (was_down) data |= 1u << 30;
    if (release) data |= 1u << 31;
    return (intptr_t)data;
}

// Wheels: the signed delta in the high 16 bits (+120 = one step forward or
// right), the MK_* key and button flags in the low ones.
inline uintptr_t h_wheel_wparam(int16_t delta, uintptr_t key_flags = 0) {
    return (uintptr_t)(uint16_t)delta << 16 | (key_flags & 0xFFFF);
}
inline int16_t h_wheel_delta(uintptr_t wparam) { return (int16_t)((wparam >> 16) & 0xFFFF); }

struct HMessage {
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
    uintptr_t
        extra_info;  // GetMessageExtraInfo: 0xFF515700 (low byte cleared) marks pen/touch mice
};

// One touch point of a WM_TOUCH message; x and y in hundredths of a pixel.
enum : uint32_t {
    H_TOUCHEVENTF_MOVE = 0x0001,
    H_TOUCHEVENTF_DOWN = 0x0002,
    H_TOUCHEVENTF_UP = 0x0004,
};
struct HTouchPoint {
    int32_t x, y;
    uint32_t id;
    uint32_t flags;
};

// Whether a space-separated extension list (a GL or window-system extension
// string, may be null) names this extension exactly.
inline bool h_extension_listed(const char *list, const char *name) {
    if (!list) return false;
    size_t length = std::strlen(name);
    for (const char *p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) return true;
    return false;
}

// ---- Window creation -----------------------------------------------------------

// Where window creation stopped; the core prints the matching message.
enum HWindowResult {
    H_WINDOW_OK,
    H_WINDOW_ERR_CLASS,       // "Failed To Register The Window Class."
    H_WINDOW_ERR_CREATE,      // "Window Creation Error."
    H_WINDOW_ERR_DC,          // "Can't Create A GL Device Context."
    H_WINDOW_ERR_SET_FORMAT,  // "Can't Set The PixelFormat."
    H_WINDOW_ERR_CONTEXT,     // "Can't Create A GL Rendering Context."
};

// ---- The operations ------------------------------------------------------------

// File dialog result (see file_dialog below).
enum HFileDialogResult {
    H_FILE_DIALOG_CHOSEN,
    H_FILE_DIALOG_CANCELLED,
    H_FILE_DIALOG_FAILED,
};

// A binding is one table of these functions. The build lists its bindings in
// h_window_systems; hatch_init copies the first that connects into h_ws.
struct HWindowSystem {
    // The name HATCH_PLATFORM chooses it by ("x11", "wayland", ...).
    const char *name;

    // Opens the connection to the window system; false when there is none,
    // with the reason (one sentence, no line end) in *why.
    bool (*connect)(std::string *why);

    // Screen size in pixels.
    void (*screen_size)(uint32_t *width, uint32_t *height);

    // Switches the display to width x height (32 bits per pixel); true on success.
    bool (*display_mode_set)(uint32_t width, uint32_t height);

    // Multisample format search, one attempt at a time: the core runs the attempt
    // order (stereo on attempts 1 and 3, halving samples). has_multisample stands
    // for "wglChoosePixelFormatARB exists". A format is a binding-chosen id, -1 none.
    bool (*has_multisample)();
    int (*format_choose_multisample)(uint32_t samples, bool stereo);
    // The classic single-sample format (RGBA, 32 colour, 24 depth, 8 stencil, double buffered).
    int (*format_choose_classic)(bool stereo);
    // Samples of a chosen format (for tests and reports); 0 for single-sample.
    uint32_t (*format_samples)(int format);

    // Creates the one window with the chosen format and its main GL context; the
    // client area is width x height at screen position (0, 0). On success the context
    // is NOT yet current; the core makes it current through its cache.
    HWindowResult (*window_create)(uint32_t width, uint32_t height, bool fullscreen,
                                   const char *title, int format);
    void (*window_destroy)();
    bool (*window_exists)();
    // Shows, raises and focuses the window.
    void (*window_show)();
    // The native window handle handed to plug-ins (an X11 Window, a wl_surface).
    void *(*native_window)();

    // GL contexts. The main context belongs to the window; shared contexts share
    // objects with it (image warp). make_current(nullptr) means the main context.
    void *(*context_main)();
    void *(*context_create_shared)();
    bool (*context_make_current)(void *context);

    // Takes the next message without blocking; key presses come with their
    // character messages already queued (translated). False when the queue is empty.
    bool (*message_next)(HMessage *message);
    // Default handling: WM_CLOSE destroys the window, Alt+F4 (SYSKEYDOWN) posts WM_CLOSE.
    intptr_t (*default_proc)(const HMessage &message);

    // The window's rectangle in screen pixels. A binding that reports the client
    // area has a title-bar offset of 0 in the pointer formula.
    void (*window_rect)(int *left, int *top, int *right, int *bottom);
    int (*title_offset)();

    void (*cursor_get)(int *x, int *y);
    void (*cursor_set)(int x, int y);
    void (*capture_set)(bool captured);

    // glFinish and swap of the window's buffers.
    void (*finish_and_swap)();
    // GL procedure lookup of the window system (glXGetProcAddressARB, eglGetProcAddress);
    // nullptr without GL.
    void *(*gl_proc_address)(const char *name);
    // The display's refresh rate in Hz, 0 when the window system cannot tell.
    double (*refresh_rate)();
    // Swap interval through the window system's swap control; false when it has none.
    bool (*swap_interval_set)(int interval);

    // Touch input: whether the touch functions exist, fetching the points of one
    // WM_TOUCH message and closing its handle.
    bool (*touch_available)();
    bool (*touch_info_get)(intptr_t handle, uint32_t count, HTouchPoint *points);
    void (*touch_handle_close)(intptr_t handle);

    // Clipboard text. set keeps a copy and owns the selection; get returns a new
    // malloc'ed string (caller frees) or nullptr when there is no text.
    bool (*clipboard_set)(const char *text);
    char *(*clipboard_get)();

    // File dialog: shows the save or the open dialog and blocks until the user
    // closes it. Runs on a requester thread of the core; several may be open at
    // once. CHOSEN: the answer's bytes without the line end that ended it,
    // *length of them in all; at most size - 1 are copied into path and
    // NUL-terminated, so the core sees what would have been cut and refuses empty,
    // over-long or multi-line answers. CANCELLED: no choice (also when the program
    // ends meanwhile). FAILED: no dialog could be shown; the binding said why.
    HFileDialogResult (*file_dialog)(bool save, char *path, size_t size, size_t *length);

    // Message box: caption and text for the user (the Linux bindings print them to
    // standard error and standard output).
    void (*message_box)(const char *text, const char *caption);

    // Monotonic counter and its frequency (counts per second).
    uint64_t (*counter)();
    uint64_t (*counter_frequency)();
};

// The bindings of this build in the order they are tried, ended by nullptr;
// defined beside them.
extern const HWindowSystem *const h_window_systems[];

// The binding in use, copied from its table by h_ws_select (the build's first
// binding until then).
extern HWindowSystem h_ws;

// Connects the first binding of h_window_systems that answers, or the one
// HATCH_PLATFORM names (when the build has more than one); false with the
// reason in *why when none connects.
bool h_ws_select(std::string *why);

// How a binding hands a CHOSEN answer over.
inline HFileDialogResult h_file_dialog_chosen(const char *answer, size_t answer_length, char *path,
                                              size_t size, size_t *length) {
    size_t copied = answer_length < size - 1 ? answer_length : size - 1;
    std::memcpy(path, answer, copied);
    path[copied] = '\0';
    *length = answer_length;
    return H_FILE_DIALOG_CHOSEN;
}
