// platform_test as its own process under a private Xvfb, driven with real X
// input (and once by the robot plug-in): what it prints at start, the button
// lines of typed keys, function keys flipping a plug-in's toggles, the tone
// that follows the mouse while the right button is held, the capture plot,
// the four on-screen buttons, and what its frame shows.
#include <gtest/gtest.h>

#include "e2e_process.h"
#include "e2e_program.h"
#include "private_x_server.h"
#include "trickling_owner.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

constexpr const char *kTitle = "Hatch Opal Test Application";

const char *const kCapabilities =
    "Hatch implementation supports 256 pointers\n"
    "Hatch implementation supports fullscreen\n"
    "Hatch implementation supports view position\n"
    "Hatch implementation does not support view rotation\n"
    "Hatch implementation does not support mouse warp\n"
    "Hatch implementation supports Execute\n"
    "Hatch implementation supports Requester\n"
    "Hatch implementation supports Clipboard\n";

// What test_toggles.so publishes while it loads.
const char *const kToggleSettings =
    "0:Test Toggle A - 0\n"
    "1:Test Select - 1\n"
    "2:Test Number - 7\n"
    "3:Test Toggle B - 0\n";

struct Colour {
    uint8_t r, g, b;
};
constexpr Colour kWhite{255, 255, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kYellow{255, 255, 0},
    kCyan{0, 255, 255}, kBlue{0, 0, 255};

struct Box {
    int x0, y0, x1, y1;
};

int count(const WindowImage &image, Box box, Colour c) {
    return image.count(box.x0, box.y0, box.x1, box.y1, c.r, c.g, c.b);
}

// The lines of text that start with prefix, in order.
std::vector<std::string> lines_starting(const std::string &text, const std::string &prefix) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

class PlatformTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.start()); }

    // Copies the plug-ins (built path, file name) in, starts the program and
    // waits for its 800 x 600 window.
    void Start(std::vector<std::pair<const char *, const char *>> plugins = {}) {
        for (auto &[path, name] : plugins) ASSERT_TRUE(program_.copy_in(path, name)) << path;
        ASSERT_TRUE(program_.start(server_.display()));
        ASSERT_TRUE(program_.wait_window(800, 600)) << "no window; output:\n" << program_.output();
    }

    // The window-pixel box around the dot of button b of the mouse pointer
    // when the pointer is at (x, y) in pointer space.
    Box DotBox(float x, float y, int b) const {
        auto [root_x, root_y] = program_.root_of(x + float(b - 1) * 0.05f, y - 0.05f - 1.0f / 30);
        int cx = root_x - program_.place().x, cy = root_y - program_.place().y;
        int r = int(float(program_.place().width) / 2 / 60) + 2;
        return {cx - r, cy - r, cx + r + 1, cy + r + 1};
    }

    bool WaitDot(float x, float y, int b, Colour c) {
        Box box = DotBox(x, y, b);
        return program_.wait_image(
            [&](const WindowImage &image) { return count(image, box, c) > 0; });
    }

    bool WaitDotNot(float x, float y, int b, Colour c) {
        Box box = DotBox(x, y, b);
        return program_.wait_image(
            [&](const WindowImage &image) { return count(image, box, c) == 0; });
    }

    // Moves the mouse to (x, y) and waits until a frame shows it there.
    bool MoveMouse(float x, float y) {
        program_.move_to_pointer(x, y);
        return WaitDot(x, y, 0, kRed);
    }

    // A click of the mouse's first button at (x, y) held for at least one
    // frame: the pointer's first dot turns green, then green is gone again.
    bool Click(float x, float y) {
        if (!MoveMouse(x, y)) return false;
        program_.input("+b1");
        if (!WaitDot(x, y, 0, kGreen)) return false;
        program_.input("-b1");
        return WaitDotNot(x, y, 0, kGreen);
    }

    PrivateXServer server_;
    E2eProgram program_{PLATFORM_TEST_PATH, kTitle};
};

