// The robot plug-in: plays robot_script.txt from the working directory frame
// by frame through the platform's function table (pointer moves and clicks,
// key and character events, screenshots), times every frame and ends the
// process with a JSON report after the last line. See README.md.
#include "ambit.h"
#include "ambit_file.h"
#include "hatch.h"
#include "plugin_table.h"
#include "robot_script.h"
#include "robot_stats.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace {

// What the robot takes from the function table.
struct RobotHost {
    void (*callback_set_main)(HMainCallback func);
    HInputState *(*get_input_state)(void);
    int (*context_type_get)(void);
    double (*screen_mode_get)(uint *width, uint *height, boolean *fullscreen);
    HGLProcAddressFunc (*gl_proc_address_get)(void);
    uint (*button_allocate)(uint index, const char *name);
    void (*button_set)(uint user_id, uint button, boolean state, uint character);
    uint (*pointer_allocate)(uint user_id, uint button_count, float x, float y, const char *name);
    void (*pointer_set)(uint pointer, float x, float y, const boolean *buttons);
};

// F is deduced from the field that out points to, so each field's declared signature must match
// the function the host keeps under that name; the cast behind this call cannot check it.
template <typename F>
bool robot_lookup(const AmbitFunctionList *table, const char *name, F *out) {
    return plugin_table_lookup(table, name, out, "Robot", "; the robot stays idle");
}

// The chain stops at the first missing name, so one run reports at most one. On false the table is
// only partly filled and nothing in it may be called.
bool robot_host_get(const AmbitFunctionList *table, RobotHost *h) {
    return robot_lookup(table, "hatch_plugin_callback_set_main", &h->callback_set_main) &&
           robot_lookup(table, "hatch_plugin_get_input_state", &h->get_input_state) &&
           robot_lookup(table, "hatch_plugin_context_type_get", &h->context_type_get) &&
           robot_lookup(table, "hatch_plugin_screen_mode_get", &h->screen_mode_get) &&
           robot_lookup(table, "hatch_plugin_gl_proc_address_get", &h->gl_proc_address_get) &&
           robot_lookup(table, "hatch_plugin_button_allocate", &h->button_allocate) &&
           robot_lookup(table, "hatch_plugin_button_set", &h->button_set) &&
           robot_lookup(table, "hatch_plugin_pointer_allocate", &h->pointer_allocate) &&
           robot_lookup(table, "hatch_plugin_pointer_set", &h->pointer_set);
}

const char *const robot_script_file = "robot_script.txt";
constexpr uint robot_user = 0;            // keyboard and mouse
constexpr uint robot_no_char = (uint)-1;  // events the robot makes up carry no key data
constexpr uint robot_buttons = 3;         // left, right, middle like the mouse

RobotHost robot_host;
RobotScript robot_script;
size_t robot_next = 0;          // command running now
unsigned robot_step = 0;        // frames of it done
// (uint)-1 means no slot. It stays so when the script never uses the pointer, and
// robot_pointer_apply then does nothing.
uint robot_pointer = (uint)-1;  // the robot's own pointer slot
// The position is kept as the script asked for it; clamping to the window happens only when it is
// handed to the host.
float robot_x = 0, robot_y = 0, robot_move_from_x = 0, robot_move_from_y = 0;
boolean robot_button_state[robot_buttons] = {FALSE, FALSE, FALSE};
std::string robot_report_file = "robot_report.json";
// The two lists grow and are cleared together, so equal indices belong to the same frame.
std::vector<double> robot_cpu_ms, robot_wall_ms;
// Negative until the first frame has been stamped, since one stamp alone gives no duration.
double robot_last_cpu = -1, robot_last_wall = -1;

