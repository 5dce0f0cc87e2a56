// EGL formats, the xdg_toplevel window, its GL contexts, scale, frame pacing
// and swap.
#include "wl_internal.h"

#include <GL/gl.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Longest wait for the compositor's frame callback: a hidden window gets none,
// and the loop must still drain its messages (clipboard requests, close).
constexpr int kFrameWaitMs = 100;
constexpr auto kConfigureWait = std::chrono::seconds(5);

int choose_format(int sample_buffers, int samples) {
    HWayland &w = h_wl();
    if (w.egl_display == EGL_NO_DISPLAY) return -1;
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_WINDOW_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT,
                                 EGL_COLOR_BUFFER_TYPE,
                                 EGL_RGB_BUFFER,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_DEPTH_SIZE,
                                 24,
                                 EGL_STENCIL_SIZE,
                                 8,
                                 EGL_SAMPLE_BUFFERS,
                                 sample_buffers,
                                 EGL_SAMPLES,
                                 samples,
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(w.egl_display, attributes, &config, 1, &count) || count < 1) return -1;
    w.formats.push_back(config);
    return int(w.formats.size()) - 1;
}

}  // namespace

void h_wl_size_apply() {
    HWayland &w = h_wl();
    uint32_t width = uint32_t(w.logical_width * w.scale),
             height = uint32_t(w.logical_height * w.scale);
    if (w.egl_window) wl_egl_window_resize(w.egl_window, int(width), int(height), 0, 0);
    // The buffer's alpha is GL's (the clear colour's 0 included), not the window's:
    // the whole surface is opaque.
    if (w.surface) {
        wl_region *opaque = wl_compositor_create_region(w.compositor);
        wl_region_add(opaque, 0, 0, w.logical_width, w.logical_height);
        wl_surface_set_opaque_region(w.surface, opaque);
        wl_region_destroy(opaque);
    }
    if (width == w.client_width && height == w.client_height) return;
    w.client_width = width;
    w.client_height = height;
    h_queue_post(w.queue, H_WM_SIZE, 0, h_size_lparam(width, height));
}

namespace {

void toplevel_configure(void *, xdg_toplevel *, int32_t width, int32_t height, wl_array *) {
    HWayland &w = h_wl();
    w.pending_width = width;
    w.pending_height = height;
}

void toplevel_close(void *, xdg_toplevel *) { h_queue_post(h_wl().queue, H_WM_CLOSE, 0, 0); }

const xdg_toplevel_listener toplevel_listener = {.configure = toplevel_configure,
                                                 .close = toplevel_close,
                                                 .configure_bounds = nullptr,
                                                 .wm_capabilities = nullptr};

void shell_surface_configure(void *, xdg_surface *surface, uint32_t serial) {
    HWayland &w = h_wl();
    xdg_surface_ack_configure(surface, serial);
    w.configured = true;
    // 0 leaves the size to us.
    if (w.pending_width > 0 && w.pending_height > 0) {
        w.logical_width = w.pending_width;
        w.logical_height = w.pending_height;
    }
    h_wl_size_apply();
}

const xdg_surface_listener shell_surface_listener = {shell_surface_configure};

HWlOutput *output_of(wl_output *output) {
    for (HWlOutput *o : h_wl().outputs)
        if (o->output == output) return o;
    return nullptr;
}

void surface_enter(void *, wl_surface *, wl_output *output) {
    if (HWlOutput *o = output_of(output)) o->entered = true;
    h_wl_scale_update();
}

void surface_leave(void *, wl_surface *, wl_output *output) {
    if (HWlOutput *o = output_of(output)) o->entered = false;
    h_wl_scale_update();
}

const wl_surface_listener surface_listener = {surface_enter, surface_leave};

void frame_done(void *, wl_callback *callback, uint32_t) {
    HWayland &w = h_wl();
    if (w.frame_callback == callback) w.frame_callback = nullptr;
    wl_callback_destroy(callback);
}

const wl_callback_listener frame_listener = {frame_done};

}  // namespace

// ---- Formats ---------------------------------------------------------------------

bool h_wl_has_multisample() { return h_wl().egl_display != EGL_NO_DISPLAY; }

// EGL has no stereo window buffers: a stereo request finds nothing.
int h_wl_format_choose_multisample(uint32_t samples, bool stereo) {
    return stereo ? -1 : choose_format(1, int(samples));
}

int h_wl_format_choose_classic(bool stereo) { return stereo ? -1 : choose_format(0, 0); }