TEST_F(PlatformTest, StartReadsAndSetsTheClipboardThenReportsCapabilitiesAndSettings) {
    ChildProcess owner({"xclip", "-quiet", "-selection", "clipboard", "-i"},
                       "text from another client");
    ASSERT_TRUE(owner.started());
    Display *display = XOpenDisplay(server_.display().c_str());
    ASSERT_NE(display, nullptr);
    Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (XGetSelectionOwner(display, clipboard) == None &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    XCloseDisplay(display);

    Start({{TEST_TOGGLES_PATH, "test_toggles.so"}});
    ASSERT_TRUE(program_.wait_output(kToggleSettings)) << program_.output();
    std::string out = program_.output();

    // The clipboard line has no line end; the renderer's start-up follows it.
    size_t clip =
        out.find("reading out text from another client form the clipboardOPAL: Shader Debug: ");
    size_t capabilities = out.find(kCapabilities);
    size_t settings = out.find(kToggleSettings);
    ASSERT_NE(clip, std::string::npos) << out;
    ASSERT_NE(capabilities, std::string::npos) << out;
    EXPECT_LT(clip, capabilities);
    EXPECT_LT(capabilities, settings);
    EXPECT_EQ(run_command({"xclip", "-o", "-selection", "clipboard"}), "Hey Boy hey girl");
}

TEST_F(PlatformTest, ACutPluginInTheWorkingDirectoryIsSkippedAndTheProgramRuns) {
    // The first 4 KiB of a real plug-in: once the end of the loader's road.
    std::ifstream robot(ROBOT_PATH, std::ios::binary);
    std::string head(4096, '\0');
    ASSERT_TRUE(robot.read(head.data(), std::streamsize(head.size())));
    ASSERT_TRUE(program_.write_file("cut.so", head));
    Start({{TEST_TOGGLES_PATH, "test_toggles.so"}});
    ASSERT_TRUE(program_.wait_output(kToggleSettings)) << program_.output();
    EXPECT_NE(program_.output().find("Loading: cut.so Ambit ERROR: library cut.so not found.\n"
                                     "cut.so failed.\n"),
              std::string::npos)
        << program_.output();
    EXPECT_NE(program_.read_file("my_stderr.txt").find("./cut.so: "), std::string::npos);
    EXPECT_TRUE(program_.running());
}

TEST_F(PlatformTest, AClipboardOwnerThatTricklesDoesNotKeepTheFirstFrameAway) {
    TricklingOwner owner;  // on this test's server: DISPLAY points there
    auto start = std::chrono::steady_clock::now();
    Start();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ASSERT_TRUE(program_.wait_output("reading out (null) form the clipboard")) << program_.output();
    EXPECT_TRUE(program_.wait_image([](const WindowImage &image) {
        return count(image, {0, 0, image.width, image.height}, kWhite) > 0;
    })) << "no frame drawn";
}

TEST_F(PlatformTest, TypedKeysPrintTheirLinesAndFunctionKeysFlipTheToggles) {
    Start({{TEST_TOGGLES_PATH, "test_toggles.so"}});
    struct Step {
        const char *keys;
        const char *wait_for;
    } steps[] = {
        {"+a -a", "Button release A\n"},
        {"+F1 -F1", "Test Toggle A is now 1\n"},
        {"+F2 -F2", "Test Toggle B is now 1\n"},          // the second toggle, past the select
        {"+F3 -F3 +F1 -F1", "Test Toggle A is now 0\n"},  // no third toggle: F3 flips nothing
    };
    for (const Step &step : steps) {
        program_.input(step.keys);
        ASSERT_TRUE(program_.wait_output(step.wait_for)) << step.keys << "\n" << program_.output();
    }
    std::string out = program_.output();
    // The character event of the typed a has code -1 and prints nothing.
    EXPECT_EQ(lines_starting(out, "Button "),
              (std::vector<std::string>{"Button press A", "Button release A", "Button press F1",
                                        "Button release F1", "Button press F2", "Button release F2",
                                        "Button press F3", "Button release F3", "Button press F1",
                                        "Button release F1"}));
    EXPECT_EQ(lines_starting(out, "Test toggles: "),
              (std::vector<std::string>{"Test toggles: Test Toggle A is now 1",
                                        "Test toggles: Test Toggle B is now 1",
                                        "Test toggles: Test Toggle A is now 0"}));
}

struct PlayLine {
    unsigned frame = 0, sound = 0, playing = 0, words[2] = {}, untracked = 9;
    float position[3] = {}, vector[3] = {}, floats[2] = {};
};

TEST_F(PlatformTest, HeldRightButtonPlaysTheToneWhichFollowsTheMouseUntilReleased) {
    Start({{TEST_AUDIO_PATH, "test_audio.so"}});
    // The tone: 32000 samples of sin(i * 2 pi * 200 / 32000) * 32000, truncated.
    ASSERT_TRUE(program_.wait_file("test_audio_log.txt",
                                   "0 create type 1 channels 1 length 32000 rate 44100 name tone "
                                   "samples 0 1256 2510 -> 7000\n"));
    ASSERT_TRUE(
        program_.wait_file("test_audio_log.txt", "first read type 1 channel 2 length 1000\n"));

    // The captured triangle wave is plotted across the middle in white.
    ASSERT_TRUE(MoveMouse(-0.8f, -0.6f));
    Box plot{220, 80, 580, 520};
    EXPECT_GT(count(program_.capture(), plot, kWhite), 300);

    ASSERT_TRUE(MoveMouse(-0.5f, 0.25f));
    program_.input("+b3");
    ASSERT_TRUE(program_.wait_file("test_audio_log.txt", " play sound 7000 "));
    program_.move_to_pointer(0.25f, -0.1f);
    ASSERT_TRUE(program_.wait_file("test_audio_log.txt", "position 0.2500 -0.1000 -0.2000"));
    program_.input("-b3");
    ASSERT_TRUE(program_.wait_file("test_audio_log.txt", " stop playing 500\n"));
    ASSERT_TRUE(program_.wait_animation(300));  // a while, and many frames
    ASSERT_TRUE(program_.wait_frames(10));      // however slow they are

    std::string log = program_.read_file("test_audio_log.txt");
    PlayLine play;
    size_t at = log.find(" play sound ");
    ASSERT_NE(at, std::string::npos);
    size_t line_start = log.rfind('\n', at) + 1;
    ASSERT_EQ(std::sscanf(
                  log.c_str() + line_start,
                  "%u play sound %u position %f %f %f vector %f %f %f floats %f %f words %u %u "
                  "untracked %u -> %u",
                  &play.frame, &play.sound, &play.position[0], &play.position[1], &play.position[2],
                  &play.vector[0], &play.vector[1], &play.vector[2], &play.floats[0],
                  &play.floats[1], &play.words[0], &play.words[1], &play.untracked, &play.playing),
              14);
    EXPECT_EQ(play.sound, 7000u);  // the unit's own handle of the tone
    EXPECT_FLOAT_EQ(play.position[0], -0.5f);
    EXPECT_FLOAT_EQ(play.position[1], 0.25f);
    EXPECT_FLOAT_EQ(play.position[2], -0.2f);
    EXPECT_FLOAT_EQ(play.vector[2], 0.0f);
    EXPECT_FLOAT_EQ(play.floats[0], 1.0f);
    EXPECT_FLOAT_EQ(play.floats[1], 0.8f);
    EXPECT_EQ(play.words[0], 1u);
    EXPECT_EQ(play.words[1], 0u);
    EXPECT_EQ(play.untracked, 0u);
    EXPECT_EQ(play.playing, 500u);

    // A set in every frame from the play on, all for the same playing
    // handle with the same values, and none after the stop.
    std::vector<unsigned> set_frames;
    unsigned stop_frame = 0;
    bool moved = false;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        unsigned frame = 0, playing = 0;
        char rest[160] = {};
        if (std::sscanf(line.c_str(), "%u set playing %u %159[^\n]", &frame, &playing, rest) == 3) {
            EXPECT_EQ(stop_frame, 0u) << "set after the stop: " << line;
            EXPECT_EQ(playing, 500u) << line;
            EXPECT_NE(std::string(rest).find(" floats 1.00 0.80 words 1 0"), std::string::npos)
                << line;
            moved = moved || std::string(rest).find("position 0.2500 -0.1000 -0.2000") == 0;
            set_frames.push_back(frame);
        } else if (std::sscanf(line.c_str(), "%u stop playing %u", &frame, &playing) == 2) {
            EXPECT_EQ(playing, 500u);
            stop_frame = frame;
        }
    }
    EXPECT_TRUE(moved);
    ASSERT_FALSE(set_frames.empty());
    EXPECT_EQ(set_frames.front(), play.frame);
    EXPECT_EQ(set_frames.back() + 1, stop_frame);
    for (size_t i = 1; i < set_frames.size(); i++)
        ASSERT_EQ(set_frames[i], set_frames[i - 1] + 1) << "a frame without a set";
    EXPECT_EQ(log.substr(log.size() - std::string(" stop playing 500\n").size()),
              " stop playing 500\n");
}