// The process CPU clock adds up the time of all threads, so a frame's CPU time can exceed its wall
// time.
double robot_clock_ms(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Writes data to name whole, so a failure leaves no half file.
bool robot_write_file(const std::string &name, const std::string &data) {
    char error[512];
    if (ambit_file_replace_write(name.c_str(), data.data(), data.size(), error, sizeof error))
        return true;
    printf("Robot: %s.\n", error);
    return false;
}

// A file the script asked for could not be written: whoever runs the script
// must not take the run for a success.
[[noreturn]] void robot_fail() {
    printf("Robot: stopped with exit code 1.\n");
    fflush(stdout);
    exit(1);
}

// The PNG writer may hand over its output in several pieces; context is the string that
// robot_screenshot passes in, and each piece is appended to it.
void robot_png_collect(void *context, void *data, int size) {
    static_cast<std::string *>(context)->append(static_cast<const char *>(data), size_t(size));
}

// The frame shown last. Main callbacks run between two frames; Mesa keeps the
// swapped image in the back buffer (its front buffer reads back black on an
// X server without compositing), so the back buffer is read.
void robot_screenshot(const RobotCommand &command) {
    typedef void (*ReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void *);
    typedef void (*ReadBuffer)(GLenum);
    typedef void (*PixelStorei)(GLenum, GLint);
    typedef void (*GetIntegerv)(GLenum, GLint *);
    HGLProcAddressFunc lookup = robot_host.gl_proc_address_get();
    ReadPixels read_pixels = nullptr;
    ReadBuffer read_buffer = nullptr;
    PixelStorei pixel_store = nullptr;
    GetIntegerv get_integer = nullptr;
    // GL functions are looked up only for context type 0. With another type the four pointers stay
    // null and the check below ends the run.
    if (robot_host.context_type_get() == 0 && lookup != nullptr) {
        read_pixels = reinterpret_cast<ReadPixels>(lookup("glReadPixels"));
        read_buffer = reinterpret_cast<ReadBuffer>(lookup("glReadBuffer"));
        pixel_store = reinterpret_cast<PixelStorei>(lookup("glPixelStorei"));
        get_integer = reinterpret_cast<GetIntegerv>(lookup("glGetIntegerv"));
    }
    if (!read_pixels || !read_buffer || !pixel_store || !get_integer) {
        printf("Robot: line %u: no GL context to read %s from.\n", command.line,
               command.file.c_str());
        robot_fail();
    }
    uint width = 0, height = 0;
    robot_host.screen_mode_get(&width, &height, nullptr);
    // Three bytes per pixel with no padding between rows. The cast comes first so that the whole
    // product is computed in size_t.
    std::vector<unsigned char> pixels(size_t(width) * height * 3);
    GLint old_read_buffer = GL_BACK, old_alignment = 4;
    // The read buffer and pack alignment belong to the host's GL state, so they are saved here and
    // put back right after the read.
    get_integer(GL_READ_BUFFER, &old_read_buffer);
    get_integer(GL_PACK_ALIGNMENT, &old_alignment);
    // With the usual alignment of 4, a row of 1366 pixels (4098 bytes) would be padded to 4100.
    // The read would then run past the end of pixels and disagree with the row stride given to the
    // PNG writer.
    pixel_store(GL_PACK_ALIGNMENT, 1);
    read_buffer(GL_BACK);
    read_pixels(0, 0, GLsizei(width), GLsizei(height), GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    read_buffer(GLenum(old_read_buffer));
    pixel_store(GL_PACK_ALIGNMENT, old_alignment);

    std::string png;
    // GL returns the bottom row first, while a PNG starts with the top row.
    stbi_flip_vertically_on_write(1);
    // A window without area counts as a failed screenshot, and the PNG writer is not called for
    // it.
    bool ok = width > 0 && height > 0 &&
              stbi_write_png_to_func(robot_png_collect, &png, int(width), int(height), 3,
                                     pixels.data(), int(width) * 3) != 0;
    if (!ok || !robot_write_file(command.file, png)) {
        printf("Robot: line %u: could not save %s.\n", command.line, command.file.c_str());
        robot_fail();
    }
    printf("Robot: saved %s (%ux%u)\n", command.file.c_str(), width, height);
}

// The number of callbacks a command occupies. Zero makes robot_frame pass over it in its loop,
// which also covers a wait or move with count 0 and a type with empty text. So robot_command_step
// never divides by a zero count or indexes an empty text.
unsigned robot_frames_of(const RobotCommand &command) {
    switch (command.op) {
        case RobotOp::wait:
        case RobotOp::move:
            return command.count;
        case RobotOp::click:
            return 2;
        case RobotOp::type:
            return unsigned(command.text.size());
        case RobotOp::measure:
        case RobotOp::report:
            return 0;
        default:
            return 1;
    }
}

uint robot_code(unsigned button_index) { return robot_host.button_allocate(button_index, nullptr); }

// One frame of the running command; step counts the frames it has had.
void robot_command_step(const RobotCommand &command, unsigned step) {
    switch (command.op) {
        case RobotOp::wait:
        case RobotOp::measure:
        case RobotOp::report:
            break;
        case RobotOp::move: {
            // The start is held fixed for the whole move, because robot_x and robot_y change with
            // every step and each position is computed from the start.
            if (step == 0) {
                robot_move_from_x = robot_x;
                robot_move_from_y = robot_y;
            }
            // Counting from step + 1 makes t exactly 1 in the last frame. A move over 4 frames
            // from 0 to 1 visits 0.25, 0.5, 0.75 and 1.
            float t = float(step + 1) / float(command.count);
            robot_x = robot_move_from_x + (command.x - robot_move_from_x) * t;
            robot_y = robot_move_from_y + (command.y - robot_move_from_y) * t;
            break;
        }
        case RobotOp::press:
            // Pointer buttons only change the state array here; robot_pointer_apply sends it later
            // in the same frame. The button stays down over following commands until a release or
            // click clears it.
            robot_button_state[command.button] = TRUE;
            break;
        case RobotOp::release:
            robot_button_state[command.button] = FALSE;
            break;
        case RobotOp::click:
            robot_button_state[command.button] = step == 0 ? TRUE : FALSE;
            break;
        case RobotOp::key:
            // Key events go to the host at once, unlike pointer buttons, and need no pointer slot.
            robot_host.button_set(robot_user, robot_code(command.button_index), TRUE,
                                  robot_no_char);
            robot_host.button_set(robot_user, robot_code(command.button_index), FALSE,
                                  robot_no_char);
            break;
        case RobotOp::key_down:
            robot_host.button_set(robot_user, robot_code(command.button_index), TRUE,
                                  robot_no_char);
            break;
        case RobotOp::key_up:
            robot_host.button_set(robot_user, robot_code(command.button_index), FALSE,
                                  robot_no_char);
            break;
        case RobotOp::type: {
            // As a keyboard does it: key down, its character, key up.
            uint character = command.text[step];
            // A negative key means that no key produces this character, so only the character
            // event is sent.
            int key = robot_character_key(character);
            if (key >= 0)
                robot_host.button_set(robot_user, robot_code(unsigned(key)), TRUE, robot_no_char);
            // The button value (uint)-1 marks an event that carries a character and no button.
            robot_host.button_set(robot_user, (uint)-1, TRUE, character);
            if (key >= 0)
                robot_host.button_set(robot_user, robot_code(unsigned(key)), FALSE, robot_no_char);
            break;
        }
        case RobotOp::character:
            robot_host.button_set(robot_user, (uint)-1, TRUE, command.text[0]);
            break;
        case RobotOp::screenshot:
            robot_screenshot(command);
            break;
    }
}

// Main callbacks run after the loop has updated the pointers for this frame,
// so the robot finishes that work for its own pointer: the movement since the
// previous frame and the click position of a button pressed now.
void robot_pointer_apply(HInputState *input) {
    if (robot_pointer == (uint)-1) return;
    uint width = 0, height = 0;
    robot_host.screen_mode_get(&width, &height, nullptr);
    // Pointer space runs from -1 to 1 across and by height / width up and down: a 1600x900 window
    // gives y from -0.5625 to 0.5625. A zero width falls back to 1 to avoid the division.
    float aspect = width > 0 ? float(height) / float(width) : 1.0f;
    float x = std::clamp(robot_x, -1.0f, 1.0f);
    float y = std::clamp(robot_y, -aspect, aspect);
    HPointer *pointer = &input->pointers[robot_pointer];
    // The old position must be read before pointer_set is given the new one, or the difference
    // below could be lost.
    float old_x = pointer->pointer_x, old_y = pointer->pointer_y;
    robot_host.pointer_set(robot_pointer, x, y, robot_button_state);
    // Added rather than assigned, so movement already counted for this frame is kept.
    pointer->delta_pointer_x += x - old_x;
    pointer->delta_pointer_y += y - old_y;
    for (uint b = 0; b < robot_buttons; b++) {
        // Only a button that is down now and was up in the last frame gets a click position, so
        // dragging with it held keeps the point where it went down.
        if (pointer->button[b] && !pointer->last_button[b]) {
            pointer->click_pointer_x[b] = x;
            pointer->click_pointer_y[b] = y;
        }
    }
}

[[noreturn]] void robot_finish() {
    // Only frames since the last measure command are in the lists, so the count printed below can
    // be smaller than the number of frames run.
    std::string json = robot_report_json(robot_cpu_ms, robot_wall_ms);
    if (!robot_write_file(robot_report_file, json)) {
        printf("Robot: done after %zu frames; could not write %s\n", robot_cpu_ms.size(),
               robot_report_file.c_str());
        robot_fail();
    }
    printf("Robot: done after %zu frames; report in %s\n", robot_cpu_ms.size(),
           robot_report_file.c_str());
    fflush(stdout);
    exit(0);
}

// A sample spans from one call to the next, so it holds the host's whole loop as well as the
// robot's own work, such as saving a screenshot. The first call only sets the stamps: 101 calls
// without a measure give 100 samples.
void robot_frame(HInputState *input) {
    double cpu = robot_clock_ms(CLOCK_PROCESS_CPUTIME_ID);
    double wall = robot_clock_ms(CLOCK_MONOTONIC);
    if (robot_last_cpu >= 0) {
        robot_cpu_ms.push_back(cpu - robot_last_cpu);
        robot_wall_ms.push_back(wall - robot_last_wall);
    }
    robot_last_cpu = cpu;
    robot_last_wall = wall;

    // Commands that take no frame run at once.
    while (robot_next < robot_script.commands.size() &&
           robot_frames_of(robot_script.commands[robot_next]) == 0) {
        // The index moves on before the command is handled; the reference stays valid because the
        // command list does not change during playback.
        const RobotCommand &command = robot_script.commands[robot_next++];
        if (command.op == RobotOp::measure) {
            // The interval that ended with this call was stored just above and is dropped too, so
            // the first sample kept starts at this frame.
            robot_cpu_ms.clear();
            robot_wall_ms.clear();
        } else if (command.op == RobotOp::report) {
            // Only the name is noted here. The report is written at the end of the script, so the
            // last report command decides where it goes.
            robot_report_file = command.file;
        }
    }
    // robot_finish does not return, so the index below is in range. The end is noticed one
    // callback after the last command's final frame, which lets that frame be shown and timed; an
    // empty script ends in the first callback.
    if (robot_next == robot_script.commands.size()) robot_finish();

    const RobotCommand &command = robot_script.commands[robot_next];
    robot_command_step(command, robot_step);
    // A click takes 2 frames: the step goes from 0 to 1 and the command stays, then from 1 to 2
    // and the next command is due in the following frame.
    if (++robot_step == robot_frames_of(command)) {
        robot_next++;
        robot_step = 0;
    }
    // Applied in every frame, during waits and key commands too, so the pointer keeps its place
    // and buttons and follows a change of window size.
    robot_pointer_apply(input);
}

bool robot_script_load(std::string *error) {
    const char *refusal = nullptr;
    FILE *in = ambit_file_read_open(robot_script_file, "rb", &refusal);
    if (in == nullptr) {
        *error = refusal != nullptr ? std::string(robot_script_file) + " is " + refusal
                                    : "no robot_script.txt in the working directory";
        return false;
    }
    std::stringstream text;
    char chunk[4096];
    for (size_t got; (got = fread(chunk, 1, sizeof chunk, in)) > 0;)
        text.write(chunk, std::streamsize(got));
    fclose(in);
    std::string reason;
    if (!robot_script_parse(text.str(), &robot_script, &reason)) {
        *error = std::string(robot_script_file) + " " + reason;
        return false;
    }
    return true;
}

}  // namespace

// The result is null on every path. Idle means that no main callback was set, so the host runs on
// without the robot.
extern "C" __attribute__((visibility("default"))) void *ambit_lib_main(AmbitFunctionList *table) {
    std::string error;
    if (!robot_host_get(table, &robot_host)) return nullptr;
    if (!robot_script_load(&error)) {
        printf("Robot: %s; the robot stays idle.\n", error.c_str());
        return nullptr;
    }
    // A slot is taken only when the script needs one, so a keyboard script runs even if none is
    // free.
    if (robot_script.uses_pointer) {
        robot_pointer = robot_host.pointer_allocate(robot_user, robot_buttons, 0, 0, "robot");
        if (robot_pointer == (uint)-1) {
            printf("Robot: no pointer slot is free; the robot stays idle.\n");
            return nullptr;
        }
    }
    printf("Robot: running %zu commands from %s\n", robot_script.commands.size(),
           robot_script_file);
    // Set last, because robot_frame relies on the host functions, the parsed script and the
    // pointer slot all being ready.
    robot_host.callback_set_main(robot_frame);
    return nullptr;
}
