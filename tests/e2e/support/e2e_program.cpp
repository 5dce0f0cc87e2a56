/*
 * Runs a program under test as a child process and observes it through a second X connection and
 * through files in its working directory. Files and environment are set up first, start() forks
 * and opens the connection, and wait_window() then fills place_ and damage_, on which pointer
 * positions, captures and frame counts rest. Frames are counted from Damage events, so waiting for
 * them consumes the event queue. The waits poll until a deadline and report a timeout by their
 * result, leaving the test to decide what it means.
 */
#include "e2e_program.h"
#include "x_window_title.h"

#include "frame_count_report.h"
#include "scratch_directory.h"
#include "xtest_script.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
// Limit of a single wait, not of a whole test; a steady clock keeps it unaffected by changes of
// the system time.
constexpr auto kPatience = std::chrono::seconds(20);

// Windows come and go while a program changes its screen mode; a request
// about one that just went away must not end the test.
int ignore_x_errors(Display *, XErrorEvent *) { return 0; }

// Searches depth first and adds a parent before its children. The whole tree is walked because a
// window manager may put a program's window inside a frame of its own, below the root's direct
// children.
void find_titled(Display *display, ::Window parent, const std::string &title,
                 std::vector<::Window> *found) {
    ::Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    // Fails for a window that vanished since its parent was listed; that branch then just adds
    // nothing.
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return;
    for (unsigned int i = 0; i < count; ++i) {
        if (x_window_title(display, children[i]) == title) found->push_back(children[i]);
        find_titled(display, children[i], title, found);
    }
    if (children) XFree(children);
}

// Scales one colour field of a pixel to 0..255, whatever its width. With mask 0xF800 the shift is
// 11 and the mask becomes 31, so a field of 16 gives 16 * 255 / 31 = 131.
int channel(unsigned long pixel, unsigned long mask) {
    // Without a set bit the loop below would never end.
    if (mask == 0) return 0;
    int shift = 0;
    while (!(mask & 1)) {
        mask >>= 1;
        shift++;
    }
    return int(((pixel >> shift) & mask) * 255 / mask);
}

}  // namespace

int WindowImage::count(int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b,
                       int tolerance) const {
    int hits = 0;
    // Clipping here keeps at() within rgb; an empty image has no pixels to visit and counts 0.
    for (int y = std::max(y0, 0); y < std::min(y1, height); y++)
        for (int x = std::max(x0, 0); x < std::min(x1, width); x++) {
            const uint8_t *p = at(x, y);
            if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
                std::abs(p[2] - b) <= tolerance)
                hits++;
        }
    return hits;
}

E2eProgram::E2eProgram(std::string path, std::string title)
    : path_(std::move(path)), title_(std::move(title)) {}

// The process goes first, so that it no longer uses the directory removed last. The Damage must be
// destroyed while its connection is still open.
E2eProgram::~E2eProgram() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (display_) {
        if (damage_) XDamageDestroy(display_, damage_);
        XCloseDisplay(display_);
    }
    if (!dir_.empty()) fs::remove_all(dir_);
}

// Callers take an empty result as failure; dir_ then stays empty and the next call tries again.
const std::string &E2eProgram::dir() {
    if (dir_.empty()) {
        dir_ = scratch_directory_make(fs::path(path_).filename().string() + "_e2e");
    }
    return dir_;
}

bool E2eProgram::copy_in(const std::string &source, const std::string &name) {
    std::error_code error;
    // Calling dir() first makes sure dir_ is set before the path is built. A name that already
    // exists is not overwritten and gives false.
    return !dir().empty() && fs::copy_file(source, fs::path(dir_) / name, error);
}

bool E2eProgram::write_file(const std::string &name, const std::string &content, bool executable) {
    if (dir().empty()) return false;
    fs::path path = fs::path(dir_) / name;
    {
        // The inner scope closes the stream before the function returns: the content is on its way
        // to the file, and a script is no longer open for writing when something executes it.
        std::ofstream file(path, std::ios::binary);
        file << content;
        if (!file) return false;
    }
    return !executable || chmod(path.c_str(), 0755) == 0;
}

// Only stored here and applied in the child by start(), so a later call does not reach a running
// program. For a repeated name the last value wins.
void E2eProgram::set_env(const std::string &name, const std::string &value) {
    env_.emplace_back(name, value);
}

