// Pixel formats (FBConfigs), the window, its GL contexts, cursor and swap.
#include "x11_internal.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Attributes shared by both searches: an RGBA, double-buffered window format
// with 8 bits per colour channel, 24 depth and 8 stencil bits.
constexpr int kBaseAttributes[] = {
    GLX_X_RENDERABLE,  True,
    GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
    GLX_RENDER_TYPE,   GLX_RGBA_BIT,
    GLX_X_VISUAL_TYPE, GLX_TRUE_COLOR,
    GLX_DOUBLEBUFFER,  True,
    GLX_RED_SIZE,      8,
    GLX_GREEN_SIZE,    8,
    GLX_BLUE_SIZE,     8,
    GLX_ALPHA_SIZE,    8,
    GLX_DEPTH_SIZE,    24,
    GLX_STENCIL_SIZE,  8,
};

// Returns an index into x.formats, or -1. Entries are only appended here, so indices handed out
// earlier keep their meaning; the same search made twice yields two indices.
int choose_format(bool stereo, int sample_buffers, int samples) {
    HX11 &x = h_x11();
    if (!x.display) return -1;
    std::vector<int> attributes(std::begin(kBaseAttributes), std::end(kBaseAttributes));
    attributes.insert(attributes.end(), {GLX_STEREO, stereo ? True : False});
    // Without these attributes GLX sets no minimum and sorts formats with fewer sample buffers
    // first, so the classic search prefers one without multisampling.
    if (sample_buffers)
        attributes.insert(attributes.end(),
                          {GLX_SAMPLE_BUFFERS, sample_buffers, GLX_SAMPLES, samples});
    attributes.push_back(None);

    int count = 0;
    GLXFBConfig *configs = glXChooseFBConfig(x.display, x.screen, attributes.data(), &count);
    if (!configs) return -1;
    // GLX sorts the matches best first. XFree releases only the array; the config handle itself
    // stays valid and can be kept.
    GLXFBConfig first = count > 0 ? configs[0] : nullptr;
    XFree(configs);
    if (!first) return -1;
    x.formats.push_back(first);
    return int(x.formats.size()) - 1;
}

bool glx_extension_listed(const char *name) {
    HX11 &x = h_x11();
    // Mesa under Xvfb lists the swap control only among the client's extensions.
    return h_extension_listed(glXQueryExtensionsString(x.display, x.screen), name) ||
           h_extension_listed(glXGetClientString(x.display, GLX_EXTENSIONS), name);
}

// Sets the title twice: as WM_NAME for older window managers and as a UTF-8 property. The property
// length counts bytes, without the closing null.
void set_title(const char *title) {
    HX11 &x = h_x11();
    XStoreName(x.display, x.window, title);  // WM_NAME is Latin-1, as the title buffer
    std::string utf8 = h_latin1_to_utf8(title);
    XChangeProperty(x.display, x.window, x.net_wm_name, x.utf8_string, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(utf8.data()), int(utf8.size()));
}

}  // namespace

// ---- Formats -------------------------------------------------------------------

bool h_x11_has_multisample() {
    // Multisampling is part of GLX from 1.4; below that the extension has to be listed.
    HX11 &x = h_x11();
    if (!x.display) return false;
    int major = 0, minor = 0;
    if (!glXQueryVersion(x.display, &major, &minor)) return false;
    return major > 1 || (major == 1 && minor >= 4) || glx_extension_listed("GLX_ARB_multisample");
}

// GLX treats the sample count as a minimum, so the chosen format may have more.
// h_x11_format_samples tells the real number.
int h_x11_format_choose_multisample(uint32_t samples, bool stereo) {
    return choose_format(stereo, 1, int(samples));
}

int h_x11_format_choose_classic(bool stereo) { return choose_format(stereo, 0, 0); }

// An index out of range gives 0, just as a format without sample buffers does.
uint32_t h_x11_format_samples(int format) {
    HX11 &x = h_x11();
    if (format < 0 || size_t(format) >= x.formats.size()) return 0;
    int buffers = 0, samples = 0;
    glXGetFBConfigAttrib(x.display, x.formats[format], GLX_SAMPLE_BUFFERS, &buffers);
    glXGetFBConfigAttrib(x.display, x.formats[format], GLX_SAMPLES, &samples);
    return buffers ? uint32_t(samples) : 0;
}

// ---- Window ----------------------------------------------------------------------

