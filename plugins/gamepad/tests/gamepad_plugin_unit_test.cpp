// The built gamepad.so in the working directory of the platform (on its
// in-memory window system), fed recorded sessions through
// GAMEPAD_EVENT_SOURCE: the users it takes, the axes it allocates and sets,
// the button events the program sees in its event pass, unplugging at the
// end of a recording or when a FIFO's writer leaves, and bad records.
#include "fake_evdev.h"
#include "gamepad_recording.h"
#include "plugin_fixture.h"

// Counted in-process: the program exports its malloc, so the plug-in's
// allocations count too.
#include "allocation_count.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint64_t frame_ns = 20000000;  // 50 frames a second

// Records stamped here are played in that frame (1 is the first).
double in_frame(unsigned frame) { return 0.02 * frame - 0.01; }

struct AxisView {
    std::string name;
    uint user, type, dimensions;
    float x, y;
};

class GamepadPlugin : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        Install(GAMEPAD_PLUGIN_PATH, "gamepad.so");
    }
    void TearDown() override {
        unsetenv("GAMEPAD_EVENT_SOURCE");
        unsetenv("GAMEPAD_DEVICE_DIRECTORY");
        PluginTest::TearDown();
    }

    // Starts the platform with the plug-in reading these sources.
    std::string StartWith(const std::string &sources) {
        setenv("GAMEPAD_EVENT_SOURCE", sources.c_str(), 1);
        std::string out = StartAndRead();
        hatch_action_func_set(&GamepadPlugin::Action, this);
        return out;
    }
    // Starts the platform with the plug-in looking for device nodes here.
    std::string StartScanning(const std::string &directory) {
        setenv("GAMEPAD_DEVICE_DIRECTORY", directory.c_str(), 1);
        return StartWith("");
    }
    std::string Path(const char *name) { return (dir_ / name).string(); }

    // Runs frames of 20 ms; returns what the plug-in printed meanwhile.
    std::string Run(unsigned frames) {
        return h_test_stdout_of([&] {
            for (unsigned i = 0; i < frames; i++) {
                h_fake().counter += frame_ns;
                Frame();
                frames_run_++;
            }
        });
    }

    // The program's view: every button event of the event pass, as
    // "<frame>:<+|->:<name>:<user>".
    static void Action(HInputState *input, void *self) {
        if (input->mode != HAM_EVENT) return;
        auto *test = static_cast<GamepadPlugin *>(self);
        for (uint i = 0; i < input->button_event_count; i++) {
            const HButtonEvent &e = input->button_event[i];
            char name[32] = "?";
            hatch_button_get_name(e.user_id, e.button, name, sizeof name);
            test->events_.push_back(std::to_string(test->frames_run_ + 1) + ":" +
                                    (e.state ? "+" : "-") + name + ":" + std::to_string(e.user_id));
            EXPECT_EQ(e.character, uint(-1));
        }
    }

    std::vector<AxisView> Axes() {
        std::vector<AxisView> out;
        for (uint i = 0; i < input()->axis_count; i++) {
            const HAxis &a = input()->axes[i];
            if (a.name[0] != '\0')
                out.push_back({a.name, a.user_id, a.type, a.dimensions, a.axis[0], a.axis[1]});
        }
        return out;
    }
    std::string AxisNames() {
        std::string out;
        for (const AxisView &a : Axes())
            out += (out.empty() ? "" : ", ") + a.name + " u" + std::to_string(a.user) + " t" +
                   std::to_string(a.type) + " d" + std::to_string(a.dimensions);
        return out;
    }
    std::string Events() {
        std::string out;
        for (const std::string &e : events_) out += (out.empty() ? "" : " ") + e;
        events_.clear();
        return out;
    }

    std::vector<std::string> events_;
    unsigned frames_run_ = 0;
};

