// Client-side decorations through libdecor, for compositors that offer no
// server-side ones: a title bar to move, resize and close the window with.
// libdecor then owns the xdg_surface and xdg_toplevel of the window.
#include "wl_internal.h"

#include <libdecor.h>

namespace {

libdecor *g_context = nullptr;
libdecor_frame *g_frame = nullptr;

void context_error(libdecor *, libdecor_error, const char *) {
    // A failing plug-in leaves the window without decorations; it still works.
}

// Filled in code: the interfaces end in reserved members.
libdecor_interface context_interface = [] {
    libdecor_interface i{};
    i.error = context_error;
    return i;
}();

void frame_configure(libdecor_frame *frame, libdecor_configuration *configuration, void *) {
    HWayland &w = h_wl();
    int width = 0, height = 0;
    // The content's size, decorations excluded; none given leaves ours.
    if (libdecor_configuration_get_content_size(configuration, frame, &width, &height) &&
        width > 0 && height > 0) {
        w.logical_width = width;
        w.logical_height = height;
    }
    libdecor_state *state = libdecor_state_new(w.logical_width, w.logical_height);
    libdecor_frame_commit(frame, state, configuration);
    libdecor_state_free(state);
    w.configured = true;
    h_wl_size_apply();
}

void frame_close(libdecor_frame *, void *) { h_queue_post(h_wl().queue, H_WM_CLOSE, 0, 0); }

// Every frame is drawn anyway.
void frame_commit(libdecor_frame *, void *) {}

void frame_dismiss_popup(libdecor_frame *, const char *, void *) {}

libdecor_frame_interface frame_interface = [] {
    libdecor_frame_interface i{};
    i.configure = frame_configure;
    i.close = frame_close;
    i.commit = frame_commit;
    i.dismiss_popup = frame_dismiss_popup;
    return i;
}();

}  // namespace

void h_wl_decor_init() {
    HWayland &w = h_wl();
    if (!g_context && !w.decoration_manager)
        g_context = libdecor_new(w.display, &context_interface);
}

bool h_wl_decor_window(const char *title, bool fullscreen) {
    HWayland &w = h_wl();
    if (!g_context) return false;
    g_frame = libdecor_decorate(g_context, w.surface, &frame_interface, nullptr);
    if (!g_frame) return false;
    libdecor_frame_set_title(g_frame, title);
    libdecor_frame_set_app_id(g_frame, "hatch");
    if (fullscreen) libdecor_frame_set_fullscreen(g_frame, nullptr);
    libdecor_frame_map(g_frame);
    return true;
}

void h_wl_decor_destroy() {
    if (g_frame) libdecor_frame_unref(g_frame);
    g_frame = nullptr;
}

void h_wl_decor_dispatch() {
    if (g_context) libdecor_dispatch(g_context, 0);
}
