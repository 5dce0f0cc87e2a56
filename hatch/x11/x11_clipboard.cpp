// The text clipboard as the CLIPBOARD selection. The platform's text is
// Latin-1 (as its character messages and font are), so UTF-8 from other
// clients is narrowed, with '?' for characters beyond Latin-1.
//
// Owning: the helper window owns the selection (it survives the window rebuild
// of a mode change) and requests are answered while messages are drained.
// Reading: XConvertSelection with one bounded wait for the whole read, so a
// dead or trickling owner costs a fraction of a second and not a hang.
#include "x11_internal.h"

#include <X11/Xatom.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kAnswerWait = std::chrono::milliseconds(400);

std::string g_text;  // our copy while we own the selection

Atom atom(const char *name) { return XInternAtom(h_x11().display, name, False); }

// Largest property one request can carry, with room for the request header.
size_t max_property_bytes() {
    Display *display = h_x11().display;
    long units = XExtendedMaxRequestSize(display);
    if (units == 0) units = XMaxRequestSize(display);
    return size_t(units) * 4 - 64;
}

void answer_request(XSelectionRequestEvent *request) {
    HX11 &x = h_x11();
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = x.display;
    reply.requestor = request->requestor;
    reply.selection = request->selection;
    reply.target = request->target;
    reply.time = request->time;
    reply.property = None;  // refused unless served below
    // Obsolete clients name no property; the target is then used.
    Atom property = request->property ? request->property : request->target;
    bool ours = request->selection == x.clipboard && request->owner == x.helper;

    if (ours && request->target == x.targets) {
        Atom supported[] = {x.targets, x.utf8_string, XA_STRING};
        XChangeProperty(x.display, request->requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char *>(supported), 3);
        reply.property = property;
    } else if (ours && (request->target == x.utf8_string || request->target == XA_STRING)) {
        std::string data = request->target == XA_STRING ? g_text : h_latin1_to_utf8(g_text.c_str());
        // Too large for one property: refused rather than sent in pieces.
        if (data.size() <= max_property_bytes()) {
            XChangeProperty(x.display, request->requestor, property, request->target, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char *>(data.data()),
                            int(data.size()));
            reply.property = property;
        }
    }
    XSendEvent(x.display, request->requestor, False, NoEventMask,
               reinterpret_cast<XEvent *>(&reply));
    XFlush(x.display);
}

// Waits for an event of this type on the helper window until the deadline.
bool wait_event(int type, XEvent *event, Clock::time_point deadline) {
    HX11 &x = h_x11();
    for (;;) {
        if (XCheckTypedWindowEvent(x.display, x.helper, type, event)) return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd fd{ConnectionNumber(x.display), POLLIN, 0};
        poll(&fd, 1, int(left.count()) + 1);
    }
}

// Takes the whole property off the helper window (deleting it); false when absent.
bool take_property(std::string *data, Atom *type) {
    HX11 &x = h_x11();
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *bytes = nullptr;
    constexpr long kWhole = 0x1FFFFFFF;  // in 32-bit units: as much as the server holds
    if (XGetWindowProperty(x.display, x.helper, x.hatch_selection, 0, kWhole, True, AnyPropertyType,
                           type, &format, &count, &remaining, &bytes) != Success)
        return false;
    if (*type == None) {
        if (bytes) XFree(bytes);
        return false;
    }
    size_t size = format == 8 ? count : 0;  // text comes in 8-bit units
    data->assign(reinterpret_cast<char *>(bytes), size);
    XFree(bytes);
    return true;
}

// Incremental transfer: the owner writes one piece per property deletion and
// ends with an empty one. The read's one deadline bounds all pieces together,
// so an owner that trickles cannot hold the caller.
bool read_incremental(std::string *data, Atom *type, Clock::time_point deadline) {
    HX11 &x = h_x11();
    data->clear();
    for (;;) {
        XEvent event;
        bool got = false;
        while (!got) {
            if (!wait_event(PropertyNotify, &event, deadline)) return false;
            got = event.xproperty.atom == x.hatch_selection &&
                  event.xproperty.state == PropertyNewValue;
        }
        std::string piece;
        // The notice of the INCR property itself may still be queued: no piece yet.
        if (!take_property(&piece, type)) continue;
        if (piece.empty()) return true;
        data->append(piece);
    }
}

enum class Answer { text, refused, silent };

Answer convert(Atom target, std::string *data, Atom *type, Clock::time_point deadline) {
    HX11 &x = h_x11();
    XEvent event;
    while (XCheckTypedWindowEvent(x.display, x.helper, SelectionNotify, &event)) {
        // an answer that came too late for an earlier read
    }
    XDeleteProperty(x.display, x.helper, x.hatch_selection);
    XConvertSelection(x.display, x.clipboard, target, x.hatch_selection, x.helper, CurrentTime);
    do {
        if (!wait_event(SelectionNotify, &event, deadline)) return Answer::silent;
    } while (event.xselection.selection != x.clipboard);
    if (event.xselection.property == None || !take_property(data, type)) return Answer::refused;
    if (*type == atom("INCR") && !read_incremental(data, type, deadline)) return Answer::silent;
    // Some owners answer every target with what they hold, images included.
    return *type == x.utf8_string || *type == XA_STRING ? Answer::text : Answer::refused;
}

char *copy_out(const std::string &text) {
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

}  // namespace

bool h_x11_clipboard_event(XEvent *event) {
    HX11 &x = h_x11();
    switch (event->type) {
        case SelectionRequest:
            answer_request(&event->xselectionrequest);
            return true;
        case SelectionClear:
            // A late notice must not wipe text that was set again since.
            if (event->xselectionclear.selection == x.clipboard &&
                XGetSelectionOwner(x.display, x.clipboard) != x.helper)
                g_text.clear();
            return true;
        case SelectionNotify:
        case PropertyNotify:
            return event->xany.window == x.helper;
        default:
            return false;
    }
}

void h_x11_clipboard_release() {
    HX11 &x = h_x11();
    if (x.display && XGetSelectionOwner(x.display, x.clipboard) == x.helper)
        XSetSelectionOwner(x.display, x.clipboard, None, CurrentTime);
    g_text.clear();
}

bool h_x11_clipboard_set(const char *text) {
    HX11 &x = h_x11();
    if (!x.display || !text) return false;
    g_text = text;
    XSetSelectionOwner(x.display, x.clipboard, x.helper, CurrentTime);
    return XGetSelectionOwner(x.display, x.clipboard) == x.helper;
}

char *h_x11_clipboard_get() {
    HX11 &x = h_x11();
    if (!x.display) return nullptr;
    ::Window owner = XGetSelectionOwner(x.display, x.clipboard);
    if (owner == None) return nullptr;
    if (owner == x.helper) return copy_out(g_text);

    Clock::time_point deadline = Clock::now() + kAnswerWait;
    std::string data;
    Atom type = None;
    Answer answer = convert(x.utf8_string, &data, &type, deadline);
    if (answer == Answer::refused)  // older owners may only speak Latin-1 STRING
        answer = convert(XA_STRING, &data, &type, deadline);
    if (answer != Answer::text) return nullptr;
    return copy_out(type == x.utf8_string ? h_utf8_to_latin1(data) : data);
}
