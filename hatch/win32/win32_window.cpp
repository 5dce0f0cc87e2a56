// The window of the class "OpenGL", its WGL contexts, cursor, swap and the
// GL procedure lookup.
#include "win32_internal.h"

#include <GL/gl.h>

#include <cstring>

namespace {

// Makes and tears down the one window with its device context and main GL context, and runs what
// depends on them: context switching, cursor, capture, buffer swap and GL lookup. Creation goes
// from class to window, device context, pixel format, context and touch, because later steps use
// the handles of earlier ones. The handles live in the shared HWin32 state. Creating the main
// context does not make it current; that is a separate call, and it must come before the swap
// interval can be set.
const wchar_t kClassName[] = L"OpenGL";
// The pointer formula's allowance for the title bar inside the outer rectangle.
constexpr int kTitleOffset = 12;

bool class_register() {
    HWin32 &w = h_win32();
    // Registering the same class name twice fails, so a class that is already registered counts as
    // success.
    if (w.class_registered) return true;
    WNDCLASSW window_class{};
    // CS_OWNDC gives the window one private device context for its whole life, so the pixel format
    // and the GL context stay tied to it.
    window_class.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    window_class.lpfnWndProc = h_win32_window_proc;
    window_class.hInstance = w.instance;
    window_class.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_WINLOGO));
    window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    window_class.lpszClassName = kClassName;
    w.class_registered = RegisterClassW(&window_class) != 0;
    return w.class_registered;
}

// WGL extensions are listed in GL_EXTENSIONS by some drivers, by
// wglGetExtensionsStringARB/EXT by all.
bool wgl_extension_listed(const char *name) {
    HWin32 &w = h_win32();
    // glGetString needs a current context, as do the lookups below.
    if (h_extension_listed(reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS)), name))
        return true;
    typedef const char *(WINAPI * ArbFunc)(HDC);
    typedef const char *(WINAPI * ExtFunc)();
    if (auto arb = reinterpret_cast<ArbFunc>(h_win32_gl_proc_address("wglGetExtensionsStringARB")))
        if (h_extension_listed(arb(w.dc), name)) return true;
    if (auto ext = reinterpret_cast<ExtFunc>(h_win32_gl_proc_address("wglGetExtensionsStringEXT")))
        if (h_extension_listed(ext(), name)) return true;
    return false;
}

}  // namespace

// ---- Window ----------------------------------------------------------------------

HWindowResult h_win32_window_create(uint32_t width, uint32_t height, bool fullscreen,
                                    const char *title, int format) {
    HWin32 &w = h_win32();
    if (w.window) h_win32_window_destroy();
    h_win32_probe_destroy();
    if (!class_register()) return H_WINDOW_ERR_CLASS;

    DWORD style = fullscreen ? WS_POPUP : WS_OVERLAPPEDWINDOW;
    DWORD ex_style = fullscreen ? WS_EX_APPWINDOW : WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
    RECT outer{0, 0, LONG(width), LONG(height)};
    // Grows the client rectangle to the outer one. For a framed 800 x 600 window, left and top go
    // below zero and right and bottom beyond 800 and 600, so the size passed on is the difference
    // of the edges.
    AdjustWindowRectEx(&outer, style, FALSE, ex_style);
    std::wstring wide_title = h_win32_widen(title);
    // CreateWindowExW calls the window procedure before it returns, while w.window is still null;
    // the flag covers that time.
    w.creating = true;
    w.window = CreateWindowExW(
        ex_style, kClassName, wide_title.c_str(), style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
        outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, w.instance, nullptr);
    w.creating = false;
    if (!w.window) return H_WINDOW_ERR_CREATE;
    w.dc = GetDC(w.window);
    if (!w.dc) return H_WINDOW_ERR_DC;
    PIXELFORMATDESCRIPTOR pfd{};
    DescribePixelFormat(w.dc, format, sizeof pfd, &pfd);
    // The index selects the format. A window's pixel format can be set only once, so another
    // format needs a new window.
    if (!SetPixelFormat(w.dc, format, &pfd)) return H_WINDOW_ERR_SET_FORMAT;
    w.main_context = wglCreateContext(w.dc);
    if (!w.main_context) return H_WINDOW_ERR_CONTEXT;
    h_win32_touch_register(w.window);
    return H_WINDOW_OK;
}

