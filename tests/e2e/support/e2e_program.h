// Drives one of the project's programs from outside, as a user would: starts
// it as its own process in a fresh working directory (with the files and
// environment a test puts there), finds its window by title, sends real X
// input through XTest and reads back the files it wrote and the pixels of
// its window.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The window's pixels, 8-bit RGB, rows from the top.
struct WindowImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    const uint8_t *at(int x, int y) const {
        return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
    }
    // The pixel (column, row) at a point of the window's pointer space: x from
    // -1 to 1 across, y upwards from the centre, one unit is half the width.
    std::pair<int, int> pixel_of(float x, float y) const {
        return {int((x + 1) / 2 * float(width)), int(float(height) / 2 - y * float(width) / 2)};
    }
    // Pixels in [x0, x1) x [y0, y1) (clipped to the image) within tolerance of the colour.
    int count(int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b,
              int tolerance = 8) const;
};

// Where the window is: root position of its client area and its size.
struct WindowPlace {
    ::Window window = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

class E2eProgram {
public:
    E2eProgram(std::string path, std::string title);
    ~E2eProgram();
    E2eProgram(const E2eProgram &) = delete;
    E2eProgram &operator=(const E2eProgram &) = delete;

    // The working directory, made on first use and removed at the end.
    const std::string &dir();
    // Before start: a copy of a built file, a file with this content, an
    // environment variable for the program.
    bool copy_in(const std::string &source, const std::string &name);
    bool write_file(const std::string &name, const std::string &content, bool executable = false);
    void set_env(const std::string &name, const std::string &value);

    // Starts the program; an empty display runs it without DISPLAY.
    bool start(const std::string &display);
    // Waits for a viewable window with the program's title (of this size when
    // width and height are given), then puts the pointer over its centre so
    // that the input goes there, and starts watching it for drawn frames.
    bool wait_window(int width = 0, int height = 0);
    // Waits until the program has drawn count frames after everything sent so
    // far reached the server (each buffer swap damages the window). A swap
    // waits for the server's answer, which brings the events queued before
    // it; so the frame after the first one has read the input, and the
    // default of two means a frame has handled it and drawn what it made: a
    // press held that long is seen down, a pointer moved there is hovering.
    static constexpr int kSeenFrames = 2;
    bool wait_frames(int count = kSeenFrames);
    // input() or move_to_pointer(), then wait_frames(): false when the
    // program drew no such frames within the patience.
    bool input_seen(const std::string &script);
    // Waits until ms have passed and then for frames drawn after that: what
    // the program animates over that long (a fade, a cross-fade, a ring
    // opening) has ended, however slow its frames are.
    bool wait_animation(int ms);
    bool move_seen(float x, float y);
    // Frames drawn since the last call or wait (without waiting), at least
    // as many as counted; -1 when the window is not watched.
    int frames_drawn();
    const WindowPlace &place() const { return place_; }
    // Root position of a point in the window's pointer space (x -1..1 across
    // the client area, y upwards, one unit is half the width).
    std::pair<int, int> root_of(float x, float y) const;

    void input(const std::string &script);   // see xtest_script.h
    void move_to(int x, int y);              // root coordinates
    void move_to_pointer(float x, float y);  // pointer space of the window
    void send_delete_window();               // what a window manager sends for the close button
    WindowImage capture() const;             // the window's pixels now
    // Waits until the window's pixels pass the test.
    bool wait_image(const std::function<bool(const WindowImage &)> &test);

    // Files of the working directory.
    std::string read_file(const std::string &name) const;
    bool file_exists(const std::string &name) const;
    // my_stdout.txt, and waiting until it (or another file) contains the text.
    std::string output() const { return read_file("my_stdout.txt"); }
    bool wait_output(const std::string &text) const { return wait_file("my_stdout.txt", text); }
    bool wait_file(const std::string &name, const std::string &text) const;
    // The exit code once the process ended by itself (also when running()
    // already saw it end), -1 if it did not or a signal ended it.
    int wait_exit();
    bool running();
    // Ends it with SIGKILL, as a crash or the OOM killer would, and waits for that.
    void kill_now();

    Display *display() const { return display_; }

private:
    std::string path_, title_, dir_;
    std::vector<std::pair<std::string, std::string>> env_;
    pid_t pid_ = -1;
    int exit_code_ = -1;
    Display *display_ = nullptr;
    WindowPlace place_;
    int damage_event_ = 0;
    unsigned long damage_ = 0;  // the Damage of the window watched, 0 when none
    int damage_drain();
};

// With GALLERY_E2E_SHOTS set to a directory, writes the image there as the PNG
// file name, for people to look at; without it does nothing.
void e2e_shot_save(const WindowImage &image, const char *name);

// With the frame counter preloaded (tests/support/frame_counter): starts its
// count of the program's frames, waits for its report (as long as the
// program goes on drawing: a loaded machine makes the frames slow) and reads
// the frames counted and our allocations in them into the two (-1 when absent).
// while_counting, when given, is called again and again (about every 5 ms,
// with the number of the call) until the report is there. The report itself,
// for messages; empty when none came.
std::string e2e_alloc_count(E2eProgram &program, long *frames, long *ours,
                            const std::function<void(int)> &while_counting = nullptr);
