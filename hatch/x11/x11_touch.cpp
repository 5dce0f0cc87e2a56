// XInput 2.2 touch events as WM_TOUCH messages, one point per message. The
// positions are window-relative, so a touch lands under the finger wherever
// the window is.
#include "x11_internal.h"

#include <X11/extensions/XInput2.h>

// Extension opcodes are assigned by the server at run time, so the one stored here is what
// h_x11_touch_event later matches events against.
void h_x11_touch_init() {
    HX11 &x = h_x11();
    int event_base = 0, error_base = 0;
    if (!XQueryExtension(x.display, "XInputExtension", &x.xi_opcode, &event_base, &error_base))
        return;
    int major = 2, minor = 2;
    // XIQueryVersion replaces the wanted version with the one the server supports. Touch events
    // came with 2.2, so an answer of 2.1 leaves has_touch false.
    x.has_touch = XIQueryVersion(x.display, &major, &minor) == Success &&
                  (major > 2 || (major == 2 && minor >= 2));
}

void h_x11_touch_select(::Window window) {
    HX11 &x = h_x11();
    if (!x.has_touch) return;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_TouchBegin);
    XISetMask(bits, XI_TouchUpdate);
    XISetMask(bits, XI_TouchEnd);
    XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
    XISelectEvents(x.display, window, &mask, 1);
}

// Returns true for each XInput event, also when no message is pushed: another event type, another
// window, or data that could not be fetched. Event data that was fetched must be released with
// XFreeEventData, so the branches above that call do not return early.
bool h_x11_touch_event(XEvent *event) {
    HX11 &x = h_x11();
    if (event->type != GenericEvent || event->xcookie.extension != x.xi_opcode) return false;
    if (!XGetEventData(x.display, &event->xcookie)) return true;
    int type = event->xcookie.evtype;
    if (type == XI_TouchBegin || type == XI_TouchUpdate || type == XI_TouchEnd) {
        auto *device = static_cast<XIDeviceEvent *>(event->xcookie.data);
        if (x.window && device->event == x.window) {
            uint32_t flags = type == XI_TouchBegin    ? H_TOUCHEVENTF_DOWN
                             : type == XI_TouchUpdate ? H_TOUCHEVENTF_MOVE
                                                      : H_TOUCHEVENTF_UP;
            // Positions are in hundredths of a pixel, which keeps the fraction: 12.5 becomes 1250.
            // The detail field is the touch id, the same from begin to end of one contact.
            HTouchPoint point{int32_t(device->event_x * 100.0), int32_t(device->event_y * 100.0),
                              uint32_t(device->detail), flags};
            h_x11_push(H_WM_TOUCH, 1, h_touch_handle_open(point));
        }
    }
    XFreeEventData(x.display, &event->xcookie);
    return true;
}

bool h_x11_touch_available() { return h_x11().has_touch; }