TEST_F(PlatformTest, WithoutPluginsTheRightButtonIsSeenButNothingIsPlottedOrListed) {
    Start();
    ASSERT_TRUE(MoveMouse(-0.8f, -0.6f));
    program_.input("+b3");
    ASSERT_TRUE(WaitDot(-0.8f, -0.6f, 1, kGreen)) << "the right button is not seen held";
    EXPECT_EQ(count(program_.capture(), Box{220, 80, 580, 520}, kWhite), 0);
    program_.input("-b3");
    ASSERT_TRUE(WaitDotNot(-0.8f, -0.6f, 1, kGreen));
    EXPECT_TRUE(program_.running());

    std::string out = program_.output();
    EXPECT_NE(out.find("reading out (null) form the clipboard"), std::string::npos) << out;
    EXPECT_NE(out.find(kCapabilities), std::string::npos) << out;
    // The platform's "Post Plugin" placeholder is gone without an image warp.
    std::regex setting_line("^[0-9]+:.* - [0-9]+$");
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        EXPECT_FALSE(std::regex_match(line, setting_line)) << line;
}

TEST_F(PlatformTest, RedAndYellowButtonsStartTheSaveAndOpenRequesters) {
    // A dialog program that records how it was asked and then cancels.
    ASSERT_TRUE(program_.write_file(
        "requester.sh", "#!/bin/sh\necho \"$1\" >> requester_calls.txt\nexit 1\n", true));
    program_.set_env("HATCH_REQUESTER", program_.dir() + "/requester.sh");
    Start();
    ASSERT_TRUE(Click(0.7f, 0.4f));
    ASSERT_TRUE(program_.wait_file("requester_calls.txt", "save\n")) << program_.output();
    ASSERT_TRUE(Click(0.7f, 0.2f));
    ASSERT_TRUE(program_.wait_file("requester_calls.txt", "save\nopen\n")) << program_.output();
    EXPECT_TRUE(program_.running());
}

