// gamepad.so in a program's working directory with GAMEPAD_EVENT_SOURCE
// naming a recorded session, under a private Xvfb: the event program sees
// the controller's buttons as events of its own user (and a bad record
// skipped with a message), platform_test draws
// its stick as it is held, and the end of the recording takes the axes away
// while the program goes on.
#include <gtest/gtest.h>

#include "e2e_program.h"
#include "gamepad_recording.h"
#include "private_x_server.h"

#include <sstream>
#include <vector>

namespace {

// The program started in a fresh directory with the plug-in and a session.
class GamepadRun : public testing::Test {
protected:
    void Run(E2eProgram &program, const GamepadRecording &session) {
        ASSERT_TRUE(server_.start());
        ASSERT_TRUE(program.copy_in(GAMEPAD_PATH, "gamepad.so"));
        ASSERT_TRUE(program.write_file("session.bin", session.bytes()));
        program.set_env("GAMEPAD_EVENT_SOURCE", "session.bin");
        ASSERT_TRUE(program.start(server_.display()));
        ASSERT_TRUE(program.wait_window()) << program.output();
    }

    PrivateXServer server_;
};

// "<state> <name> user <u>" of the event program's button lines.
std::string button_words(const std::string &output) {
    std::string out;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        unsigned frame = 0, code = 0, user = 0;
        char state[16] = {}, name[64] = {};
        if (std::sscanf(line.c_str(), "%u button %15s \"%63[^\"]\" code %u user %u", &frame, state,
                        name, &code, &user) == 5)
            out += (out.empty() ? "" : ", ") + std::string(state) + " " + name + " user " +
                   std::to_string(user);
    }
    return out;
}

TEST_F(GamepadRun, TheEventProgramSeesTheControllersButtonsAsItsOwnUser) {
    GamepadRecording r;
    r.sync(0);
    r.key(0.2, BTN_SOUTH, 1);
    r.key(0.3, BTN_SOUTH, 0);
    r.key(0.4, BTN_EAST, 1);
    r.add(0.45, EV_ABS, ABS_MAX + 1, 5);  // record 8, skipped
    r.key(0.5, BTN_EAST, 0);
    r.abs(0.6, ABS_HAT0X, -1);
    r.abs(0.7, ABS_HAT0X, 0);
    r.key(0.8, BTN_SELECT, 1);
    r.key(0.8, BTN_START, 1);
    r.key(0.9, BTN_TR, 1);  // held at the end
    r.sync(1.0);
    E2eProgram program(HATCH_EVENTS_PATH, "Hatch Events");
    Run(program, r);
    // The plug-in says it is unplugged in its main callback, before the
    // program's event pass prints that frame's releases.
    ASSERT_TRUE(program.wait_output("was unplugged (end of the recording)")) << program.output();
    ASSERT_TRUE(program.wait_output("release \"Start\"")) << program.output();
    std::string out = program.output();
    EXPECT_NE(out.find("Gamepad: Recorded controller (session.bin) is user 2 with 4 axes."),
              std::string::npos)
        << out;
    EXPECT_EQ(button_words(out),
              "press Face A user 2, release Face A user 2, press Face B user 2, "
              "release Face B user 2, press Left user 2, release Left user 2, "
              "press Select user 2, press Start user 2, press Sholder Right 1 user 2, "
              "release Sholder Right 1 user 2, release Select user 2, release Start user 2");
    EXPECT_NE(out.find("button press \"Face A\" code 65644 user 2 character 4294967295"),
              std::string::npos);
    EXPECT_NE(out.find("Gamepad: session.bin: record 8 is malformed (code out of range: type 3 "
                       "code 64 value 5); skipped."),
              std::string::npos)
        << out;
    EXPECT_TRUE(program.running());  // the controller leaving ends nothing else
}

TEST_F(GamepadRun, PlatformTestDrawsTheHeldStickAndDropsItWithTheController) {
    GamepadRecording r;
    r.sync(0);
    r.stick(0.3, ABS_X, 32767, ABS_Y, 0);  // full right
    r.sync(3.0);
    E2eProgram program(PLATFORM_TEST_PATH, "Hatch Opal Test Application");
    Run(program, r);

    // platform_test draws axis k as a circle of radius 0.1 around
    // (-0.85 + 0.25 k, -0.3) with a white line to the stick's position.
    auto pixel = [&](float x, float y) {
        auto [root_x, root_y] = program.root_of(x, y);
        return std::pair{root_x - program.place().x, root_y - program.place().y};
    };
    auto white_near = [&](const WindowImage &image, float x, float y) {
        auto [px, py] = pixel(x, y);
        return image.count(px - 2, py - 2, px + 3, py + 3, 255, 255, 255) > 0;
    };
    ASSERT_TRUE(program.wait_image([&](const WindowImage &image) {
        return white_near(image, -0.80f, -0.3f) && white_near(image, -0.95f, -0.3f);
    })) << "no stick line to the right of the left stick's circle\n"
        << program.output();
    WindowImage held = program.capture();
    EXPECT_FALSE(white_near(held, -0.85f, -0.25f));       // the line runs along x only
    EXPECT_TRUE(white_near(held, -0.60f, -0.3f - 0.1f));  // the right stick's circle, at rest

    ASSERT_TRUE(program.wait_output("was unplugged (end of the recording)"));
    ASSERT_TRUE(program.wait_image([&](const WindowImage &image) {
        return !white_near(image, -0.80f, -0.3f) && !white_near(image, -0.95f, -0.3f);
    })) << "the freed axes are still drawn";
    EXPECT_TRUE(program.running());
}

}  // namespace
