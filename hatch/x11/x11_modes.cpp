// Display mode changes through XRandR. A mode of the wanted size is taken from
// the output's list or, where the server allows it (Xvfb), created. Like a
// fullscreen-temporary Win32 mode change, the first mode is restored at exit.
#include "x11_internal.h"

#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// What restore_at_exit puts back. It is filled once, by the first h_x11_display_mode_set that
// passes its checks, and then stays fixed. apply_mode also scales millimetres from these values,
// so rounding does not build up over several mode changes.
struct OriginalMode {
    bool saved = false;
    RRMode mode = 0;
    uint32_t width = 0, height = 0;
    int width_mm = 0, height_mm = 0;
};
OriginalMode g_original;

// Owns the Xrandr replies that find_crtc fetches. The destructor frees whichever of them arrived,
// so a search that stops halfway can simply return. Pass it by reference: a copy would free the
// same replies twice.
struct Crtc {
    XRRScreenResources *resources = nullptr;
    RROutput output = 0;
    XRROutputInfo *output_info = nullptr;
    XRRCrtcInfo *crtc_info = nullptr;
    RRCrtc crtc = 0;

    ~Crtc() {
        if (crtc_info) XRRFreeCrtcInfo(crtc_info);
        if (output_info) XRRFreeOutputInfo(output_info);
        if (resources) XRRFreeScreenResources(resources);
    }
};

// The primary output, else the first one driven by a CRTC.
bool find_crtc(Crtc &c) {
    HX11 &x = h_x11();
    c.resources = XRRGetScreenResourcesCurrent(x.display, x.root);
    if (!c.resources) return false;
    RROutput primary = XRRGetOutputPrimary(x.display, x.root);
    // Index -1 stands for the primary output, which puts it ahead of the list. A primary of 0
    // means that none is set and is skipped.
    for (int i = -1; i < c.resources->noutput; ++i) {
        RROutput output = i < 0 ? primary : c.resources->outputs[i];
        if (!output) continue;
        XRROutputInfo *info = XRRGetOutputInfo(x.display, c.resources, output);
        if (info && info->crtc) {
            c.output = output;
            c.output_info = info;
            c.crtc = info->crtc;
            // From here c owns info, so it must not be freed in this loop even when the CRTC query
            // returns null.
            c.crtc_info = XRRGetCrtcInfo(x.display, c.resources, c.crtc);
            return c.crtc_info != nullptr;
        }
        if (info) XRRFreeOutputInfo(info);
    }
    return false;
}

// An output lists only mode ids; their sizes are in the screen resources, so each id is looked up
// there. The first match in the output's own order wins, whatever its refresh rate. Returns 0 when
// no mode has exactly this size.
RRMode find_mode(const Crtc &c, uint32_t width, uint32_t height) {
    for (int i = 0; i < c.output_info->nmode; ++i)
        for (int j = 0; j < c.resources->nmode; ++j) {
            const XRRModeInfo &mode = c.resources->modes[j];
            if (mode.id == c.output_info->modes[i] && mode.width == width && mode.height == height)
                return mode.id;
        }
    return 0;
}

// A 60 Hz mode of exactly this size, added to the output.
RRMode create_mode(const Crtc &c, uint32_t width, uint32_t height) {
    HX11 &x = h_x11();
    std::string name = std::to_string(width) + "x" + std::to_string(height) + "_hatch";
    // A mode of this name may be left from an earlier run; reuse it.
    RRMode id = 0;
    for (int j = 0; j < c.resources->nmode && !id; ++j)
        if (c.resources->modes[j].name && name == c.resources->modes[j].name)
            id = c.resources->modes[j].id;
    if (!id) {
        XRRModeInfo info{};
        info.width = width;
        info.height = height;
        // The totals equal the visible size, so there is no blanking and the clock is just pixels
        // times 60. For 800 by 600 that is 28,800,000, which h_x11_refresh_rate divides by 800 x
        // 600 to get 60 again. The 64-bit cast keeps the product from wrapping in 32 bits.
        info.hTotal = width;
        info.vTotal = height;
        info.dotClock = uint64_t(width) * height * 60;
        info.name = name.data();
        info.nameLength = uint32_t(name.size());
        id = XRRCreateMode(x.display, x.root, &info);
        if (h_x11_sync_failed()) return 0;
    }
    // A reused mode needs this too: the server accepts a mode on a CRTC only if the output lists
    // it, and find_mode found none of this size there.
    XRRAddOutputMode(x.display, c.output, id);
    return h_x11_sync_failed() ? 0 : id;
}

// Moves the CRTC to the mode at position 0, 0 and fits the screen around it. The recorded screen
// size changes only once every step has succeeded, because h_x11_display_mode_set and
// restore_at_exit compare against it.
bool apply_mode(const Crtc &c, RRMode mode, uint32_t width, uint32_t height) {
    HX11 &x = h_x11();
    // Keep the pixel density: millimetres scale with the pixels.
    int width_mm =
        g_original.width ? int(uint64_t(g_original.width_mm) * width / g_original.width) : 0;
    // With an original of 1080 pixels and 270 mm, a height of 600 gives 270 x 600 / 1080 = 150 mm.
    // An original size of 0 gives 0 mm instead of a division by zero.
    int height_mm =
        g_original.height ? int(uint64_t(g_original.height_mm) * height / g_original.height) : 0;
    // From 1920 by 1080 to 1280 by 1200 the screen first becomes 1920 by 1200, then the CRTC
    // switches, then the screen shrinks to 1280 by 1200.
    uint32_t current_width = x.screen_width, current_height = x.screen_height;

    // The screen must hold the CRTC at every step: grow it first, shrink it last.
    if (width > current_width || height > current_height)
        XRRSetScreenSize(x.display, x.root, int(std::max(width, current_width)),
                         int(std::max(height, current_height)), width_mm, height_mm);
    RROutput output = c.output;
    Status status = XRRSetCrtcConfig(x.display, c.resources, c.crtc, CurrentTime, 0, 0, mode,
                                     c.crtc_info->rotation, &output, 1);
    // The result of the sync is dropped on purpose: the call collects an error this request may
    // have raised, so that a later check does not take it for its own.
    if (status != RRSetConfigSuccess) {
        h_x11_sync_failed();
        return false;
    }
    XRRSetScreenSize(x.display, x.root, int(width), int(height), width_mm, height_mm);
    if (h_x11_sync_failed()) return false;
    x.screen_width = width;
    x.screen_height = height;
    return true;
}

