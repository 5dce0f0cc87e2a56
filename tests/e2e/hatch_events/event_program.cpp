/*
 * Runs the program at HATCH_EVENTS_PATH as a child process in its own temporary directory and
 * drives it over a separate X connection. start() must come first, and with a display name
 * wait_window() must follow, since send_delete_window() needs the window it finds. Results come
 * back through files in that directory and the exit status, both polled until kPatience runs out.
 */
#include "event_program.h"

#include "xtest_script.h"

#include <X11/Xutil.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(20);

::Window find_titled(Display* display, ::Window parent, const char* title)
{
    ::Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    ::Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::strcmp(name, title) == 0)
                found = children[i];
            XFree(name);
        }
        if (!found)
            found = find_titled(display, children[i], title);
    }
    if (children)
        XFree(children);
    return found;
}

}  // namespace

EventProgram::~EventProgram()
{
    if (pid_ > 0) {
        // Killing and reaping come before remove_all, so the child can't still be writing into the
        // directory while it is deleted.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (display_)
        XCloseDisplay(display_);
    if (!dir_.empty())
        std::filesystem::remove_all(dir_);
}

bool EventProgram::start(const std::string& display)
{
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/hatch_events_e2e_XXXXXX";
    if (!mkdtemp(pattern))
        return false;
    dir_ = pattern;
    pid_ = fork();
    if (pid_ < 0)
        return false;
    if (pid_ == 0) {
        if (chdir(dir_.c_str()) != 0)
            _exit(127);
        // Changed only in the child; the test's own DISPLAY stays as it was.
        if (display.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", display.c_str(), 1);
        execl(HATCH_EVENTS_PATH, "hatch_events", static_cast<char*>(nullptr));
        // _exit skips the exit handlers and stdio buffers inherited from the parent; wait_exit()
        // reports a failed exec as 127.
        _exit(127);
    }
    if (!display.empty())
        display_ = XOpenDisplay(display.c_str());
    return display.empty() || display_ != nullptr;
}

bool EventProgram::wait_window()
{
    auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        window_ = find_titled(display_, DefaultRootWindow(display_), "Hatch Events");
        XWindowAttributes attributes{};
        // A window can exist before it is mapped, so the title alone is not enough.
        if (window_ && XGetWindowAttributes(display_, window_, &attributes) &&
            attributes.map_state == IsViewable) {
            move_to(400, 300);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void EventProgram::input(const std::string& script)
{
    xtest_send(display_, script);
}

void EventProgram::move_to(int x, int y)
{
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    // Without this the request could stay in Xlib's output buffer.
    XSync(display_, False);
}

void EventProgram::send_delete_window()
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    XSendEvent(display_, window_, False, NoEventMask, &event);
    XSync(display_, False);
}

std::string EventProgram::output() const
{
    std::ifstream file(dir_ + "/my_stdout.txt");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Searches everything written since the start, so text from an earlier step matches at once.
bool EventProgram::wait_output(const std::string& text)
{
    auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        if (output().find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool EventProgram::file_exists(const char* name) const
{
    return std::filesystem::exists(dir_ + "/" + name);
}

int EventProgram::wait_exit()
{
    auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // Once reaped, the pid may be reused, so the destructor must not signal it.
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A timeout gives -1, as does death by a signal; here pid_ is kept and the destructor kills
    // the child.
    return -1;
}