TEST_F(GamepadPlugin, ARecordedSessionGivesAUserSticksTriggersAndButtonEvents) {
    GamepadRecording r;
    r.sync(0);
    r.stick(in_frame(2), ABS_X, 32767, ABS_Y, -32768);  // right and up: the gate's corner
    r.key(in_frame(3), BTN_SOUTH, 1);
    r.key(in_frame(4), BTN_SOUTH, 0);
    r.key(in_frame(4), BTN_EAST, 1);
    r.add(in_frame(5), EV_ABS, ABS_X, 3000);  // back inside the dead zone
    r.add(in_frame(5), EV_ABS, ABS_Y, 0);
    r.add(in_frame(5), EV_ABS, ABS_RZ, 255);  // right trigger fully in
    r.abs(in_frame(5), ABS_HAT0Y, -1);
    r.key(in_frame(6), BTN_START, 1);
    r.key(in_frame(6), BTN_TL, 1);  // still held when the recording ends
    r.sync(in_frame(8));
    ASSERT_TRUE(r.write(Path("session.bin")));

    std::string start = StartWith(Path("session.bin"));
    EXPECT_NE(start.find("Gamepad: Recorded controller (" + Path("session.bin") +
                         ") is user 2 with 4 axes."),
              std::string::npos)
        << start;
    EXPECT_EQ(input()->user_count, 3u);
    EXPECT_EQ(AxisNames(),
              "Left Stick u2 t1 d2, Right Stick u2 t1 d2, Left Trigger u2 t2 d1, "
              "Right Trigger u2 t2 d1");

    Run(2);
    std::vector<AxisView> axes = Axes();
    ASSERT_EQ(axes.size(), 4u);
    EXPECT_NEAR(axes[0].x, 0.70711f, 1e-4);
    EXPECT_NEAR(axes[0].y, 0.70711f, 1e-4);  // y up
    EXPECT_EQ(axes[1].x, 0.0f);
    EXPECT_EQ(Events(), "");

    Run(4);
    EXPECT_EQ(Events(),
              "3:+Face A:2 4:-Face A:2 4:+Face B:2 5:+Sholder Right 2:2 5:+Up:2 "
              "6:+Start:2 6:+Sholder Left 1:2");
    axes = Axes();
    EXPECT_EQ(axes[0].x, 0.0f);
    EXPECT_EQ(axes[0].y, 0.0f);
    EXPECT_FLOAT_EQ(axes[3].x, 1.0f);

    // The recording's end is the controller leaving: what it held is let go
    // and its axes are freed.
    std::string out = Run(3);
    EXPECT_EQ(Events(), "8:-Face B:2 8:-Sholder Left 1:2 8:-Sholder Right 2:2 8:-Start:2 8:-Up:2");
    EXPECT_NE(out.find("Gamepad: Recorded controller (" + Path("session.bin") +
                       ", user 2) was unplugged (end of the recording)."),
              std::string::npos)
        << out;
    EXPECT_EQ(input()->axis_count, 0u);
    EXPECT_EQ(Run(5), "");
}

// The toolkit's stick rule, word for word: the first slot of the user with
// dimensions other than 1 and type 1, else the first with dimensions other
// than 1. It does not look at names, so it sees freed slots too.
int StickOf(const HInputState *input, uint user) {
    for (int pass = 0; pass < 2; pass++)
        for (uint i = 0; i < input->axis_count; i++) {
            const HAxis &a = input->axes[i];
            if (a.user_id == user && a.dimensions != 1 && (pass == 1 || a.type == 1)) return int(i);
        }
    return -1;
}

TEST_F(GamepadPlugin, FramesWithAControllerAtWorkAllocateNothing) {
    if (!allocation_count_works)
        GTEST_SKIP() << "AddressSanitizer keeps its own allocator: nothing is counted";
    GamepadRecording r;
    r.sync(0);
    for (unsigned f = 1; f <= 60; f++) {  // the stick turning, Face A every other frame
        r.add(in_frame(f), EV_ABS, ABS_X, int32_t(30000 * std::cos(f * 0.2)));
        r.add(in_frame(f), EV_ABS, ABS_Y, int32_t(30000 * std::sin(f * 0.2)));
        r.add(in_frame(f), EV_ABS, ABS_RZ, int32_t(f * 4));
        r.key(in_frame(f), BTN_SOUTH, int32_t(f % 2));
    }
    r.sync(in_frame(70));
    ASSERT_TRUE(r.write(Path("busy.bin")));
    StartWith(Path("busy.bin"));
    h_fake().log_enabled = false;
    hatch_action_func_set(nullptr, nullptr);  // the recording program allocates itself
    Run(5);
    // The frame machinery of the in-memory window system allocates a little
    // itself; the frames after the controller left are the baseline.
    std::vector<float> seen;
    seen.reserve(128);
    auto count_frames = [&] {
        const long before = allocation_count();
        for (int i = 0; i < 50; i++) {
            h_fake().counter += frame_ns;
            Frame();
            seen.push_back(input()->axis_count > 0 ? input()->axes[0].axis[0] : 0.0f);
        }
        return allocation_count() - before;
    };
    long at_work = count_frames();
    EXPECT_NE(seen.front(), seen.back());  // it was at work
    EXPECT_NE(Run(20).find("was unplugged"), std::string::npos);
    long baseline = count_frames();
    EXPECT_EQ(at_work, baseline);
}

