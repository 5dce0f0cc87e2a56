// Drives the event program from outside: starts it as its own process in a
// fresh working directory, finds its window, sends real X input and reads
// back what it wrote.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>

class EventProgram {
public:
    ~EventProgram();

    // Starts the program; an empty display runs it without DISPLAY.
    bool start(const std::string& display);
    // Waits for the window titled "Hatch Events" to be viewable, then puts
    // the pointer over it so the input goes there.
    bool wait_window();

    void input(const std::string& script);
    void move_to(int x, int y);  // root coordinates; the window sits at (0, 0)
    void send_delete_window();   // what a window manager sends for the close button

    // Waits until my_stdout.txt contains the text.
    bool wait_output(const std::string& text);
    std::string output() const;
    bool file_exists(const char* name) const;
    // The exit code once the process ended by itself, -1 if it did not.
    int wait_exit();

private:
    pid_t pid_ = -1;
    std::string dir_;
    Display* display_ = nullptr;
    ::Window window_ = 0;
};