HWindowResult h_x11_window_create(uint32_t width, uint32_t height, bool fullscreen,
                                  const char *title, int format) {
    HX11 &x = h_x11();
    if (!x.display || format < 0 || size_t(format) >= x.formats.size()) return H_WINDOW_ERR_CREATE;
    if (x.window) h_x11_window_destroy();
    GLXFBConfig config = x.formats[format];

    XVisualInfo *visual = glXGetVisualFromFBConfig(x.display, config);
    if (!visual) return H_WINDOW_ERR_DC;
    // Collects errors left by earlier requests, so that the check after XCreateWindow reports only
    // on the colormap and the window.
    h_x11_sync_failed();
    x.colormap = XCreateColormap(x.display, x.root, visual->visual, AllocNone);
    XSetWindowAttributes attributes{};
    // The chosen visual may differ from the root window's in type or depth. A window that then
    // inherits the parent's colormap or border is refused with BadMatch, so both are set
    // explicitly.
    attributes.colormap = x.colormap;
    attributes.border_pixel = 0;
    attributes.event_mask = StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | FocusChangeMask;
    x.window = XCreateWindow(x.display, x.root, 0, 0, width, height, 0, visual->depth, InputOutput,
                             visual->visual, CWColormap | CWBorderPixel | CWEventMask, &attributes);
    XFree(visual);
    // XCreateWindow returns an id at once, before the server has answered; only this round trip
    // shows whether the window exists.
    if (h_x11_sync_failed()) {
        x.window = 0;  // the id was never a window
        XFreeColormap(x.display, x.colormap);
        x.colormap = 0;
        return H_WINDOW_ERR_CREATE;
    }

    set_title(title ? title : "");
    // Once the delete protocol is registered, closing the window arrives as a message instead of
    // the window manager cutting the connection.
    Atom protocols[] = {x.wm_delete_window, x.net_wm_ping};
    XSetWMProtocols(x.display, x.window, protocols, 2);
    XSizeHints *hints = XAllocSizeHints();
    // Both flags ask the window manager to keep the position 0, 0 rather than choose a place
    // itself.
    hints->flags = USPosition | PPosition;
    hints->x = 0;
    hints->y = 0;
    XSetWMNormalHints(x.display, x.window, hints);
    XFree(hints);
    XClassHint class_hint{const_cast<char *>("hatch"), const_cast<char *>("Hatch")};
    XSetClassHint(x.display, x.window, &class_hint);
    if (fullscreen)  // read by the window manager when the window is mapped
        XChangeProperty(x.display, x.window, x.net_wm_state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(&x.net_wm_state_fullscreen), 1);
    h_x11_touch_select(x.window);

    // A failure from here on returns with x.window still set. The cleanup is left to
    // h_x11_window_destroy, which the next create also calls first.
    x.glx_window = glXCreateWindow(x.display, config, x.window, nullptr);
    if (!x.glx_window || h_x11_sync_failed()) return H_WINDOW_ERR_SET_FORMAT;
    x.main_context = glXCreateNewContext(x.display, config, GLX_RGBA_TYPE, nullptr, True);
    if (!x.main_context) return H_WINDOW_ERR_CONTEXT;
    // Kept for h_x11_context_create_shared: a context made from the same config can be made
    // current on this window.
    x.window_format = config;
    x.fullscreen = fullscreen;
    // Win32 sends WM_SIZE while it creates the window; without a window manager
    // no ConfigureNotify would report the first size.
    x.client_width = width;
    x.client_height = height;
    h_x11_push(H_WM_SIZE, 0, h_size_lparam(width, height));
    return H_WINDOW_OK;
}

// Works from the inside out: the context lets go of the drawable, then the GLX window goes, then
// the X window under it. It also cleans up a half-built window, as glx_window may be 0. The
// cleared ids turn a second call into a no-op.
void h_x11_window_destroy() {
    HX11 &x = h_x11();
    if (!x.display || !x.window) return;
    if (glXGetCurrentDrawable() == x.glx_window)
        glXMakeContextCurrent(x.display, None, None, nullptr);
    // The contexts stay: the core's current-context cache may still name them.
    if (x.glx_window) glXDestroyWindow(x.display, x.glx_window);
    XDestroyWindow(x.display, x.window);
    XFreeColormap(x.display, x.colormap);
    XSync(x.display, False);
    x.glx_window = 0;
    x.window = 0;
    x.colormap = 0;
}

bool h_x11_window_exists() { return h_x11().window != 0; }

