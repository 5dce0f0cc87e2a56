// Pixel formats: the classic ChoosePixelFormat and the multisample search
// through wglChoosePixelFormatARB, which exists only while a GL context is
// current. A hidden probe window with a single-sample context serves for the
// search and is destroyed before the program's window is created.
#include "win32_internal.h"

#include <map>

namespace {

// The WGL_ARB_pixel_format and WGL_ARB_multisample names.
enum : int {
    kDrawToWindow = 0x2001,
    kSupportOpenGL = 0x2010,
    kDoubleBuffer = 0x2011,
    kStereo = 0x2012,
    kPixelType = 0x2013,
    kColorBits = 0x2014,
    kDepthBits = 0x2022,
    kStencilBits = 0x2023,
    kTypeRgba = 0x202B,
    kSampleBuffers = 0x2041,
    kSamples = 0x2042,
};
constexpr UINT kFormatsAsked = 24;

typedef BOOL(WINAPI *ChooseFormatFunc)(HDC, const int *, const FLOAT *, UINT, int *, UINT *);
typedef BOOL(WINAPI *FormatAttributesFunc)(HDC, int, int, UINT, const int *, int *);

struct Probe {
    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
    bool searched = false;  // the ARB functions were looked up with the context current
    ChooseFormatFunc choose = nullptr;
    FormatAttributesFunc attributes = nullptr;
};
Probe g_probe;

// Samples of the formats handed out by the multisample search.
std::map<int, uint32_t> g_samples;

const wchar_t kProbeClass[] = L"HatchFormatProbe";

PIXELFORMATDESCRIPTOR classic_descriptor(bool stereo) {
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags =
        PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | (stereo ? PFD_STEREO : 0);
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 24;
    pfd.cStencilBits = 8;
    return pfd;
}

bool probe_window() {
    Probe &p = g_probe;
    if (p.dc) return true;
    HWin32 &w = h_win32();
    WNDCLASSW probe_class{};
    probe_class.style = CS_OWNDC;
    probe_class.lpfnWndProc = DefWindowProcW;
    probe_class.hInstance = w.instance;
    probe_class.lpszClassName = kProbeClass;
    RegisterClassW(&probe_class);  // fails harmlessly when it is registered already
    p.window = CreateWindowExW(0, kProbeClass, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               w.instance, nullptr);
    if (!p.window) return false;
    p.dc = GetDC(p.window);
    return p.dc != nullptr;
}

// Makes the probe's single-sample context current and looks the ARB
// functions up; false when no context could be made.
bool probe_context() {
    Probe &p = g_probe;
    if (p.searched) return true;
    if (!probe_window()) return false;
    PIXELFORMATDESCRIPTOR pfd = classic_descriptor(false);
    int format = ChoosePixelFormat(p.dc, &pfd);
    if (format == 0 || !SetPixelFormat(p.dc, format, &pfd)) return false;
    p.context = wglCreateContext(p.dc);
    if (!p.context || !wglMakeCurrent(p.dc, p.context)) return false;
    p.choose = reinterpret_cast<ChooseFormatFunc>(
        reinterpret_cast<void *>(wglGetProcAddress("wglChoosePixelFormatARB")));
    p.attributes = reinterpret_cast<FormatAttributesFunc>(
        reinterpret_cast<void *>(wglGetProcAddress("wglGetPixelFormatAttribivARB")));
    p.searched = true;
    return true;
}

}  // namespace

void h_win32_multisample_attributes(uint32_t samples, bool stereo,
                                    int attributes[kMultisampleAttributeCount]) {
    // clang-format off
    const int list[kMultisampleAttributeCount] = {
        kDrawToWindow,  1,
        kSupportOpenGL, 1,
        kDoubleBuffer,  1,
        kPixelType,     kTypeRgba,
        kColorBits,     32,
        kDepthBits,     24,
        kStencilBits,   8,
        kSampleBuffers, 1,
        kSamples,       int(samples),
        kStereo,        stereo ? 1 : 0,
        0,
    };
    // clang-format on
    for (int i = 0; i < kMultisampleAttributeCount; ++i) attributes[i] = list[i];
}

void h_win32_probe_destroy() {
    Probe &p = g_probe;
    if (p.context) {
        if (wglGetCurrentContext() == p.context) wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(p.context);
    }
    if (p.dc) ReleaseDC(p.window, p.dc);
    if (p.window) DestroyWindow(p.window);
    // The functions found stay valid for formats of the same driver.
    p.window = nullptr;
    p.dc = nullptr;
    p.context = nullptr;
    p.searched = false;
}

bool h_win32_has_multisample() { return probe_context() && g_probe.choose != nullptr; }

int h_win32_format_choose_multisample(uint32_t samples, bool stereo) {
    Probe &p = g_probe;
    if (!probe_context() || !p.choose) return -1;
    int attributes[kMultisampleAttributeCount];
    h_win32_multisample_attributes(samples, stereo, attributes);
    int formats[kFormatsAsked];
    UINT found = 0;
    if (!p.choose(p.dc, attributes, nullptr, kFormatsAsked, formats, &found) || found == 0)
        return -1;
    uint32_t got = samples;
    if (p.attributes) {
        int names[] = {kSamples};
        int values[] = {0};
        if (p.attributes(p.dc, formats[0], 0, 1, names, values)) got = uint32_t(values[0]);
    }
    g_samples[formats[0]] = got;
    return formats[0];
}

int h_win32_format_choose_classic(bool stereo) {
    if (!probe_window()) return -1;
    PIXELFORMATDESCRIPTOR pfd = classic_descriptor(stereo);
    int format = ChoosePixelFormat(g_probe.dc, &pfd);
    if (format == 0) return -1;
    // The closest format may lack stereo; only a stereo format answers a stereo request.
    if (stereo) {
        PIXELFORMATDESCRIPTOR found{};
        if (!DescribePixelFormat(g_probe.dc, format, sizeof found, &found) ||
            !(found.dwFlags & PFD_STEREO))
            return -1;
    }
    return format;
}

uint32_t h_win32_format_samples(int format) {
    auto found = g_samples.find(format);
    return found == g_samples.end() ? 0 : found->second;
}