TEST_F(GamepadPlugin, EachSourceIsAControllerOfItsOwn) {
    GamepadRecording first, second;
    first.sync(0);
    second.sync(0);
    first.stick(in_frame(1), ABS_X, 32767, ABS_Y, 0);
    first.key(in_frame(1), BTN_SOUTH, 1);
    first.sync(in_frame(3));
    second.stick(in_frame(1), ABS_RX, -32768, ABS_RY, 0);
    second.key(in_frame(2), BTN_SOUTH, 1);
    second.stick(in_frame(2), ABS_X, 0, ABS_Y, -32768);
    second.sync(in_frame(30));
    ASSERT_TRUE(first.write(Path("one.bin")));
    ASSERT_TRUE(second.write(Path("two.bin")));

    StartWith(Path("one.bin") + ":" + Path("two.bin"));
    EXPECT_EQ(input()->user_count, 4u);
    Run(2);
    EXPECT_EQ(Events(), "1:+Face A:2 2:+Face A:3");
    std::vector<AxisView> axes = Axes();
    ASSERT_EQ(axes.size(), 8u);
    EXPECT_EQ(axes[5].name, "Right Stick");
    EXPECT_EQ(axes[5].user, 3u);
    EXPECT_FLOAT_EQ(axes[5].x, -1.0f);
    EXPECT_EQ(axes[1].x, 0.0f);  // the other controller's right stick stays
    // Each user's stick by the rule is its left stick.
    ASSERT_EQ(StickOf(input(), 2), 0);
    ASSERT_EQ(StickOf(input(), 3), 4);
    EXPECT_FLOAT_EQ(input()->axes[0].axis[0], 1.0f);
    EXPECT_FLOAT_EQ(input()->axes[4].axis[1], 1.0f);

    // The first leaves; its slots are freed below the second's, and what the
    // rule still finds there for user 2 is a stick at rest.
    Run(2);
    EXPECT_EQ(Events(), "3:-Face A:2");
    EXPECT_EQ(AxisNames(),
              "Left Stick u3 t1 d2, Right Stick u3 t1 d2, Left Trigger u3 t2 d1, "
              "Right Trigger u3 t2 d1");
    EXPECT_EQ(input()->axis_count, 8u);
    ASSERT_EQ(StickOf(input(), 2), 0);
    EXPECT_EQ(input()->axes[0].axis[0], 0.0f);
    EXPECT_EQ(input()->axes[0].axis[1], 0.0f);
    EXPECT_EQ(StickOf(input(), 3), 4);
}

TEST_F(GamepadPlugin, BadRecordsAreSkippedWithAMessageAndTheRestStillPlays) {
    GamepadRecording r;
    r.sync(0);
    r.key(in_frame(1), BTN_SOUTH, 1);
    r.add(in_frame(1), 0x1f, 0, 0);           // record 4
    r.add(in_frame(1), EV_KEY, BTN_EAST, 7);  // record 5
    r.key(in_frame(2), BTN_SOUTH, 0);
    ASSERT_TRUE(r.write(Path("bad.bin"), std::string(9, '\0')));

    StartWith(Path("bad.bin"));
    std::string out = Run(3);
    EXPECT_EQ(Events(), "1:+Face A:2 2:-Face A:2");
    std::string name = Path("bad.bin");
    EXPECT_NE(out.find("Gamepad: " + name +
                       ": record 4 is malformed (unknown event type: type 31 code 0 value 0); "
                       "skipped."),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Gamepad: " + name +
                       ": record 5 is malformed (bad key value: type 1 code 305 value 7); "
                       "skipped."),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Gamepad: " + name + " ends inside a record (9 of 24 bytes); skipped."),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("was unplugged (end of the recording)"), std::string::npos) << out;
    EXPECT_EQ(input()->axis_count, 0u);
}