uint32_t h_wl_format_samples(int format) {
    HWayland &w = h_wl();
    if (format < 0 || size_t(format) >= w.formats.size()) return 0;
    EGLint buffers = 0, samples = 0;
    eglGetConfigAttrib(w.egl_display, w.formats[format], EGL_SAMPLE_BUFFERS, &buffers);
    eglGetConfigAttrib(w.egl_display, w.formats[format], EGL_SAMPLES, &samples);
    return buffers ? uint32_t(samples) : 0;
}

// ---- Scale -------------------------------------------------------------------------

void h_wl_scale_update() {
    HWayland &w = h_wl();
    // The largest scale of the outputs the surface is on; before it is on any,
    // the largest of all, so the first frame is already sharp.
    int32_t scale = 1, any = 1;
    bool on_one = false;
    for (HWlOutput *o : w.outputs) {
        if (o->scale > any) any = o->scale;
        if (o->entered) {
            on_one = true;
            if (o->scale > scale) scale = o->scale;
        }
    }
    if (!on_one) scale = any;
    if (scale == w.scale || !w.surface) {
        if (!w.surface) w.scale = scale;
        return;
    }
    w.scale = scale;
    wl_surface_set_buffer_scale(w.surface, scale);
    h_wl_size_apply();
}

// ---- Window ----------------------------------------------------------------------

