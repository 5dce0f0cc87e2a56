// A window's title as a window manager shows it: _NET_WM_NAME (UTF-8) where
// the client set it, else WM_NAME. Some clients (weston's X11 back end) set
// only the first.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

inline std::string x_window_title(Display *display, ::Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char *data = nullptr;
    Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    if (XGetWindowProperty(display, window, net_wm_name, 0, 1024, False, utf8, &type, &format,
                           &count, &left, &data) == Success &&
        data) {
        std::string title(reinterpret_cast<char *>(data), count);
        XFree(data);
        if (type == utf8) return title;
    }
    char *name = nullptr;
    std::string title;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}