// Runs from atexit, registered once when the original mode is saved. It looks the CRTC up afresh,
// since the replies used for earlier changes are already freed, and does nothing when the screen
// has its original size.
void restore_at_exit() {
    HX11 &x = h_x11();
    if (!g_original.saved || !x.display) return;
    if (x.screen_width == g_original.width && x.screen_height == g_original.height) return;
    Crtc c;
    if (find_crtc(c)) apply_mode(c, g_original.mode, g_original.width, g_original.height);
}

}  // namespace

void h_x11_modes_init() {
    HX11 &x = h_x11();
    int error_base = 0, major = 0, minor = 0;
    // CRTCs and outputs exist only from RandR 1.2 on. An early return leaves has_xrandr as it was,
    // and the other functions here test that flag before they use the extension.
    if (!XRRQueryExtension(x.display, &x.xrandr_event_base, &error_base) ||
        !XRRQueryVersion(x.display, &major, &minor) || (major == 1 && minor < 2))
        return;
    x.has_xrandr = true;
    XRRSelectInput(x.display, x.root, RRScreenChangeNotifyMask);
}

bool h_x11_modes_event(XEvent *event) {
    HX11 &x = h_x11();
    if (!x.has_xrandr || event->type != x.xrandr_event_base + RRScreenChangeNotify) return false;
    // Xlib keeps its own copy of the screen size, which goes stale unless the event is handed to
    // it.
    XRRUpdateConfiguration(event);
    auto *change = reinterpret_cast<XRRScreenChangeNotifyEvent *>(event);
    // The event gives the size before rotation, so a quarter turn swaps it: 1920 by 1080 is
    // recorded as 1080 by 1920.
    bool rotated = change->rotation & (RR_Rotate_90 | RR_Rotate_270);
    x.screen_width = uint32_t(rotated ? change->height : change->width);
    x.screen_height = uint32_t(rotated ? change->width : change->height);
    return true;
}

// The refresh rate of the mode the window's screen shows: from its CRTC's
// mode timings, else from the screen configuration's rate; 0 when unknown.
double h_x11_refresh_rate() {
    HX11 &x = h_x11();
    if (!x.display || !x.has_xrandr) return 0;
    Crtc c;
    if (find_crtc(c)) {
        for (int j = 0; j < c.resources->nmode; j++) {
            const XRRModeInfo &mode = c.resources->modes[j];
            if (mode.id != c.crtc_info->mode || mode.hTotal == 0 || mode.vTotal == 0) continue;
            double lines = mode.vTotal;
            if (mode.modeFlags & RR_DoubleScan) lines *= 2;
            if (mode.modeFlags & RR_Interlace) lines /= 2;
            // Pixels per second over pixels per frame. A clock of 148,500,000 with totals of 2200
            // by 1125 gives 60. Interlaced, at 74,250,000, the lines count as 562.5 and the result
            // is the field rate, again 60.
            const double rate = double(mode.dotClock) / (double(mode.hTotal) * lines);
            if (rate > 0) return rate;
        }
    }
    // Reached when no CRTC was found or its mode has no usable timings. This older query knows
    // only whole rates.
    XRRScreenConfiguration *config = XRRGetScreenInfo(x.display, x.root);
    if (!config) return 0;
    const short rate = XRRConfigCurrentRate(config);
    XRRFreeScreenConfigInfo(config);
    return rate;
}

bool h_x11_display_mode_set(uint32_t width, uint32_t height) {
    HX11 &x = h_x11();
    if (!x.display || !x.has_xrandr || width == 0 || height == 0) return false;
    Crtc c;
    if (!find_crtc(c)) return false;
    int min_width = 0, min_height = 0, max_width = 0, max_height = 0;
    XRRGetScreenSizeRange(x.display, x.root, &min_width, &min_height, &max_width, &max_height);
    if (int(width) < min_width || int(height) < min_height || int(width) > max_width ||
        int(height) > max_height)
        return false;

    // Saved before the early return below, so even a call that changes nothing fixes the original.
    // Later calls leave it alone, or the exit handler would restore an intermediate mode.
    if (!g_original.saved) {
        g_original = {true,
                      c.crtc_info->mode,
                      x.screen_width,
                      x.screen_height,
                      DisplayWidthMM(x.display, x.screen),
                      DisplayHeightMM(x.display, x.screen)};
        std::atexit(restore_at_exit);
    }
    // Both sizes must match: a screen that spans two monitors is larger than the CRTC that shows
    // part of it.
    if (width == x.screen_width && height == x.screen_height && c.crtc_info->width == width &&
        c.crtc_info->height == height)
        return true;
    RRMode mode = find_mode(c, width, height);
    if (!mode) mode = create_mode(c, width, height);
    return mode && apply_mode(c, mode, width, height);
}
