// A CLIPBOARD owner on a connection of its own (to $DISPLAY) that answers
// every request with INCR and then hands out one byte per piece, a piece
// every 300 ms, for as long as it is asked: a reader bounded per piece would
// wait for ever.
#pragma once

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <thread>

// Serves the selection from a background thread, so the test can read the clipboard on its own
// connection meanwhile. The constructor takes ownership and starts the thread, which from then on
// is the one using the connection until the destructor has joined it. Each piece waits for the
// reader to delete the property holding the one before, and no empty piece is sent to end the
// transfer. The stop flag and the piece count are atomic because both threads touch them.
class TricklingOwner {
public:
    TricklingOwner() : display_(XOpenDisplay(nullptr)) {
        EXPECT_NE(display_, nullptr);
        if (!display_) return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display_, XInternAtom(display_, "CLIPBOARD", False), window_,
                           CurrentTime);
        // Ownership must have reached the server before the constructor returns, or a reader could
        // still find no owner.
        XSync(display_, False);
        thread_ = std::thread([this] { serve(); });
    }
    ~TricklingOwner() {
        // Stop, join, then close: the thread still uses the connection until it has ended, which
        // can take a 300 ms pause.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (display_) XCloseDisplay(display_);
    }
    int pieces_sent() const { return pieces_; }

private:
    void serve() {
        Atom incr = XInternAtom(display_, "INCR", False);
        Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
        ::Window requestor = None;
        Atom property = None;
        while (!stop_) {
            // XNextEvent blocks on an empty queue, so it is called only with events pending;
            // otherwise stop_ would go unseen.
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == SelectionRequest) {
                    XSelectionRequestEvent &r = event.xselectionrequest;
                    requestor = r.requestor;
                    property = r.property;
                    // Selected before the property is written, so that the reader's first delete
                    // is reported.
                    XSelectInput(display_, requestor, PropertyChangeMask);
                    // Xlib takes format 32 data as longs, whatever their width.
                    long size = 1 << 20;
                    XChangeProperty(display_, requestor, property, incr, 32, PropModeReplace,
                                    reinterpret_cast<unsigned char *>(&size), 1);
                    XSelectionEvent reply{};
                    reply.type = SelectionNotify;
                    reply.requestor = requestor;
                    reply.selection = r.selection;
                    reply.target = r.target;
                    reply.property = property;
                    reply.time = r.time;
                    XSendEvent(display_, requestor, False, NoEventMask,
                               reinterpret_cast<XEvent *>(&reply));
                } else if (event.type == PropertyNotify && event.xproperty.window == requestor &&
                           event.xproperty.atom == property &&
                           event.xproperty.state == PropertyDelete) {
                    // Deleting the INCR announcement also lands here, so ten bytes take at least 3
                    // s.
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    XChangeProperty(display_, requestor, property, utf8, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char *>("x"), 1);
                    pieces_++;
                }
                XFlush(display_);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    Display *display_;
    ::Window window_ = None;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> pieces_{0};
};
