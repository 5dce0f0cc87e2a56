// The event program under a private Xvfb, driven with real X input: what a
// user types, scrolls and points at arrives as the platform's button events
// and pointer positions, and closing the window ends the program normally.
#include <gtest/gtest.h>

#include "e2e_process.h"
#include "event_program.h"
#include "private_x_server.h"

#include <cmath>
#include <sstream>
#include <vector>

namespace {

struct ButtonLine {
    unsigned frame;
    std::string word;  // "press:A:65"
};

// The button lines of the program's output, as "press:<name>:<code>".
std::vector<ButtonLine> button_lines(const std::string &output) {
    std::vector<ButtonLine> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        unsigned frame = 0, code = 0;
        char state[16] = {}, name[64] = {};
        if (std::sscanf(line.c_str(), "%u button %15s \"%63[^\"]\" code %u", &frame, state, name,
                        &code) == 4)
            lines.push_back({frame, std::string(state) + ":" + name + ":" + std::to_string(code)});
    }
    return lines;
}

std::string words(const std::vector<ButtonLine> &lines) {
    std::string out;
    for (const ButtonLine &l : lines) out += (out.empty() ? "" : " ") + l.word;
    return out;
}

class HatchEvents : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start());
        ASSERT_TRUE(program_.start(server_.display()));
        ASSERT_TRUE(program_.wait_window()) << "no window; output:\n" << program_.output();
    }

    PrivateXServer server_;
    EventProgram program_;
};

TEST_F(HatchEvents, TypedKeysArriveWithTheirCodesAndShortcuts) {
    // One step at a time: a frame keeps at most 16 events.
    const char *steps[][2] = {
        {"+a -a", "release \"A\""},
        {"+Control_L +z -z -Control_L", "release \"Control\""},
        {"+BackSpace -BackSpace +Return -Return", "release \"Return\""},
        {"+F1 -F1 +Delete -Delete", "release \"Delete\""},
    };
    for (auto &step : steps) {
        program_.input(step[0]);
        ASSERT_TRUE(program_.wait_output(step[1])) << step[0] << "\n" << program_.output();
    }
    std::string output = program_.output();
    EXPECT_EQ(words(button_lines(output)),
              "press:A:65 release:A:65 "
              "press:Control:17 press:Undo:65654 press:Z:90 release:Z:90 release:Control:17 "
              "press:Back:8 release:Back:8 press:Return:13 release:Return:13 "
              "press:F1:112 release:F1:112 press:Delete:46 release:Delete:46");
    // Characters: a, Ctrl+Z, Backspace, Return; none for F1 and Delete.
    std::string characters;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        unsigned frame = 0, code = 0;
        if (std::sscanf(line.c_str(), "%u char %u", &frame, &code) == 2)
            characters += std::to_string(code) + " ";
    }
    EXPECT_EQ(characters, "97 26 8 13 ");
}

TEST_F(HatchEvents, WheelStepIsAPressInOneFrameAndAReleaseInTheNext) {
    // A step forward (button 4) is a positive wheel delta, which the platform
    // reports as "Scroll down"; a step back as "Scroll up".
    program_.input("+b4 -b4");
    ASSERT_TRUE(program_.wait_output("release \"Scroll down\""));
    program_.input("+b5 -b5");
    ASSERT_TRUE(program_.wait_output("release \"Scroll up\""));
    std::vector<ButtonLine> lines = button_lines(program_.output());
    ASSERT_EQ(words(lines),
              "press:Scroll down:65669 release:Scroll down:65669 "
              "press:Scroll up:65668 release:Scroll up:65668");
    EXPECT_EQ(lines[1].frame, lines[0].frame + 1);
    EXPECT_EQ(lines[3].frame, lines[2].frame + 1);
}

