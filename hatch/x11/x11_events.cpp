// X events turned into Win32-style messages, the message queue and the
// default handling.
#include "x11_internal.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

// Win32 MK_* flags of mouse messages.
constexpr uintptr_t kMkLeft = 0x01, kMkRight = 0x02, kMkShift = 0x04, kMkControl = 0x08,
                    kMkMiddle = 0x10;
constexpr int kWheelStep = 120;

// Keys held now, by X key code, for the "previous state" bit of repeats.
bool g_key_down[256];

uintptr_t mouse_flags(unsigned int state) {
    uintptr_t flags = 0;
    if (state & Button1Mask) flags |= kMkLeft;
    if (state & Button3Mask) flags |= kMkRight;
    if (state & Button2Mask) flags |= kMkMiddle;
    if (state & ShiftMask) flags |= kMkShift;
    if (state & ControlMask) flags |= kMkControl;
    return flags;
}

void translate_key(XKeyEvent *event, bool press) {
    char text[32];
    KeySym keysym = NoSymbol;
    int length = XLookupString(event, text, sizeof text, &keysym, nullptr);
    uint32_t vk = h_virtual_key(uint32_t(XLookupKeysym(event, 0)), uint32_t(keysym));

    // Alt held (or Alt itself) gives the SYSKEY forms, unless Control is held too (AltGr).
    bool alt = (event->state & Mod1Mask) || vk == H_VK_MENU;
    bool sys = alt && !(event->state & ControlMask);
    unsigned int keycode = event->keycode & 0xFF;
    bool was_down = g_key_down[keycode];
    g_key_down[keycode] = press;

    if (!press) {
        if (vk)
            h_x11_push(sys ? H_WM_SYSKEYUP : H_WM_KEYUP, vk,
                       h_key_lparam(keycode - 8, alt, true, true));
        return;
    }
    intptr_t data = h_key_lparam(keycode - 8, alt, was_down, false);
    if (vk) h_x11_push(sys ? H_WM_SYSKEYDOWN : H_WM_KEYDOWN, vk, data);
    // Character messages follow their key-down, as TranslateMessage queues them;
    // Alt combinations give none, and Delete types nothing on Win32.
    if (sys || keysym == XK_Delete || keysym == XK_KP_Delete) return;
    for (int i = 0; i < length; ++i)
        h_x11_push(H_WM_CHAR, static_cast<unsigned char>(text[i]), data);
}

void translate_button(XButtonEvent *event, bool press) {
    uintptr_t flags = mouse_flags(event->state);
    intptr_t where = h_point_lparam(event->x, event->y);
    switch (event->button) {
        case Button1:
            h_x11_push(press ? H_WM_LBUTTONDOWN : H_WM_LBUTTONUP,
                       press ? flags | kMkLeft : flags & ~kMkLeft, where);
            break;
        case Button3:
            h_x11_push(press ? H_WM_RBUTTONDOWN : H_WM_RBUTTONUP,
                       press ? flags | kMkRight : flags & ~kMkRight, where);
            break;
        case Button2:
            h_x11_push(press ? H_WM_MBUTTONDOWN : H_WM_MBUTTONUP,
                       press ? flags | kMkMiddle : flags & ~kMkMiddle, where);
            break;
        case Button4:
        case Button5:
        case 6:
        case 7: {
            if (!press)  // a wheel step is one press, its release means nothing
                break;
            // A step forward (button 4) and a tilt right (button 7) are positive, as on Win32.
            int delta = (event->button == Button4 || event->button == 7) ? kWheelStep : -kWheelStep;
            uint32_t message = event->button <= Button5 ? H_WM_MOUSEWHEEL : H_WM_MOUSEHWHEEL;
            h_x11_push(message, h_wheel_wparam(int16_t(delta), flags),
                       h_point_lparam(event->x_root, event->y_root));
            break;
        }
        default:
            break;
    }
}

void translate_client_message(XClientMessageEvent *event) {
    HX11 &x = h_x11();
    if (event->message_type != x.wm_protocols) return;
    Atom protocol = Atom(event->data.l[0]);
    if (protocol == x.wm_delete_window) {
        h_x11_push(H_WM_CLOSE, 0, 0);
    } else if (protocol == x.net_wm_ping) {
        XEvent reply;
        reply.xclient = *event;
        reply.xclient.window = x.root;
        XSendEvent(x.display, x.root, False, SubstructureNotifyMask | SubstructureRedirectMask,
                   &reply);
    }
}

}  // namespace

void h_x11_push(uint32_t message, uintptr_t wparam, intptr_t lparam) {
    h_queue_post(h_x11().queue, message, wparam, lparam);
}

void h_x11_translate(XEvent *event) {
    HX11 &x = h_x11();
    if (h_x11_clipboard_event(event) || h_x11_modes_event(event) || h_x11_touch_event(event))
        return;
    if (event->type == MappingNotify) {
        XRefreshKeyboardMapping(&event->xmapping);
        return;
    }
    // Late events of a window destroyed by a mode change are dropped.
    if (!x.window || event->xany.window != x.window) return;
    switch (event->type) {
        case KeyPress:
        case KeyRelease:
            translate_key(&event->xkey, event->type == KeyPress);
            break;
        case ButtonPress:
        case ButtonRelease:
            translate_button(&event->xbutton, event->type == ButtonPress);
            break;
        case MotionNotify:
            h_x11_push(H_WM_MOUSEMOVE, mouse_flags(event->xmotion.state),
                       h_point_lparam(event->xmotion.x, event->xmotion.y));
            break;
        case ConfigureNotify: {
            uint32_t width = uint32_t(event->xconfigure.width),
                     height = uint32_t(event->xconfigure.height);
            if (width != x.client_width || height != x.client_height) {
                x.client_width = width;
                x.client_height = height;
                h_x11_push(H_WM_SIZE, 0, h_size_lparam(width, height));
            }
            break;
        }
        case ClientMessage:
            translate_client_message(&event->xclient);
            break;
        default:
            break;
    }
}

bool h_x11_message_next(HMessage *message) {
    HX11 &x = h_x11();
    if (!x.display) return false;
    while (x.queue.empty() && XPending(x.display)) {
        XEvent event;
        XNextEvent(x.display, &event);
        h_x11_translate(&event);
    }
    if (x.queue.empty()) return false;
    *message = x.queue.front();
    x.queue.pop_front();
    return true;
}

intptr_t h_x11_default_proc(const HMessage &message) {
    HX11 &x = h_x11();
    if (message.message == H_WM_CLOSE) {
        h_x11_clipboard_release();
        h_x11_window_destroy();
    } else if (message.message == H_WM_SYSKEYDOWN && message.wparam == H_VK_F4) {
        // Alt+F4 closes the window through the close message, before anything else.
        x.queue.push_front(HMessage{H_WM_CLOSE, 0, 0, 0});
    }
    return 0;
}