TEST_F(PlatformTest, CyanAndBlueButtonsSwitchBetweenAWindowAndFullscreen) {
    Start();
    ASSERT_TRUE(Click(0.7f, -0.2f));
    ASSERT_TRUE(program_.wait_window(920, 580)) << program_.output();
    ASSERT_TRUE(Click(0.7f, -0.4f));
    ASSERT_TRUE(program_.wait_window(1280, 1024)) << "not fullscreen at the screen size";
    EXPECT_EQ(program_.place().x, 0);
    EXPECT_EQ(program_.place().y, 0);
    ASSERT_TRUE(Click(0.7f, -0.2f));
    ASSERT_TRUE(program_.wait_window(920, 580));
    // Same mode again: the window stays as it is.
    ::Window window = program_.place().window;
    ASSERT_TRUE(Click(0.7f, -0.2f));
    ASSERT_TRUE(MoveMouse(0, 0));  // frames after the click
    ASSERT_TRUE(program_.wait_window(920, 580));
    EXPECT_EQ(program_.place().window, window);
}

TEST_F(PlatformTest, RobotScreenshotShowsGridFrameButtonsAndPointer) {
    // Nothing moves the cursor: Xvfb starts it at the screen's centre (640,
    // 512), which is pointer (0.6, -0.53) of the window at the origin.
    ASSERT_TRUE(program_.copy_in(ROBOT_PATH, "robot.so"));
    ASSERT_TRUE(program_.write_file("robot_script.txt", "wait 10\nscreenshot shot.png\n"));
    ASSERT_TRUE(program_.start(server_.display()));
    ASSERT_EQ(program_.wait_exit(), 0) << program_.output();
    ASSERT_NE(program_.output().find("Robot: saved shot.png (800x600)"), std::string::npos)
        << program_.output();

    WindowImage shot;
    int channels = 0;
    unsigned char *pixels =
        stbi_load((program_.dir() + "/shot.png").c_str(), &shot.width, &shot.height, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    shot.rgb.assign(pixels, pixels + size_t(shot.width) * size_t(shot.height) * 3);
    stbi_image_free(pixels);
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 600);

    struct Expect {
        const char *what;
        Box box;
        Colour colour;
        int at_least;
    } expectations[] = {
        // Frame at y = +-(0.75 - 0.04): rows 16 and 584.
        {"frame top", {100, 14, 700, 19}, kWhite, 400},
        {"frame bottom", {100, 581, 700, 587}, kWhite, 400},
        // Buttons 0.4 x 0.1 at x 0.7: pixels 600-760 across.
        {"red button", {597, 117, 763, 163}, kRed, 250},
        {"yellow button", {597, 197, 763, 243}, kYellow, 250},
        {"cyan button", {597, 357, 763, 403}, kCyan, 250},
        {"blue button", {597, 437, 763, 483}, kBlue, 250},
        // Pointer circle of radius 0.05 (20 pixels) around the cursor.
        {"pointer circle", {617, 489, 663, 535}, kWhite, 60},
        // Grid: the centre cube (5/11 grey) and the cube at (-5, -3, -5),
        // colour (0, 2/11, 0), seen 6 units away at (-5/6, -1/2).
        {"centre cube", {340, 240, 460, 360}, {116, 116, 116}, 100},
        {"far cube", {45, 480, 90, 520}, {0, 46, 0}, 10},
    };
    for (const Expect &e : expectations)
        EXPECT_GE(count(shot, e.box, e.colour), e.at_least) << e.what;
    // The circle is an outline, and nothing is plotted without an audio unit.
    EXPECT_EQ(count(shot, {635, 507, 646, 518}, kWhite), 0);
    EXPECT_EQ(count(shot, {220, 80, 580, 520}, kWhite), 0);
}

}  // namespace
