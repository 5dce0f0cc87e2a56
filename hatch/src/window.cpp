// The window and its GL context over the window-system interface: pixel
// format search, creation with its failure messages, the current-context
// cache, display modes and the screen mode.
#include "h_core.h"

#include <cstdio>

namespace {

constexpr int H_FORMAT_NONE = -1;

void h_error_box(const char *text, const char *caption = "ERROR") {
    h_ws.message_box(text, caption);
}

const char *h_window_error_text(HWindowResult result) {
    switch (result) {
        case H_WINDOW_ERR_CLASS:
            return "HATCH Error: Failed To Register The Window Class.";
        case H_WINDOW_ERR_CREATE:
            return "HATCH Error: Window Creation Error.";
        case H_WINDOW_ERR_DC:
            return "HATCH Error: Can't Create A GL Device Context.";
        case H_WINDOW_ERR_SET_FORMAT:
            return "HATCH Error: Can't Set The PixelFormat.";
        case H_WINDOW_ERR_CONTEXT:
            return "HATCH Error: Can't Create A GL Rendering Context.";
        case H_WINDOW_OK:
            break;
    }
    return "";
}

// Multisample search: four attempts per sample count (stereo asked on the
// first and third), halving the count while it is above 1.
int h_format_multisample(uint samples, bool *stereo) {
    for (uint count = samples; count > 1; count /= 2) {
        for (int attempt = 1; attempt <= 4; attempt++) {
            bool with_stereo = attempt % 2 == 1;
            int format = h_ws.format_choose_multisample(count, with_stereo);
            if (format != H_FORMAT_NONE) {
                *stereo = with_stereo;
                return format;
            }
        }
    }
    return H_FORMAT_NONE;
}

// The classic single-sample format: stereo first when asked for.
int h_format_classic(bool *stereo) {
    int format = H_FORMAT_NONE;
    if (*stereo) format = h_ws.format_choose_classic(true);
    if (format == H_FORMAT_NONE) {
        format = h_ws.format_choose_classic(false);
        *stereo = false;
    }
    return format;
}

}  // namespace

bool h_window_create(uint width, uint height, boolean fullscreen, uint samples, const char *title,
                     bool *stereo) {
    int format = H_FORMAT_NONE;
    if (samples >= 2) {
        if (!h_ws.has_multisample())
            return h_window_create(width, height, fullscreen, 1, title, stereo);
        format = h_format_multisample(samples, stereo);
    }
    if (format == H_FORMAT_NONE) {
        format = h_format_classic(stereo);
        if (format == H_FORMAT_NONE) {
            const char *text =
                "HATCH Error: ChoosePixelFormat() failed: Cannot find a suitable pixel format.\n";
            h_report(stdout, "%s", text);
            h_report(stderr, "%s", text);
            return false;
        }
    }

    HWindowResult result = h_ws.window_create(width, height, fullscreen, title, format);
    if (result != H_WINDOW_OK) {
        h_error_box(h_window_error_text(result),
                    result == H_WINDOW_ERR_CLASS ? "Hatch ERROR" : "ERROR");
        return false;
    }
    if (!h_context_make_current(nullptr)) {
        h_error_box("HATCH Error: Can't Activate The GL Rendering Context.");
        return false;
    }
    h_ws.window_show();
    return true;
}

void h_window_destroy() {
    h_ws.window_destroy();
    // The next window brings a new main context.
    h_platform.current_context = nullptr;
    h_platform.captured = false;
}

bool h_display_mode_set(uint width, uint height) { return h_ws.display_mode_set(width, height); }

void h_screen_size_refresh() {
    h_ws.screen_size(&h_platform.screen_width, &h_platform.screen_height);
}

bool h_context_make_current(void *context) {
    void *wanted = context != nullptr ? context : h_ws.context_main();
    if (wanted == nullptr) return false;
    if (wanted == h_platform.current_context) return true;
    if (!h_ws.context_make_current(wanted)) return false;
    h_platform.current_context = wanted;
    return true;
}

int h_context_type_get() { return h_platform.context_type; }

void h_client_size_get(uint *width, uint *height) {
    *width = h_platform.client_width;
    *height = h_platform.client_height;
}

extern "C" {

boolean hatch_screen_mode_set(uint width, uint height, uint samples, boolean fullscreen) {
    HPlatform &p = h_platform;
    if (width == p.mode_width && height == p.mode_height &&
        (fullscreen != FALSE) == (p.mode_fullscreen != FALSE))
        return TRUE;
    if (width == 0 || height == 0) {
        width = p.screen_width;
        height = p.screen_height;
    }
    if (p.mode_fullscreen) {
        if (fullscreen) h_display_mode_set(width, height);
        // Compared with the desktop's size: once the display runs in the
        // fullscreen size, the screen cache reports that size, and the
        // desktop would never come back.
        else if (p.mode_width != p.desktop_width || p.mode_height != p.desktop_height)
            h_display_mode_set(p.desktop_width, p.desktop_height);
    }
    h_window_destroy();
    if (p.context_type == 0) {
        if (!h_window_create(width, height, fullscreen, samples, p.title, &p.stereo)) return FALSE;
        // The swap interval belongs to the drawable: the new window would run unpaced.
        h_ws.swap_interval_set(1);
    }
    p.mode_width = width;
    p.mode_height = height;
    p.mode_fullscreen = fullscreen != FALSE;
    // Outside an application draw the draw target follows the window size.
    h_draw_target_reset();
    if (p.gl_context_update != nullptr) p.gl_context_update();
    return TRUE;
}

double hatch_screen_mode_get(uint *width, uint *height, boolean *fullscreen) {
    const HDrawTarget *target = h_draw_target();
    if (width != nullptr) *width = target->view_width;
    if (height != nullptr) *height = target->view_height;
    if (fullscreen != nullptr) *fullscreen = h_platform.mode_fullscreen;
    return (double)target->view_height / (double)target->view_width;
}

}  // extern "C"
