// Real X input from a short script, for the display and end-to-end tests:
// "+Control_L +a -a -Control_L" presses (+) and releases (-) keys by keysym
// name; "+b1 -b1" does the same for pointer buttons.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cctype>
#include <sstream>
#include <string>

// Returns the first word it could not send, or "" when all went out.
inline std::string xtest_send(Display *display, const std::string &script) {
    std::istringstream words(script);
    std::string word, failed;
    while (words >> word) {
        bool press = word[0] == '+';
        std::string name = word.substr(1);
        if (name.size() >= 2 && name[0] == 'b' &&
            std::isdigit(static_cast<unsigned char>(name[1]))) {
            XTestFakeButtonEvent(display, unsigned(std::stoi(name.substr(1))), press, CurrentTime);
            continue;
        }
        KeyCode code = XKeysymToKeycode(display, XStringToKeysym(name.c_str()));
        if (code == 0 && failed.empty())
            failed = word;
        else if (code != 0)
            XTestFakeKeyEvent(display, code, press, CurrentTime);
    }
    // The server queues the events it made before it answers the sync.
    XSync(display, False);
    return failed;
}