TEST_F(HatchEvents, PointerSitsExactlyUnderTheCursor) {
    // 800 x 600 client area at the screen's origin: centre (400, 300), and
    // pointer space is (cursor - centre) / 800 * 2 with y upwards.
    struct Case {
        int x, y;
    } cases[] = {{600, 150}, {100, 500}, {401, 299}};
    for (const Case &c : cases) {
        program_.move_to(c.x, c.y);
        float want_x = float(c.x - 400) / 800.0f * 2.0f;
        float want_y = float(c.y - 300) / 800.0f * -2.0f;
        char expected[64];
        std::snprintf(expected, sizeof expected, "x %.5f y %.5f", want_x, want_y);
        ASSERT_TRUE(program_.wait_output(expected)) << "no pointer line near " << expected;
        std::string output = program_.output();
        std::istringstream in(output.substr(output.rfind("pointer 0")));
        std::string pointer, slot, name, x_word, y_word;
        float x = 0, y = 0;
        in >> pointer >> slot >> name >> x_word >> x >> y_word >> y;
        float one_pixel = 2.0f / 800.0f;
        EXPECT_NEAR(x, want_x, one_pixel) << c.x << "," << c.y;
        EXPECT_NEAR(y, want_y, one_pixel) << c.x << "," << c.y;
    }
}

// What the end-to-end tests rely on to hold a press "until a frame has seen
// it": when input_seen returns, a frame has handled the input (its lines are
// written after its swap, so one frame more for them).
TEST_F(HatchEvents, InputHeldForTheFramesItWaitsForHasBeenHandled) {
    for (int step = 0; step < 20; step++) {
        const bool down = step % 2 == 0;
        ASSERT_TRUE(program_.input_seen(down ? "+b1" : "-b1"));
        ASSERT_TRUE(program_.wait_frames(1));
        const std::string output = program_.output();
        const size_t line = output.rfind("pointer 0 "), buttons = output.find(" buttons ", line);
        ASSERT_NE(buttons, std::string::npos) << output;
        EXPECT_EQ(output[buttons + 9], down ? '1' : '0') << "step " << step << "\n" << output;
    }
}

TEST(HatchEventsClose, ClosingTheWindowEndsTheProgramNormally) {
    PrivateXServer server;
    ASSERT_TRUE(server.start());
    for (std::string how : {"delete-window", "alt-f4"}) {
        SCOPED_TRACE(how);
        EventProgram program;
        ASSERT_TRUE(program.start(server.display()));
        ASSERT_TRUE(program.wait_window());
        if (how == "alt-f4")
            program.input("+Alt_L +F4 -F4 -Alt_L");
        else
            program.send_delete_window();
        EXPECT_EQ(program.wait_exit(), 0);
        EXPECT_TRUE(program.file_exists("my_stdout.txt"));
        EXPECT_TRUE(program.file_exists("my_stderr.txt"));
        EXPECT_NE(program.output().find("window closed after"), std::string::npos);
    }
}

// A failure, said in the diagnostics file and where the user started it.
TEST(HatchEventsWithoutDisplay, SaysSoOnItsStandardErrorAndExitsWithAFailureStatus) {
    EventProgram program;
    // Its standard error as a terminal would show it; standard output away.
    ChildProcess run({"sh", "-c",
                      "cd \"$1\" && exec env -u DISPLAY -u WAYLAND_DISPLAY \"$2\" 2>&1 >/dev/null",
                      "sh", program.dir(), HATCH_EVENTS_PATH});
    ASSERT_TRUE(run.started());
    int code = -1;
    std::string terminal = run.output_to_end(&code, 60000);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(
        terminal,
        "HATCH Error: Cannot connect to the display.\n"
        "No Wayland compositor: WAYLAND_DISPLAY is not set. No X server: DISPLAY is not set.\n"
        "HATCH Error: Failed to create OpenGL Context\n");
    EXPECT_NE(program.output().find("HATCH Error: Failed to create OpenGL Context"),
              std::string::npos)
        << program.output();
}

}  // namespace