void h_win32_window_destroy() {
    HWin32 &w = h_win32();
    // The context is released first, while the device context it draws to still exists.
    if (w.window && wglGetCurrentDC() == w.dc) wglMakeCurrent(nullptr, nullptr);
    // Each handle is forgotten only once it is gone; the contexts stay, as the
    // core's current-context cache may still name them.
    if (w.dc && ReleaseDC(w.window, w.dc)) w.dc = nullptr;
    if (w.window && DestroyWindow(w.window)) w.window = nullptr;
    // Windows refuses to unregister a class that still has a window, so this waits until the
    // window is gone.
    if (w.class_registered && !w.window && UnregisterClassW(kClassName, w.instance))
        w.class_registered = false;
    w.queue.clear();  // what the old window said is not news to the next one
}

bool h_win32_window_exists() { return h_win32().window != nullptr; }

void h_win32_window_show() {
    HWin32 &w = h_win32();
    if (!w.window) return;
    ShowWindow(w.window, SW_SHOW);
    SetForegroundWindow(w.window);
    SetFocus(w.window);
}

void *h_win32_native_window() { return h_win32().window; }

// ---- Contexts ----------------------------------------------------------------------

void *h_win32_context_main() { return h_win32().main_context; }

void *h_win32_context_create_shared() {
    HWin32 &w = h_win32();
    if (!w.main_context) return nullptr;
    HGLRC context = wglCreateContext(w.dc);
    // Sharing is set up while the new context is still empty, as wglShareLists requires. If it
    // fails, the context is deleted, so the caller gets either a sharing context or null.
    if (context && !wglShareLists(w.main_context, context)) {
        wglDeleteContext(context);
        return nullptr;
    }
    return context;
}

bool h_win32_context_make_current(void *context) {
    HWin32 &w = h_win32();
    // Null stands for the main context.
    HGLRC target = context ? static_cast<HGLRC>(context) : w.main_context;
    if (!w.dc || !target) return false;
    return wglMakeCurrent(w.dc, target) != FALSE;
}

// ---- Geometry and cursor ---------------------------------------------------------------

void h_win32_window_rect(int *left, int *top, int *right, int *bottom) {
    // Without a window all four edges come back as 0.
    RECT rect{};
    if (h_win32().window) GetWindowRect(h_win32().window, &rect);
    *left = rect.left;
    *top = rect.top;
    *right = rect.right;
    *bottom = rect.bottom;
}

int h_win32_title_offset() { return kTitleOffset; }

void h_win32_cursor_get(int *x, int *y) {
    POINT point{};
    GetCursorPos(&point);
    *x = point.x;
    *y = point.y;
}

void h_win32_cursor_set(int x, int y) { SetCursorPos(x, y); }

void h_win32_capture_set(bool captured) {
    HWin32 &w = h_win32();
    // Asking for capture without a window does nothing, while a release goes through even then.
    if (captured && w.window)
        SetCapture(w.window);
    else if (!captured)
        ReleaseCapture();
}

// ---- Frame end and GL lookup ---------------------------------------------------------------

void h_win32_finish_and_swap() {
    HWin32 &w = h_win32();
    if (!w.dc) return;
    // glFinish waits until GL has carried out the frame's commands, so they are complete before
    // the swap is requested.
    glFinish();
    SwapBuffers(w.dc);
}

void *h_win32_gl_proc_address(const char *name) {
    PROC found = wglGetProcAddress(name);
    // wglGetProcAddress knows extensions only; the GL 1.1 entry points (and,
    // on some drivers, the codes 1, 2, 3 and -1 for "none") come from opengl32.
    intptr_t code = reinterpret_cast<intptr_t>(found);
    if (code == 0 || code == 1 || code == 2 || code == 3 || code == -1) {
        // Loaded at the first need and kept for the life of the process, as the returned pointers
        // lead into it.
        static HMODULE opengl = LoadLibraryW(L"opengl32.dll");
        found = opengl ? GetProcAddress(opengl, name) : nullptr;
    }
    return reinterpret_cast<void *>(found);
}

bool h_win32_swap_interval_set(int interval) {
    HWin32 &w = h_win32();
    // The context check comes before the extension search, which reads GL strings and needs a
    // current context.
    if (!w.dc || !wglGetCurrentContext() || !wgl_extension_listed("WGL_EXT_swap_control"))
        return false;
    typedef BOOL(WINAPI * SwapIntervalFunc)(int);
    auto set = reinterpret_cast<SwapIntervalFunc>(h_win32_gl_proc_address("wglSwapIntervalEXT"));
    return set && set(interval);
}