// True means the fork worked and, with a display, that the connection opened. A program that could
// not be executed shows up later as exit code 127.
bool E2eProgram::start(const std::string &display) {
    if (dir().empty()) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        // The directory changes before execl, so a relative path_ would be looked up from the
        // working directory.
        if (chdir(dir_.c_str()) != 0) _exit(127);
        if (display.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", display.c_str(), 1);
        // Applied after DISPLAY, so a DISPLAY given to set_env() overrides the argument.
        for (auto &[name, value] : env_) setenv(name.c_str(), value.c_str(), 1);
        std::string name = fs::path(path_).filename().string();
        execl(path_.c_str(), name.c_str(), static_cast<char *>(nullptr));
        // Reached only when execl failed. _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    // No connection is made here, so the methods that use display_ must not be called for such a
    // run.
    if (display.empty()) return true;
    // The handler holds for the whole test process, not just this connection; Xlib's default one
    // would exit on the first error.
    XSetErrorHandler(ignore_x_errors);
    display_ = XOpenDisplay(display.c_str());
    return display_ != nullptr;
}

bool E2eProgram::wait_window(int width, int height) {
    auto deadline = Clock::now() + kPatience;
    ::Window root = DefaultRootWindow(display_);
    while (Clock::now() < deadline) {
        std::vector<::Window> windows;
        find_titled(display_, root, title_, &windows);
        for (::Window window : windows) {
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(display_, window, &attributes) ||
                attributes.map_state != IsViewable)
                continue;
            // Width alone decides whether the size matters: with width 0 a window of any size is
            // taken.
            if (width && (attributes.width != width || attributes.height != height)) continue;
            ::Window child = 0;
            WindowPlace place{window, 0, 0, attributes.width, attributes.height};
            // The attributes give a position relative to the parent, which may be a frame, so the
            // origin is translated to the root.
            if (!XTranslateCoordinates(display_, window, root, 0, 0, &place.x, &place.y, &child))
                continue;
            place_ = place;
            move_to(place_.x + place_.width / 2, place_.y + place_.height / 2);
            int error_base = 0;
            // A repeated call may find another window; the old Damage goes first so that one
            // window at most is watched. damage_ stays 0 without the extension, which makes
            // wait_frames() fail and frames_drawn() return -1.
            if (damage_) XDamageDestroy(display_, damage_);
            damage_ = 0;
            // One event each time the damage turns non-empty, which drain
            // clears again: frames are never counted twice, at worst merged.
            if (XDamageQueryExtension(display_, &damage_event_, &error_base))
                damage_ = XDamageCreate(display_, window, XDamageReportNonEmpty);
            XSync(display_, False);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Both axes use half the width as unit. For an 800 x 600 window at the root's origin, (-0.4, 0.2)
// gives x = 400 - 160 = 240 and y = 300 - 80 = 220.
std::pair<int, int> E2eProgram::root_of(float x, float y) const {
    float half = float(place_.width) / 2;
    return {place_.x + int(std::lround(half + x * half)),
            place_.y + int(std::lround(float(place_.height) / 2 - y * half))};
}

int E2eProgram::damage_drain() {
    int frames = 0;
    // XNextEvent would block on an empty queue, so it is called only while events are pending.
    // Events of other types are dropped.
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == damage_event_ + XDamageNotify) {
            frames++;
            // Empties the damage region; until that happens the server reports no further drawing,
            // because the Damage only signals a change from empty to non-empty.
            XDamageSubtract(display_, damage_, None, None);
        }
    }
    XFlush(display_);
    return frames;
}

bool E2eProgram::wait_frames(int count) {
    if (!damage_) return false;
    // What was drawn before the server had the input does not count.
    XSync(display_, False);
    damage_drain();
    // One deadline covers all count frames together.
    auto deadline = Clock::now() + kPatience;
    for (int frames = 0; frames < count; frames += damage_drain()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Each pass needs a new frame, so this suits only programs that keep drawing; one that stops gives
// false after the patience, even when ms is shorter.
bool E2eProgram::wait_animation(int ms) {
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end)
        if (!wait_frames(1)) return false;
    return wait_frames();
}

int E2eProgram::frames_drawn() { return damage_ ? damage_drain() : -1; }

bool E2eProgram::input_seen(const std::string &script) {
    input(script);
    return wait_frames();
}

bool E2eProgram::move_seen(float x, float y) {
    move_to_pointer(x, y);
    return wait_frames();
}

void E2eProgram::input(const std::string &script) { xtest_send(display_, script); }

void E2eProgram::move_to(int x, int y) {
    // CurrentTime is 0, which XTest reads here as its delay: move at once.
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    XSync(display_, False);
}

void E2eProgram::move_to_pointer(float x, float y) {
    auto [root_x, root_y] = root_of(x, y);
    move_to(root_x, root_y);
}

// Only asks the program to close, by the WM_PROTOCOLS convention; whether it ends is up to the
// program. With NoEventMask the event goes to the client that created the window.
void E2eProgram::send_delete_window() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = place_.window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    XSendEvent(display_, place_.window, False, NoEventMask, &event);
    XSync(display_, False);
}

// Uses the size found by wait_window(). When the server refuses the request, for instance because
// the window is gone, the image is empty with size 0 x 0.
WindowImage E2eProgram::capture() const {
    WindowImage image;
    XImage *x_image = XGetImage(display_, place_.window, 0, 0, unsigned(place_.width),
                                unsigned(place_.height), AllPlanes, ZPixmap);
    if (!x_image) return image;
    image.width = place_.width;
    image.height = place_.height;
    image.rgb.resize(size_t(image.width) * size_t(image.height) * 3);
    uint8_t *out = image.rgb.data();
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++) {
            unsigned long pixel = XGetPixel(x_image, x, y);
            *out++ = uint8_t(channel(pixel, x_image->red_mask));
            *out++ = uint8_t(channel(pixel, x_image->green_mask));
            *out++ = uint8_t(channel(pixel, x_image->blue_mask));
        }
    XDestroyImage(x_image);
    return image;
}