TEST_F(GamepadPlugin, AFloodOfBadRecordsIsReportedUpToALimit) {
    GamepadRecording flood;
    for (int i = 0; i < 40; i++) flood.add(0, EV_ABS, 0x7f, 0);
    flood.key(0, BTN_SOUTH, 1);
    ASSERT_TRUE(flood.write(Path("flood.bin")));
    StartWith(Path("flood.bin"));
    std::string out = Run(1);
    EXPECT_EQ(Events(), "1:+Face A:2 1:-Face A:2");
    EXPECT_EQ(h_test_count(out, "is malformed"), 20u) << out;
    EXPECT_EQ(h_test_count(out, "further malformed records are skipped without a message"), 1u);
}

TEST_F(GamepadPlugin, AFifoPlugsInWithItsWriterAndOutWhenItLeavesKeepingTheUser) {
    ASSERT_EQ(mkfifo(Path("pad").c_str(), 0600), 0);
    std::string start = StartWith(Path("pad"));
    EXPECT_EQ(start.find("is user"), std::string::npos) << start;  // nothing written yet
    Run(2);
    EXPECT_EQ(input()->axis_count, 0u);
    EXPECT_EQ(input()->user_count, 2u);

    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        int writer = open(Path("pad").c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(writer, 0);
        GamepadRecording r;
        r.stick(0, ABS_X, -32768, ABS_Y, 32767);  // left and down
        r.key(0, BTN_X, 1);
        std::string bytes = r.bytes();
        ASSERT_EQ(write(writer, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        std::string out = Run(1);
        EXPECT_NE(out.find("is user 2 with 4 axes."), std::string::npos) << out;
        EXPECT_EQ(Events(), std::to_string(frames_run_) + ":+Face X:2");
        std::vector<AxisView> axes = Axes();
        ASSERT_EQ(axes.size(), 4u);
        EXPECT_FLOAT_EQ(axes[0].x, -0.70710677f);
        EXPECT_FLOAT_EQ(axes[0].y, -0.70710677f);

        close(writer);
        out = Run(1);
        EXPECT_NE(out.find("user 2) was unplugged (its writer closed the FIFO)."),
                  std::string::npos)
            << out;
        EXPECT_EQ(Events(), std::to_string(frames_run_) + ":-Face X:2");
        EXPECT_EQ(input()->axis_count, 0u);
        EXPECT_EQ(input()->user_count, 3u);  // plugging back in keeps user 2
    }
}

// Stands in for a controller's node in the device directory: a FIFO that
// plays a Face A press when written.
void gamepad_press_a(const std::string &fifo, int *writer) {
    *writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(*writer, 0);
    GamepadRecording r;
    r.key(0, BTN_SOUTH, 1);
    std::string bytes = r.bytes();
    ASSERT_EQ(write(*writer, bytes.data(), bytes.size()), ssize_t(bytes.size()));
}

TEST_F(GamepadPlugin, ANodeAppearingInTheWatchedDirectoryIsPickedUp) {
    std::filesystem::create_directory(dir_ / "input");
    ASSERT_EQ(mkfifo(Path("input/event3").c_str(), 0600), 0);  // there from the start
    std::string start = StartScanning(Path("input"));
    EXPECT_EQ(start.find("Gamepad:"), std::string::npos) << start;
    Run(1);
    ASSERT_EQ(mkfifo(Path("input/event7").c_str(), 0600), 0);  // plugged in while running
    ASSERT_EQ(mkfifo(Path("input/js0").c_str(), 0600), 0);     // not an event node
    Run(1);
    int writers[3];
    gamepad_press_a(Path("input/event7"), &writers[0]);
    gamepad_press_a(Path("input/event3"), &writers[1]);
    EXPECT_LT(open(Path("input/js0").c_str(), O_WRONLY | O_NONBLOCK), 0);  // nobody reads it
    std::string out = Run(1);
    EXPECT_NE(out.find("(" + Path("input/event3") + ") is user 2"), std::string::npos) << out;
    EXPECT_NE(out.find("(" + Path("input/event7") + ") is user 3"), std::string::npos) << out;
    EXPECT_EQ(Events(), "3:+Face A:2 3:+Face A:3");
    EXPECT_EQ(input()->axis_count, 8u);
    close(writers[0]);
    close(writers[1]);
    Run(1);
    EXPECT_EQ(Events(), "4:-Face A:2 4:-Face A:3");
    EXPECT_EQ(input()->axis_count, 0u);
}

TEST_F(GamepadPlugin, WithoutTheDirectoryItLooksAgainEveryThreeSeconds) {
    StartScanning(Path("later"));
    Run(10);
    std::filesystem::create_directory(dir_ / "later");
    GamepadRecording r;
    r.sync(0);
    r.key(0, BTN_EAST, 1);
    r.sync(10);
    ASSERT_TRUE(r.write(Path("later/event0")));
    EXPECT_EQ(Run(139), "");  // 2.98 s since the start
    EXPECT_NE(Run(2).find("is user 2 with 4 axes"), std::string::npos);
    EXPECT_EQ(Events(), "150:+Face B:2");
    // From then on the directory is watched.
    ASSERT_TRUE(r.write(Path("later/event1")));
    EXPECT_NE(Run(1).find("(" + Path("later/event1") + ") is user 3"), std::string::npos);
}

TEST_F(GamepadPlugin, ADeviceIsQueriedForItsAxesNameAndStateAndReadUntilItGoesAway) {
    FakeEvdev pad;
    for (uint16_t key : {BTN_SOUTH, BTN_EAST, BTN_TL2, BTN_START}) pad.keys[key] = true;
    for (uint16_t code : {ABS_X, ABS_Y, ABS_RX, ABS_RY}) {
        pad.has_abs[code] = true;
        pad.abs[code] = {128, 0, 255, 0, 40, 0};  // value, minimum, maximum, fuzz, flat
    }
    pad.has_abs[ABS_Z] = true;
    pad.abs[ABS_Z] = {0, 0, 1023, 0, 0, 0};
    pad.abs[ABS_X].value = 255;  // pushed right and Face B held as it appears
    pad.held[BTN_EAST] = true;
    ASSERT_TRUE(pad.open());

    std::string start = StartWith(pad.path());
    EXPECT_NE(start.find("Gamepad: Test Pad (" + pad.path() + ") is user 2 with 3 axes."),
              std::string::npos)
        << start;
    EXPECT_EQ(AxisNames(), "Left Stick u2 t1 d2, Right Stick u2 t1 d2, Left Trigger u2 t2 d1");
    Run(1);
    EXPECT_EQ(Events(), "");  // what was held before is no press
    std::vector<AxisView> axes = Axes();
    EXPECT_NEAR(axes[0].x, 1.0f, 0.01f);
    EXPECT_NEAR(axes[0].y, 0.0f, 0.01f);  // 128 is half a step off the centre

    GamepadRecording r;
    r.key(0, BTN_SOUTH, 1);
    r.abs(0, ABS_Z, 1023);  // a trigger of a pad with digital shoulders presses nothing
    r.abs(0, ABS_X, 150);   // 0.18 right: beyond the dead zone, inside the device's flat 0.31
    ASSERT_TRUE(pad.write(r.bytes()));
    Run(1);
    EXPECT_EQ(Events(), "2:+Face A:2");
    axes = Axes();
    EXPECT_EQ(axes[0].x, 0.0f);
    EXPECT_EQ(axes[0].y, 0.0f);
    EXPECT_FLOAT_EQ(axes[2].x, 1.0f);

    // Records were lost: the state is read afresh at the next report.
    pad.held[BTN_SOUTH] = false;
    pad.held[BTN_START] = true;
    pad.abs[ABS_X].value = 128;
    pad.abs[ABS_Y].value = 0;  // up
    GamepadRecording dropped;
    dropped.add(0, EV_SYN, SYN_DROPPED, 0);
    dropped.key(0, BTN_EAST, 0);  // lost with the rest up to the report
    ASSERT_TRUE(pad.write(dropped.bytes()));
    Run(1);
    EXPECT_EQ(Events(), "3:-Face A:2 3:+Start:2");
    EXPECT_NEAR(Axes()[0].y, 1.0f, 1e-4);

    pad.close();
    std::string out = Run(1);
    EXPECT_NE(out.find("Gamepad: Test Pad (" + pad.path() + ", user 2) was unplugged."),
              std::string::npos)
        << out;
    EXPECT_EQ(Events(), "4:-Face B:2 4:-Start:2");
    EXPECT_EQ(input()->axis_count, 0u);
}

TEST_F(GamepadPlugin, AControllerNodeAppearingAmongOtherDevicesIsFound) {
    FakeEvdev pad;
    pad.keys[BTN_SOUTH] = true;
    pad.has_abs[ABS_X] = pad.has_abs[ABS_Y] = true;
    pad.abs[ABS_X] = pad.abs[ABS_Y] = {0, -512, 511, 0, 0, 0};
    ASSERT_TRUE(pad.open());
    std::filesystem::create_directory(dir_ / "input");
    std::filesystem::create_symlink("/dev/null", dir_ / "input/event0");  // answers no query
    std::string start = StartScanning(Path("input"));
    EXPECT_EQ(start.find("Gamepad:"), std::string::npos) << start;  // nothing said of others
    Run(1);
    std::filesystem::create_symlink(pad.path(), dir_ / "input/event1");
    std::string out = Run(1);
    EXPECT_NE(out.find("Gamepad: Test Pad (" + Path("input/event1") + ") is user 2 with 1 axis."),
              std::string::npos)
        << out;
    GamepadRecording r;
    r.stick(0, ABS_X, -512, ABS_Y, 0);
    ASSERT_TRUE(pad.write(r.bytes()));
    Run(1);
    ASSERT_EQ(Axes().size(), 1u);
    EXPECT_NEAR(Axes()[0].x, -1.0f, 1e-4);
}

TEST_F(GamepadPlugin, ASourceThatCannotBeReadIsNamed) {
    std::string out = StartWith(Path("missing.bin") + ":" + dir_.string() + ":/dev/null");
    EXPECT_NE(out.find("Gamepad: cannot open the event source " + Path("missing.bin") +
                       ": No such file or directory."),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Gamepad: cannot open the event source " + dir_.string() +
                       ": not a device, file or FIFO."),
              std::string::npos)
        << out;
    // A character device that answers no evdev query.
    EXPECT_NE(out.find("Gamepad: /dev/null is not a game controller."), std::string::npos) << out;
    Run(2);
    EXPECT_EQ(input()->user_count, 2u);
    EXPECT_EQ(input()->axis_count, 0u);
}

}  // namespace

namespace {
int Count(const std::string &text, const std::string &part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}
}  // namespace

// The session shipped for trying the plug-in without a controller plays to
// its end: the stick moves, Face B and Face A are each tapped four times.
TEST_F(GamepadPlugin, TheShippedSampleSessionPlaysToItsEnd) {
    std::string start = StartWith(GAMEPAD_SAMPLE_SESSION_PATH);
    EXPECT_NE(start.find("is user 2 with 4 axes."), std::string::npos) << start;
    float reach = 0;
    std::string out;
    for (int second = 0; second < 20; second++) {
        out += Run(50);
        for (const AxisView &a : Axes())
            if (a.name == "Left Stick") reach = std::max(reach, std::hypot(a.x, a.y));
    }
    EXPECT_GT(reach, 0.8f);
    const std::string events = Events();
    for (const char *button : {"Face A:2", "Face B:2"}) {
        EXPECT_EQ(Count(events, std::string(":+") + button), 4) << events;
        EXPECT_EQ(Count(events, std::string(":-") + button), 4) << events;
    }
    EXPECT_NE(out.find("was unplugged (end of the recording)."), std::string::npos) << out;
}