HWindowResult h_wl_window_create(uint32_t width, uint32_t height, bool fullscreen,
                                 const char *title, int format) {
    HWayland &w = h_wl();
    if (!w.display || format < 0 || size_t(format) >= w.formats.size() || width == 0 || height == 0)
        return H_WINDOW_ERR_CREATE;
    if (w.surface) h_wl_window_destroy();
    w.surface = wl_compositor_create_surface(w.compositor);
    if (!w.surface) return H_WINDOW_ERR_CREATE;
    wl_surface_add_listener(w.surface, &surface_listener, nullptr);
    // The size asked for is in the compositor's units; the buffer carries the scale.
    w.logical_width = int32_t(width);
    w.logical_height = int32_t(height);
    w.pending_width = w.pending_height = 0;
    w.configured = false;
    w.fullscreen = fullscreen;
    h_wl_scale_update();
    wl_surface_set_buffer_scale(w.surface, w.scale);
    std::string utf8 = h_latin1_to_utf8(title ? title : "");
    if (!h_wl_decor_window(utf8.c_str(), fullscreen)) {
        w.shell_surface = xdg_wm_base_get_xdg_surface(w.wm_base, w.surface);
        xdg_surface_add_listener(w.shell_surface, &shell_surface_listener, nullptr);
        w.toplevel = xdg_surface_get_toplevel(w.shell_surface);
        xdg_toplevel_add_listener(w.toplevel, &toplevel_listener, nullptr);
        xdg_toplevel_set_title(w.toplevel, utf8.c_str());
        xdg_toplevel_set_app_id(w.toplevel, "hatch");
        if (w.decoration_manager) {
            w.decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(w.decoration_manager,
                                                                              w.toplevel);
            zxdg_toplevel_decoration_v1_set_mode(w.decoration,
                                                 ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
        }
        if (fullscreen) xdg_toplevel_set_fullscreen(w.toplevel, nullptr);
        wl_surface_commit(w.surface);
    }
    // No buffer may be attached before the first configure.
    auto deadline = Clock::now() + kConfigureWait;
    while (!w.configured && Clock::now() < deadline) h_wl_dispatch(50);
    if (!w.configured) return H_WINDOW_ERR_CREATE;

    w.egl_window =
        wl_egl_window_create(w.surface, w.logical_width * w.scale, w.logical_height * w.scale);
    if (!w.egl_window) return H_WINDOW_ERR_DC;
    EGLConfig config = w.formats[format];
    w.egl_surface = eglCreateWindowSurface(
        w.egl_display, config, reinterpret_cast<EGLNativeWindowType>(w.egl_window), nullptr);
    if (w.egl_surface == EGL_NO_SURFACE) return H_WINDOW_ERR_SET_FORMAT;
    w.main_context = eglCreateContext(w.egl_display, config, EGL_NO_CONTEXT, nullptr);
    if (w.main_context == EGL_NO_CONTEXT) return H_WINDOW_ERR_CONTEXT;
    w.window_format = config;
    // As Win32 does while it creates the window (the configure may have said so already).
    w.client_width = w.client_height = 0;
    h_wl_size_apply();
    return H_WINDOW_OK;
}

void h_wl_window_destroy() {
    HWayland &w = h_wl();
    if (!w.surface) return;
    if (eglGetCurrentSurface(EGL_DRAW) == w.egl_surface)
        eglMakeCurrent(w.egl_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // The contexts stay: the core's current-context cache may still name them.
    if (w.egl_surface != EGL_NO_SURFACE) eglDestroySurface(w.egl_display, w.egl_surface);
    if (w.egl_window) wl_egl_window_destroy(w.egl_window);
    if (w.frame_callback) wl_callback_destroy(w.frame_callback);
    h_wl_decor_destroy();
    if (w.decoration) zxdg_toplevel_decoration_v1_destroy(w.decoration);
    if (w.toplevel) xdg_toplevel_destroy(w.toplevel);
    if (w.shell_surface) xdg_surface_destroy(w.shell_surface);
    wl_surface_destroy(w.surface);
    wl_display_flush(w.display);
    w.egl_surface = EGL_NO_SURFACE;
    w.egl_window = nullptr;
    w.frame_callback = nullptr;
    w.decoration = nullptr;
    w.toplevel = nullptr;
    w.shell_surface = nullptr;
    w.surface = nullptr;
    for (HWlOutput *o : w.outputs) o->entered = false;
}

bool h_wl_window_exists() { return h_wl().surface != nullptr; }

// The compositor shows a toplevel at its first frame and gives it focus as it sees fit.
void h_wl_window_show() {}

void *h_wl_native_window() { return h_wl().surface; }

// ---- Contexts ----------------------------------------------------------------------

void *h_wl_context_main() {
    HWayland &w = h_wl();
    return w.main_context == EGL_NO_CONTEXT ? nullptr : w.main_context;
}

void *h_wl_context_create_shared() {
    HWayland &w = h_wl();
    if (w.main_context == EGL_NO_CONTEXT) return nullptr;
    EGLContext shared = eglCreateContext(w.egl_display, w.window_format, w.main_context, nullptr);
    return shared == EGL_NO_CONTEXT ? nullptr : shared;
}

bool h_wl_context_make_current(void *context) {
    HWayland &w = h_wl();
    EGLContext target = context ? static_cast<EGLContext>(context) : w.main_context;
    if (w.egl_surface == EGL_NO_SURFACE || target == EGL_NO_CONTEXT) return false;
    if (!eglMakeCurrent(w.egl_display, w.egl_surface, w.egl_surface, target)) return false;
    // Pacing is ours (frame callbacks with a bounded wait); EGL must never block.
    eglSwapInterval(w.egl_display, 0);
    return true;
}

// ---- Geometry and cursor ---------------------------------------------------------------

// Wayland tells no window where it is: the client area at the origin, in drawable pixels.
void h_wl_window_rect(int *left, int *top, int *right, int *bottom) {
    HWayland &w = h_wl();
    *left = 0;
    *top = 0;
    *right = w.surface ? int(w.client_width) : 0;
    *bottom = w.surface ? int(w.client_height) : 0;
}

int h_wl_title_offset() { return 0; }

void h_wl_cursor_get(int *x, int *y) {
    HWayland &w = h_wl();
    *x = int(w.pointer_x);
    *y = int(w.pointer_y);
}

// Wayland lets no client move the pointer.
void h_wl_cursor_set(int, int) {}

// The compositor keeps the pointer with the surface while a button is held.
void h_wl_capture_set(bool) {}

// ---- Frame end and GL lookup ---------------------------------------------------------------

void h_wl_finish_and_swap() {
    HWayland &w = h_wl();
    if (w.egl_surface == EGL_NO_SURFACE) return;
    glFinish();
    if (w.swap_interval > 0) {
        // Draw when the compositor says the last frame went out, or after the bound.
        auto deadline = Clock::now() + std::chrono::milliseconds(kFrameWaitMs);
        while (w.frame_callback) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) break;
            h_wl_dispatch(int(left.count()) + 1);
        }
        if (w.frame_callback) wl_callback_destroy(w.frame_callback);
        w.frame_callback = wl_surface_frame(w.surface);
        wl_callback_add_listener(w.frame_callback, &frame_listener, nullptr);
    }
    eglSwapBuffers(w.egl_display, w.egl_surface);
}

void *h_wl_gl_proc_address(const char *name) {
    return reinterpret_cast<void *>(eglGetProcAddress(name));
}

bool h_wl_swap_interval_set(int interval) {
    HWayland &w = h_wl();
    if (w.egl_surface == EGL_NO_SURFACE) return false;
    w.swap_interval = interval;
    return true;
}
