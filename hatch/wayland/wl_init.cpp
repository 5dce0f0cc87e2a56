// Connection, globals, outputs and the EGL display of the Wayland binding,
// the reading of the compositor's events, and the binding's table.
#include "wl_internal.h"
#include "h_report.h"

#include <poll.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

// Sets up the client side of a Wayland session and keeps it fed with events. h_wl_connect opens
// the display, lets the registry handlers bind the globals and fill the output list, then brings
// up EGL, the cursor, the clipboard and the decorations. After that h_wl_dispatch is the pump: it
// flushes requests, waits on the socket and runs the listeners, which write their results into the
// one HWayland object returned here. That object is built at the first call and shared by the
// whole binding, so the listeners fetch it themselves instead of getting it as user data. The
// table at the end hands these functions to the core.
HWayland &h_wl() {
    static HWayland state;
    return state;
}

namespace {

// ---- Outputs ---------------------------------------------------------------------

void output_geometry(void *, wl_output *, int32_t, int32_t, int32_t, int32_t, int32_t, const char *,
                     const char *, int32_t) {}

// An output may announce several modes; those without the CURRENT flag are skipped, so width,
// height and rate describe the mode in use.
void output_mode(void *data, wl_output *, uint32_t flags, int32_t width, int32_t height,
                 int32_t refresh) {
    // The data pointer is the HWlOutput that registry_global passed when it added the listener.
    auto *output = static_cast<HWlOutput *>(data);
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    output->width = width;
    output->height = height;
    output->refresh_mhz = refresh;
}

// The handlers above store their values as the events arrive, so the end of a batch needs no work.
void output_done(void *, wl_output *) {}

// A factor of 0 or less is stored as 1, because sizes are multiplied by the scale. The window is
// then rescaled: if its output goes from 1 to 2, an 800 unit wide surface gets a 1600 pixel
// buffer.
void output_scale(void *data, wl_output *, int32_t factor) {
    static_cast<HWlOutput *>(data)->scale = factor > 0 ? factor : 1;
    h_wl_scale_update();
}

// Designated: newer headers add events our bound version never sends.
const wl_output_listener output_listener = {.geometry = output_geometry,
                                            .mode = output_mode,
                                            .done = output_done,
                                            .scale = output_scale,
                                            .name = nullptr,
                                            .description = nullptr};

// ---- Globals ---------------------------------------------------------------------

void wm_base_ping(void *, xdg_wm_base *base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
// The pong is merely queued here and leaves with the next flush. A client that stops answering
// pings may be treated as hung by the compositor.
const xdg_wm_base_listener wm_base_listener = {wm_base_ping};

void registry_global(void *, wl_registry *registry, uint32_t name, const char *interface,
                     uint32_t version) {
    HWayland &w = h_wl();
    // Binds the lower of the offered version and the highest one this code handles: offered 6 with
    // highest 4 binds 4, offered 3 binds 3. Asking for more than is offered is a protocol error.
    auto bind = [&](const wl_interface *type, uint32_t highest) {
        return wl_registry_bind(registry, name, type, version < highest ? version : highest);
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        w.compositor = static_cast<wl_compositor *>(bind(&wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        w.shm = static_cast<wl_shm *>(bind(&wl_shm_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        w.wm_base = static_cast<xdg_wm_base *>(bind(&xdg_wm_base_interface, 2));
        xdg_wm_base_add_listener(w.wm_base, &wm_base_listener, nullptr);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !w.seat) {
        // Must give the same number as the bind below, since pointer_axis and the scroll handling
        // choose their path by it. The test for w.seat above means that the first seat announced
        // is used and later ones are ignored.
        w.seat_version = version < 5 ? version : 5;
        w.seat = static_cast<wl_seat *>(bind(&wl_seat_interface, 5));
        wl_seat_add_listener(w.seat, &h_wl_seat_listener, nullptr);
    } else if (std::strcmp(interface, wl_data_device_manager_interface.name) == 0) {
        w.data_device_manager =
            static_cast<wl_data_device_manager *>(bind(&wl_data_device_manager_interface, 3));
    } else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0) {
        w.decoration_manager = static_cast<zxdg_decoration_manager_v1 *>(
            bind(&zxdg_decoration_manager_v1_interface, 1));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        // Allocated on its own so that its address, which the listener keeps, stays valid when the
        // outputs vector grows.
        auto *output = new HWlOutput;
        output->name = name;
        output->output = static_cast<wl_output *>(bind(&wl_output_interface, 2));
        wl_output_add_listener(output->output, &output_listener, output);
        w.outputs.push_back(output);
    }
}

// Looks the name up among the outputs; the removal of another kind of global matches nothing and
// changes nothing.
void registry_global_remove(void *, wl_registry *, uint32_t name) {
    HWayland &w = h_wl();
    for (size_t i = 0; i < w.outputs.size(); i++) {
        if (w.outputs[i]->name != name) continue;
        // The proxy goes before the struct its listener points to, so no later event can reach
        // deleted memory.
        wl_output_destroy(w.outputs[i]->output);
        delete w.outputs[i];
        w.outputs.erase(w.outputs.begin() + long(i));
        // The output that left may have been the one that set the window's scale, so it is worked
        // out again from those that remain.
        h_wl_scale_update();
        return;
    }
}

const wl_registry_listener registry_listener = {registry_global, registry_global_remove};

// The connection is unusable: nothing can be shown any more.
[[noreturn]] void connection_lost() {
    HWayland &w = h_wl();
    // The display may hold no error yet, for example when poll reported the hangup first; EPIPE
    // then gives the message a reason.
    int error = wl_display_get_error(w.display);
    h_fatal("HATCH Error: The connection to the Wayland compositor was lost (%s).\n",
            std::strerror(error ? error : EPIPE));
}

// EGL is terminated before the connection closes because its display was made from that
// wl_display. A null display lets h_wl_connect start over, and a null seat lets registry_global
// bind one again.
void disconnect() {
    HWayland &w = h_wl();
    if (w.egl_display != EGL_NO_DISPLAY) eglTerminate(w.egl_display);
    w.egl_display = EGL_NO_DISPLAY;
    wl_display_disconnect(w.display);
    w.display = nullptr;
    w.registry = nullptr;
    w.compositor = nullptr;
    w.wm_base = nullptr;
    w.seat = nullptr;
    w.outputs.clear();
}

}  // namespace

void h_wl_dispatch(int timeout_ms) {
    HWayland &w = h_wl();
    // prepare_read refuses while events are still queued, so they are dispatched until it
    // succeeds. From then on every path has to end in either read_events or cancel_read.
    while (wl_display_prepare_read(w.display) != 0)
        if (wl_display_dispatch_pending(w.display) < 0) connection_lost();
    // Requests made since (acks, pongs) go out before we wait.
    while (wl_display_flush(w.display) < 0 && errno == EAGAIN) {
        pollfd out{wl_display_get_fd(w.display), POLLOUT, 0};
        poll(&out, 1, 50);
    }
    pollfd fd{wl_display_get_fd(w.display), POLLIN, 0};
    int ready = poll(&fd, 1, timeout_ms);
    // With POLLIN set as well, the data left in the socket is read first, since it may hold the
    // compositor's protocol error.
    if (ready > 0 && (fd.revents & (POLLERR | POLLHUP)) && !(fd.revents & POLLIN)) {
        wl_display_cancel_read(w.display);
        connection_lost();
    }
    if (ready > 0) {
        if (wl_display_read_events(w.display) < 0) connection_lost();
    } else {
        // A timeout and an interrupted poll both end up here; the announced read is withdrawn and
        // the call goes on normally.
        wl_display_cancel_read(w.display);
    }
    // read_events just fills the queue; the listeners run here.
    if (wl_display_dispatch_pending(w.display) < 0) connection_lost();
    h_wl_decor_dispatch();
}

bool h_wl_connect(std::string *why) {
    HWayland &w = h_wl();
    // Already connected: calling again is harmless.
    if (w.display) return true;
    const char *name = std::getenv("WAYLAND_DISPLAY");
    // WAYLAND_SOCKET, an already open connection passed by the parent process, is enough without a
    // display name.
    if ((name == nullptr || name[0] == '\0') && std::getenv("WAYLAND_SOCKET") == nullptr) {
        *why = "No Wayland compositor: WAYLAND_DISPLAY is not set.";
        return false;
    }
    w.display = wl_display_connect(nullptr);
    if (!w.display) {
        *why = "The Wayland compositor of WAYLAND_DISPLAY=" + std::string(name ? name : "") +
               " does not answer (" + std::strerror(errno) + ").";
        return false;
    }
    w.registry = wl_display_get_registry(w.display);
    wl_registry_add_listener(w.registry, &registry_listener, nullptr);
    // The globals, then what they announce (outputs' modes, the seat's devices).
    if (wl_display_roundtrip(w.display) < 0 || wl_display_roundtrip(w.display) < 0) {
        *why = "The Wayland compositor closed the connection while it was being set up.";
        disconnect();
        return false;
    }
    // Names what is absent, such as " xdg_wm_base". Window creation uses both globals without
    // further checks; the others are optional.
    std::string missing;
    if (!w.compositor) missing += " wl_compositor";
    if (!w.wm_base) missing += " xdg_wm_base";
    if (!missing.empty()) {
        *why = "The Wayland compositor lacks a required protocol:" + missing + ".";
        disconnect();
        return false;
    }

    w.egl_display = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(w.display));
    EGLint major = 0, minor = 0;
    // Binding the desktop OpenGL API makes the later eglCreateContext calls create GL contexts
    // instead of OpenGL ES ones.
    if (w.egl_display == EGL_NO_DISPLAY || !eglInitialize(w.egl_display, &major, &minor) ||
        !eglBindAPI(EGL_OPENGL_API)) {
        *why = "EGL cannot draw desktop OpenGL on this Wayland compositor.";
        disconnect();
        return false;
    }
    // keyboard_keymap compiles with this context, so it has to exist before a keymap event is
    // dispatched.
    w.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // Cursor images live in shared memory buffers; without wl_shm both pointers stay null and
    // h_wl_cursor_show does nothing.
    if (w.shm) {
        const char *size = std::getenv("XCURSOR_SIZE");
        w.cursor_theme =
            wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), size ? std::atoi(size) : 24, w.shm);
        w.cursor_surface = wl_compositor_create_surface(w.compositor);
    }
    h_wl_clipboard_init();
    h_wl_decor_init();
    return true;
}

// Gives pixels of the current mode, not scaled units, and 0 x 0 without an output. Either pointer
// may be null.
void h_wl_screen_size(uint32_t *width, uint32_t *height) {
    HWayland &w = h_wl();
    // The first output: the one a new window appears on in every compositor we know.
    uint32_t ow = 0, oh = 0;
    if (!w.outputs.empty()) {
        ow = uint32_t(w.outputs[0]->width);
        oh = uint32_t(w.outputs[0]->height);
    }
    if (width) *width = ow;
    if (height) *height = oh;
}

// No mode change exists: only the output's own mode is "available".
bool h_wl_display_mode_set(uint32_t width, uint32_t height) {
    // With a 1920 x 1080 output, that size gives true and 1280 x 720 gives false.
    uint32_t screen_width = 0, screen_height = 0;
    h_wl_screen_size(&screen_width, &screen_height);
    return width == screen_width && height == screen_height;
}

// The first output's rate; the surface's frame callbacks pace the loop anyway.
double h_wl_refresh_rate() {
    HWayland &w = h_wl();
    // 59940 millihertz becomes 59.94; 0 means no output or an unknown rate.
    return w.outputs.empty() ? 0 : double(w.outputs[0]->refresh_mhz) / 1000.0;
}

// Follows the seat's capabilities, so the answer can change while the program runs.
bool h_wl_touch_available() { return h_wl().touch != nullptr; }

// Designated initializers must keep the order in which HWindowSystem declares its members. The
// h_posix_ entries are not specific to Wayland.
const HWindowSystem h_wayland_window_system = {
    .name = "wayland",
    .connect = h_wl_connect,
    .screen_size = h_wl_screen_size,
    .display_mode_set = h_wl_display_mode_set,
    .has_multisample = h_wl_has_multisample,
    .format_choose_multisample = h_wl_format_choose_multisample,
    .format_choose_classic = h_wl_format_choose_classic,
    .format_samples = h_wl_format_samples,
    .window_create = h_wl_window_create,
    .window_destroy = h_wl_window_destroy,
    .window_exists = h_wl_window_exists,
    .window_show = h_wl_window_show,
    .native_window = h_wl_native_window,
    .context_main = h_wl_context_main,
    .context_create_shared = h_wl_context_create_shared,
    .context_make_current = h_wl_context_make_current,
    .message_next = h_wl_message_next,
    .default_proc = h_wl_default_proc,
    .window_rect = h_wl_window_rect,
    .title_offset = h_wl_title_offset,
    .cursor_get = h_wl_cursor_get,
    .cursor_set = h_wl_cursor_set,
    .capture_set = h_wl_capture_set,
    .finish_and_swap = h_wl_finish_and_swap,
    .gl_proc_address = h_wl_gl_proc_address,
    .refresh_rate = h_wl_refresh_rate,
    .swap_interval_set = h_wl_swap_interval_set,
    .touch_available = h_wl_touch_available,
    .touch_info_get = h_posix_touch_info_get,
    .touch_handle_close = h_posix_touch_handle_close,
    .clipboard_set = h_wl_clipboard_set,
    .clipboard_get = h_wl_clipboard_get,
    .file_dialog = h_posix_file_dialog,
    .message_box = h_posix_message_box,
    .counter = h_posix_counter,
    .counter_frequency = h_posix_counter_frequency,
};