// May block for up to a second, polling every 2 ms until the window is viewable. If the time runs
// out, the window stays mapped but the focus is not set, since the server refuses focus for a
// window that is not viewable.
void h_x11_window_show() {
    HX11 &x = h_x11();
    if (!x.window) return;
    XMapRaised(x.display, x.window);
    // Focus can only go to a viewable window; a window manager may take a moment.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    XWindowAttributes attributes{};
    while (XGetWindowAttributes(x.display, x.window, &attributes) &&
           attributes.map_state != IsViewable && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (attributes.map_state == IsViewable)
        XSetInputFocus(x.display, x.window, RevertToParent, CurrentTime);
    // The window can be hidden again between the check and the focus request. The resulting error
    // is collected here and ignored, because missing focus is not a failure.
    h_x11_sync_failed();
}

void *h_x11_native_window() { return reinterpret_cast<void *>(h_x11().window); }

// ---- Contexts ----------------------------------------------------------------------

void *h_x11_context_main() { return h_x11().main_context; }

// The new context shares objects such as textures and shaders with the main one, which must
// therefore exist first; otherwise the result is null.
void *h_x11_context_create_shared() {
    HX11 &x = h_x11();
    if (!x.main_context) return nullptr;
    return glXCreateNewContext(x.display, x.window_format, GLX_RGBA_TYPE, x.main_context, True);
}

// A null context selects the main one. Fails while there is no GLX window, since the same window
// serves for drawing and reading.
bool h_x11_context_make_current(void *context) {
    HX11 &x = h_x11();
    GLXContext target = context ? static_cast<GLXContext>(context) : x.main_context;
    if (!x.glx_window || !target) return false;
    return glXMakeContextCurrent(x.display, x.glx_window, x.glx_window, target);
}

// ---- Geometry and cursor ---------------------------------------------------------------

void h_x11_window_rect(int *left, int *top, int *right, int *bottom) {
    HX11 &x = h_x11();
    int root_x = 0, root_y = 0;
    if (x.window) {
        ::Window child = 0;
        // A window manager usually puts the window inside a frame, so its own position would be
        // relative to that frame. Translating its origin 0, 0 gives root coordinates: a window at
        // 100, 50 with a client size of 800 by 600 yields 100, 50, 900, 650.
        XTranslateCoordinates(x.display, x.window, x.root, 0, 0, &root_x, &root_y, &child);
    }
    *left = root_x;
    *top = root_y;
    *right = root_x + int(x.window ? x.client_width : 0);
    *bottom = root_y + int(x.window ? x.client_height : 0);
}

int h_x11_title_offset() { return 0; }

// Gives root coordinates, the same space as h_x11_window_rect and h_x11_cursor_set use; 0, 0
// without a display.
void h_x11_cursor_get(int *x_out, int *y_out) {
    HX11 &x = h_x11();
    int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
    unsigned int mask = 0;
    ::Window root = 0, child = 0;
    if (x.display)
        XQueryPointer(x.display, x.root, &root, &child, &root_x, &root_y, &win_x, &win_y, &mask);
    *x_out = root_x;
    *y_out = root_y;
}

void h_x11_cursor_set(int x_pos, int y_pos) {
    HX11 &x = h_x11();
    if (!x.display) return;
    // With no source window and the root as destination, the position is absolute rather than a
    // move from the current place. The flush sends the request now instead of leaving it in Xlib's
    // buffer.
    XWarpPointer(x.display, None, x.root, 0, 0, 0, 0, x_pos, y_pos);
    XFlush(x.display);
}

// The server grabs the pointer by itself while a button is held.
void h_x11_capture_set(bool) {}

// ---- Frame end and GL lookup ---------------------------------------------------------------

void h_x11_finish_and_swap() {
    HX11 &x = h_x11();
    if (!x.glx_window) return;
    // Waits until the GPU has finished the frame, so the swap never leaves rendering work queued
    // behind it.
    glFinish();
    glXSwapBuffers(x.display, x.glx_window);
}

// GLX may return a non-null address even for a function the driver does not support. Check the
// extension first, as h_x11_swap_interval_set does.
void *h_x11_gl_proc_address(const char *name) {
    return reinterpret_cast<void *>(glXGetProcAddressARB(reinterpret_cast<const GLubyte *>(name)));
}

// Tries the EXT control first, which acts on this window, then the MESA one, which acts on the
// current context and so needs one. False means that neither took the interval.
bool h_x11_swap_interval_set(int interval) {
    HX11 &x = h_x11();
    if (!x.display || !x.glx_window) return false;
    if (glx_extension_listed("GLX_EXT_swap_control")) {
        auto set = reinterpret_cast<void (*)(Display *, GLXDrawable, int)>(
            h_x11_gl_proc_address("glXSwapIntervalEXT"));
        if (set) {
            set(x.display, x.glx_window, interval);
            // The EXT function returns nothing; a refused interval shows up only as an X error.
            // The MESA function below reports success as 0 instead.
            return !h_x11_sync_failed();
        }
    }
    if (glx_extension_listed("GLX_MESA_swap_control")) {
        auto set =
            reinterpret_cast<int (*)(unsigned)>(h_x11_gl_proc_address("glXSwapIntervalMESA"));
        if (set) return set(unsigned(interval)) == 0;
    }
    return false;
}
