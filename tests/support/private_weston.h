// A weston compositor of the test's own, shown as one window on the test's X
// server (its X11 back end): XTest input sent to that window reaches Wayland
// clients as real pointer and keyboard events. The kiosk shell makes every
// toplevel fill the output, so a program's client area is exactly weston's
// window. The socket and XDG_RUNTIME_DIR are private to the test.
#pragma once

#include "scratch_directory.h"
#include "x_window_title.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

class PrivateWeston {
public:
    // The title of the X window weston draws its output into.
    static constexpr const char *kWindowTitle = "Weston Compositor - screen0";

    // Starts weston on $DISPLAY with an output (and window) of width x height
    // pixels at this integer scale and points WAYLAND_DISPLAY and
    // XDG_RUNTIME_DIR at it; false (with the reason in why()) when it did not
    // come up.
    bool start(int width, int height, int scale = 1) {
        runtime_ = scratch_directory_make("weston_runtime");
        if (runtime_.empty() || chmod(runtime_.c_str(), 0700) != 0) return fail("no runtime dir");
        socket_ = "hatch-test-" + std::to_string(getpid());
        std::string log = runtime_ + "/weston.log";
        std::vector<std::string> args = {"weston",
                                         "--backend=x11-backend.so",
                                         "--shell=kiosk-shell.so",
                                         "--no-config",
                                         "--idle-time=0",
                                         "--socket=" + socket_,
                                         "--width=" + std::to_string(width / scale),
                                         "--height=" + std::to_string(height / scale),
                                         "--scale=" + std::to_string(scale),
                                         "--log=" + log};
        std::vector<char *> argv;
        for (std::string &arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        int failed = posix_spawnp(&pid_, "weston", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed) {
            pid_ = -1;
            return fail("weston did not start (is the weston package installed?)");
        }
        // Up when its socket is there and its output window is on the X server.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            if (!running()) return fail("weston ended at start; its log:\n" + read_log(log));
            if (std::filesystem::exists(runtime_ + "/" + socket_) && window_shown()) {
                setenv("WAYLAND_DISPLAY", socket_.c_str(), 1);
                pointer_off();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return fail(std::string("weston's socket (") +
                    (std::filesystem::exists(runtime_ + "/" + socket_) ? "there" : "missing") +
                    ") or window (" + (window_shown() ? "shown" : "not shown") +
                    ") did not appear; its log:\n" + read_log(log));
    }

    const std::string &socket() const { return socket_; }
    const std::string &runtime_dir() const { return runtime_; }
    const std::string &why() const { return why_; }

    bool running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        return true;
    }

    // Ends it at once, as a crashing compositor would.
    void kill_now() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    ~PrivateWeston() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        unsetenv("WAYLAND_DISPLAY");
        if (!runtime_.empty()) std::filesystem::remove_all(runtime_);
    }

private:
    bool fail(const std::string &why) {
        why_ = why;
        return false;
    }

    static std::string read_log(const std::string &path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Weston takes the pointer only when it enters its window: one that was
    // already there when the window came (the server's start position) is
    // moved off, so that the test's first move enters.
    static void pointer_off() {
        Display *display = XOpenDisplay(nullptr);
        if (!display) return;
        int screen = DefaultScreen(display);
        XTestFakeMotionEvent(display, screen, DisplayWidth(display, screen) - 1,
                             DisplayHeight(display, screen) - 1, CurrentTime);
        XSync(display, False);
        XCloseDisplay(display);
    }

    bool window_shown() {
        Display *display = XOpenDisplay(nullptr);
        if (!display) return false;
        bool shown = false;
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !shown; i++) {
                XWindowAttributes attributes{};
                shown = x_window_title(display, children[i]) == kWindowTitle &&
                        XGetWindowAttributes(display, children[i], &attributes) &&
                        attributes.map_state == IsViewable;
            }
            if (children) XFree(children);
        }
        XCloseDisplay(display);
        return shown;
    }

    pid_t pid_ = -1;
    std::string runtime_, socket_, why_;
};