bool E2eProgram::wait_image(const std::function<bool(const WindowImage &)> &test) {
    auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        // The test may be handed an empty image, so it must check the size before using at().
        if (test(capture())) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A missing file reads as an empty string, the same as an empty one.
std::string E2eProgram::read_file(const std::string &name) const {
    std::ifstream file(fs::path(dir_) / name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool E2eProgram::file_exists(const std::string &name) const {
    return fs::exists(fs::path(dir_) / name);
}

bool E2eProgram::wait_file(const std::string &name, const std::string &text) const {
    auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        // The whole file is read again each time, so text written in several pieces is found once
        // it is complete.
        if (read_file(name).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

int E2eProgram::wait_exit() {
    auto deadline = Clock::now() + kPatience;
    while (running() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // pid_ is still positive only when the patience ran out; the process is then left running.
    return pid_ > 0 ? -1 : exit_code_;
}

// An exit status can be collected only once, so it is kept in exit_code_. Clearing pid_ stops
// later calls from signalling a process that has since been given the same number.
bool E2eProgram::running() {
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return pid_ > 0;
}

// Does nothing once the end was noticed, which keeps the exit code recorded then.
void E2eProgram::kill_now() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    exit_code_ = -1;
}

void e2e_shot_save(const WindowImage &image, const char *name) {
    const char *dir = std::getenv("GALLERY_E2E_SHOTS");
    if (dir == nullptr) return;
    std::string path = std::string(dir) + "/" + name;
    stbi_write_png(path.c_str(), image.width, image.height, 3, image.rgb.data(), image.width * 3);
}

std::string e2e_alloc_count(E2eProgram &program, long *frames, long *ours,
                            const std::function<void(int)> &while_counting) {
    *frames = *ours = -1;
    if (!program.write_file("frame_count.start", "")) return "";
    // The count ends after its frames (120 unless set), however long they
    // take; a program that stops drawing for the patience, or draws many
    // times that many frames without a report, gives none.
    auto last_frame = Clock::now();
    // Discards the frames drawn before the count was asked for.
    program.frames_drawn();
    for (int step = 0, drawn = 0; !program.file_exists("frame_count.txt"); step++) {
        if (while_counting) while_counting(step);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const int now_drawn = program.frames_drawn();
        if (now_drawn > 0) last_frame = Clock::now();
        drawn += now_drawn;
        if (now_drawn < 0 || drawn > 2000 || Clock::now() - last_frame > kPatience) break;
    }
    // The file can exist before it is fully written; the report is taken as complete once it
    // contains "others".
    if (!program.wait_file("frame_count.txt", "others")) return "";
    const std::string report = program.read_file("frame_count.txt");
    auto totals = frame_count_totals(report);
    if (totals.count("frames")) *frames = totals["frames"];
    if (totals.count("ours")) *ours = totals["ours"];
    return report;
}
