// The controller model without a host: which kernel axes become which
// platform axes, the values they give (dead zone, y up, range), the button
// changes records cause, which records are refused, and how the reader
// paces a recorded file and reassembles what a FIFO delivers.
#include <gtest/gtest.h>

#include "gamepad_pad.h"
#include "gamepad_recording.h"
#include "gamepad_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Collects the button changes a pad reports as text such as "+8 -8", a sign and the button's
// number for each. Comparing the whole string checks the order of the changes and also that
// nothing else was reported.
struct Presses : GamepadPad::Sink {
    std::string log;
    void button(GamepadButton b, bool down) override {
        log += (log.empty() ? "" : " ") + std::string(down ? "+" : "-") + std::to_string(int(b));
    }
};

// The braces zero the whole record, so its time stamp is 0. The tests that feed a pad directly
// leave it so.
input_event record(uint16_t type, uint16_t code, int32_t value) {
    input_event e{};
    e.type = type;
    e.code = code;
    e.value = value;
    return e;
}

// The listed axes all share one range, and BTN_SOUTH is set too, so a device with axes from here
// passes as a controller. A test that needs a device without that button has to clear it again.
GamepadCapabilities caps_with(std::initializer_list<uint16_t> abs_codes, int32_t lo = -100,
                              int32_t hi = 100) {
    GamepadCapabilities caps;
    caps.has_key[BTN_SOUTH] = true;
    for (uint16_t c : abs_codes) caps.abs[c] = {true, lo, hi, 0};
    return caps;
}

// Writes the axes in index order, a stick with both its kernel codes and a trigger with one. "Left
// Stick 0/1; Left Trigger 2" therefore also says that the stick is axis 0 and the trigger axis 1.
std::string layout(const GamepadPad &pad) {
    std::string out;
    for (unsigned i = 0; i < pad.axis_count(); i++) {
        const GamepadAxis &a = pad.axis(i);
        out += (i ? "; " : "") + std::string(a.name) + " " + std::to_string(a.code_x);
        if (a.kind == GP_AXIS_STICK) out += "/" + std::to_string(a.code_y);
    }
    return out;
}

// ABS_Z and ABS_RZ (codes 2 and 5) change their role with the rest of the device: they are
// triggers when RX and RY form the right stick, and otherwise form it themselves. With hat 2 the
// left trigger is the Y axis (21) and the right one the X axis (20). Hat 0 gives no axis, since it
// is turned into buttons.
TEST(GamepadLayout, SticksComeFirstThenTriggersFromWhateverAxesTheDeviceHas) {
    struct Case {
        const char *what;
        GamepadCapabilities caps;
        const char *expected;
    } cases[] = {
        {"two sticks and Z/RZ triggers", caps_with({ABS_X, ABS_Y, ABS_RX, ABS_RY, ABS_Z, ABS_RZ}),
         "Left Stick 0/1; Right Stick 3/4; Left Trigger 2; Right Trigger 5"},
        {"Z/RZ is the right stick without RX/RY", caps_with({ABS_X, ABS_Y, ABS_Z, ABS_RZ}),
         "Left Stick 0/1; Right Stick 2/5"},
        {"brake and gas triggers", caps_with({ABS_X, ABS_Y, ABS_RX, ABS_RY, ABS_BRAKE, ABS_GAS}),
         "Left Stick 0/1; Right Stick 3/4; Left Trigger 10; Right Trigger 9"},
        {"hat 2 triggers", caps_with({ABS_X, ABS_Y, ABS_HAT2X, ABS_HAT2Y}),
         "Left Stick 0/1; Left Trigger 21; Right Trigger 20"},
        {"one stick and a d-pad", caps_with({ABS_X, ABS_Y, ABS_HAT0X, ABS_HAT0Y}),
         "Left Stick 0/1"},
        {"an axis without range is not used", caps_with({ABS_X, ABS_Y}, 5, 5), ""},
    };
    for (const Case &c : cases) EXPECT_EQ(layout(GamepadPad(c.caps)), c.expected) << c.what;

    // The capabilities assumed for a recording lead to four axes in this order. Later tests rely
    // on that when they read the left trigger as axis 2.
    GamepadCapabilities recorded;
    gamepad_capabilities_recorded(&recorded);
    EXPECT_EQ(layout(GamepadPad(recorded)),
              "Left Stick 0/1; Right Stick 3/4; Left Trigger 2; Right Trigger 5");
}

// Both halves are needed, a button of the gamepad range and axes. Each refused device here lacks
// just one of them.
TEST(GamepadLayout, OnlyDevicesWithGamepadButtonsAndAxesAreControllers) {
    GamepadCapabilities pad = caps_with({ABS_X, ABS_Y});
    EXPECT_TRUE(gamepad_capabilities_are_gamepad(pad));
    GamepadCapabilities joystick = pad;  // a flight stick: trigger button, not gamepad buttons
    joystick.has_key[BTN_SOUTH] = false;
    joystick.has_key[BTN_TRIGGER] = true;
    EXPECT_FALSE(gamepad_capabilities_are_gamepad(joystick));
    GamepadCapabilities keys_only;  // buttons but no axes (a media remote)
    keys_only.has_key[BTN_SOUTH] = true;
    EXPECT_FALSE(gamepad_capabilities_are_gamepad(keys_only));
    GamepadCapabilities thumb = caps_with({ABS_X, ABS_Y});  // the last gamepad button counts
    // BTN_SOUTH came with caps_with and has to go, or the device would pass without BTN_THUMBR
    // being looked at.
    thumb.has_key[BTN_SOUTH] = false;
    thumb.has_key[BTN_THUMBR] = true;
    EXPECT_TRUE(gamepad_capabilities_are_gamepad(thumb));
}

TEST(GamepadValues, SticksHaveADeadZoneReachOneAndPointUp) {
    GamepadCapabilities caps = caps_with({ABS_X, ABS_Y}, -1000, 1000);
    struct Case {
        int32_t x, y;
        float want_x, want_y;
    } cases[] = {
        {0, 0, 0, 0},
        {1000, 0, 1, 0},
        {0, -1000, 0, 1},                     // the kernel's y grows downwards
        {-1000, 1000, -0.70711f, -0.70711f},  // a square gate's corner is cut to the circle
        {140, 0, 0, 0},                       // inside the dead zone
        {0, 575, 0, -0.5f},  // the rest of the travel is stretched: (0.575 - 0.15) / 0.85
        {-5000, 0, -1, 0},   // beyond the range
    };
    Presses sink;
    // Each case gets a new pad, because a pad keeps the last value of every axis and would carry
    // one case into the next.
    for (const Case &c : cases) {
        GamepadPad pad(caps);
        // X and Y arrive as separate records and no SYN_REPORT follows; value() already shows them
        // both. The corner case needs the two together: (-1, 1) has length 1.414, so each part is
        // scaled to 0.7071.
        pad.feed(record(EV_ABS, ABS_X, c.x), sink);
        pad.feed(record(EV_ABS, ABS_Y, c.y), sink);
        float v[2];
        pad.value(0, v);
        EXPECT_NEAR(v[0], c.want_x, 1e-4) << c.x << "," << c.y;
        EXPECT_NEAR(v[1], c.want_y, 1e-4) << c.x << "," << c.y;
    }
    // Moving a stick never counts as a button press.
    EXPECT_EQ(sink.log, "");

    // An off-centre range rests at 0, and a larger flat zone of the device wins.
    GamepadCapabilities byte_stick = caps_with({ABS_X, ABS_Y}, 0, 255);
    // The half range is 127.5, so a flat of 64 is about 0.502 and replaces the usual dead zone of
    // 0.15.
    byte_stick.abs[ABS_X].flat = 64;  // half of the half range
    GamepadPad pad(byte_stick);
    float v[2];
    pad.value(0, v);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[1], 0.0f);
    // 187 lies 59.5 above the centre of 127.5, which is 0.467: outside 0.15 but inside the
    // device's own 0.502, so the stick still reads 0.
    pad.feed(record(EV_ABS, ABS_X, 127 + 60), sink);  // 0.47 of the half range
    pad.value(0, v);
    EXPECT_EQ(v[0], 0.0f);
    pad.feed(record(EV_ABS, ABS_X, 255), sink);
    pad.value(0, v);
    EXPECT_NEAR(v[0], 1.0f, 1e-4);  // y rests half a step off its centre

    // A device may report the whole int32 span.
    GamepadPad wide(caps_with({ABS_X, ABS_Y}, INT32_MIN, INT32_MAX));
    // INT32_MAX - INT32_MIN is 4294967295, which does not fit an int32_t. The range and its centre
    // have to be worked out in a wider type for the stick to rest at 0.
    wide.value(0, v);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[1], 0.0f);
    wide.feed(record(EV_ABS, ABS_Y, INT32_MIN), sink);
    wide.value(0, v);
    EXPECT_FLOAT_EQ(v[1], 1.0f);
}

TEST(GamepadValues, TriggersRunFromZeroToOneAndPressTheLowerShoulders) {
    GamepadCapabilities caps;
    gamepad_capabilities_recorded(&caps);
    GamepadPad pad(caps);
    Presses sink;
    float v[2];
    pad.value(2, v);
    EXPECT_EQ(v[0], 0.0f);  // at rest before any record
    // The steps share one pad and one log, so their order matters and each expected log includes
    // the changes before it. 110 of 255 (0.431) keeps the button down only because 160 (0.627)
    // pressed it; 90 (0.353) lets it go, and 255 can then press it again.
    struct Step {
        int32_t raw;
        float value;
        const char *log;
    } steps[] = {
        {51, 0.2f, ""},        {160, 0.627f, "+8"},  // past 0.6: Sholder Left 2 goes down
        {110, 0.431f, "+8"},                         // between the thresholds it stays down
        {90, 0.353f, "+8 -8"}, {255, 1.0f, "+8 -8 +8"},
    };
    for (const Step &s : steps) {
        pad.feed(record(EV_ABS, ABS_Z, s.raw), sink);
        pad.value(2, v);
        EXPECT_NEAR(v[0], s.value, 1e-3) << s.raw;
        // A trigger has one dimension, yet value() fills the second element too, with 0.
        EXPECT_EQ(v[1], 0.0f);
        EXPECT_EQ(sink.log, s.log) << s.raw;
    }

    // A device with digital lower shoulders reports those itself.
    caps.has_key[BTN_TL2] = true;
    // Once the device has BTN_TL2, the analog travel no longer presses button 8. Otherwise one
    // pull could be reported by both the axis and the key.
    GamepadPad digital(caps);
    Presses quiet;
    digital.feed(record(EV_ABS, ABS_Z, 255), quiet);
    EXPECT_EQ(quiet.log, "");
    digital.feed(record(EV_KEY, BTN_TL2, 1), quiet);
    EXPECT_EQ(quiet.log, "+8");
}

TEST(GamepadButtons, KeysAndTheHatBecomeButtonChanges) {
    GamepadCapabilities caps;
    gamepad_capabilities_recorded(&caps);
    GamepadPad pad(caps);
    Presses sink;
    // The records run through one pad, so each is judged against what is already held. The hat
    // going straight from -1 to 1 must release left before it presses right, giving "+17 -17 +18",
    // although no 0 came between.
    const input_event session[] = {
        record(EV_KEY, BTN_SOUTH, 1),  record(EV_KEY, BTN_SOUTH, 2),  // repeat: no event
        record(EV_KEY, BTN_SOUTH, 1),  record(EV_KEY, BTN_SOUTH, 0),  // no second press
        record(EV_KEY, BTN_EAST, 1),   record(EV_KEY, BTN_X, 1),       record(EV_KEY, BTN_Y, 1),
        record(EV_KEY, BTN_START, 1),  record(EV_KEY, BTN_SELECT, 1),  record(EV_KEY, BTN_TL, 1),
        record(EV_KEY, KEY_A, 1),                                       // not a controller key
        record(EV_ABS, ABS_HAT0X, -1), record(EV_ABS, ABS_HAT0X, 1),    // left, then across
        record(EV_ABS, ABS_HAT0X, 0),  record(EV_ABS, ABS_HAT0Y, -1),   // up
        record(EV_ABS, ABS_HAT0Y, 1),  record(EV_KEY, BTN_DPAD_UP, 1),  // d-pad keys
    };
    for (const input_event &e : session) pad.feed(e, sink);
    std::string want = "+" + std::to_string(GP_FACE_A) + " -" + std::to_string(GP_FACE_A);
    for (GamepadButton b : {GP_FACE_B, GP_FACE_X, GP_FACE_Y, GP_START, GP_SELECT, GP_SHOULDER_L1})
        want += " +" + std::to_string(b);
    want += " +17 -17 +18 -18 +15 -15 +16 +15";  // left, right, up, down, up (by key)
    EXPECT_EQ(sink.log, want);

    Presses released;
    // Releases come in ascending button number, not in the order of pressing, and only for what is
    // still down: Face A, left and right were let go earlier and are missing.
    pad.release_all(released);
    EXPECT_EQ(released.log, "-1 -3 -4 -6 -12 -13 -15 -16");
    EXPECT_FALSE(pad.held(GP_FACE_B));
}

// The kernel sends SYN_DROPPED when its buffer overflowed, so the records up to the next
// SYN_REPORT are incomplete. The pad skips them and asks for a resync only at that report, when
// the device's state can be read afresh.
TEST(GamepadButtons, RecordsAfterADropAreIgnoredUntilTheNextReport) {
    GamepadCapabilities caps;
    gamepad_capabilities_recorded(&caps);
    GamepadPad pad(caps);
    Presses sink;
    pad.feed(record(EV_SYN, SYN_DROPPED, 0), sink);
    pad.feed(record(EV_KEY, BTN_SOUTH, 1), sink);
    EXPECT_FALSE(pad.resync_wanted());
    pad.feed(record(EV_SYN, SYN_REPORT, 0), sink);
    EXPECT_TRUE(pad.resync_wanted());
    // The caller says when the state has been read again. Nothing is read here, so the BTN_SOUTH
    // press stays lost and the log holds only the BTN_EAST press that follows.
    pad.resync_done();
    pad.feed(record(EV_KEY, BTN_EAST, 1), sink);
    EXPECT_EQ(sink.log, "+1");
}

// The limits themselves are valid: ABS_MAX passes and ABS_MAX + 1 does not. Type 0x1f equals
// EV_MAX but is unassigned, so a plain comparison with the highest type would let it and the gap
// at 0x0a through. A negative value is normal for an axis but not for a key, which has only 0, 1
// and 2.
TEST(GamepadRecords, FaultsAreNamed) {
    struct Case {
        input_event e;
        const char *fault;
    } cases[] = {
        {record(EV_KEY, BTN_SOUTH, 1), nullptr},
        {record(EV_ABS, ABS_MAX, -5), nullptr},
        {record(EV_FF_STATUS, 0, 0), nullptr},
        {record(0x1f, 0, 0), "unknown event type"},
        {record(0x0a, 0, 0), "unknown event type"},  // a gap in the types
        {record(EV_ABS, ABS_MAX + 1, 0), "code out of range"},
        {record(EV_SYN, SYN_MAX + 1, 0), "code out of range"},
        {record(EV_KEY, BTN_SOUTH, 3), "bad key value"},
        {record(EV_KEY, BTN_SOUTH, -1), "bad key value"},
    };
    for (const Case &c : cases) {
        const char *got = gamepad_record_fault(c.e);
        EXPECT_STREQ(got ? got : "", c.fault ? c.fault : "") << c.e.type << " " << c.e.code;
    }
    input_event late = record(EV_KEY, BTN_SOUTH, 1);
    // Microseconds run from 0 to 999999, so this is the first value too large. It is set back to 0
    // below so that the negative seconds are the only fault left.
    late.input_event_usec = 1000000;
    EXPECT_STREQ(gamepad_record_fault(late), "bad time stamp");
    late.input_event_usec = 0;
    late.input_event_sec = -1;
    EXPECT_STREQ(gamepad_record_fault(late), "bad time stamp");
}

class GamepadReaderTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/gamepad_reader_XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }
    std::string dir_;
};

TEST_F(GamepadReaderTest, AFileIsPlayedByItsTimeStampsAndMaySayItIsCutShort) {
    GamepadRecording r;
    // key() adds the key record and a SYN_REPORT after it, while add() adds a single record. The
    // four calls therefore make six records.
    r.key(0.0, BTN_SOUTH, 1);
    r.key(0.1, BTN_SOUTH, 0);
    r.add(0.05, EV_KEY, BTN_EAST, 1);  // earlier than the one before: plays at once after it
    r.add(0.2, EV_KEY, 0x300, 1);      // beyond KEY_MAX
    std::string path = dir_ + "/session";
    ASSERT_TRUE(r.write(path, std::string(10, 'x')));

    GamepadReader reader;
    ASSERT_TRUE(reader.open(path.c_str()));
    EXPECT_EQ(reader.kind(), GamepadSourceKind::file);
    input_event e;
    std::string got;
    // Reads all that is due at this time and returns it as text: codes of records, names of
    // faults, and last the reason for stopping. A malformed record does not stop the loop, since
    // the reader goes on to the next one.
    auto play = [&](double now) {
        std::string out;
        for (;;) {
            GamepadRead what = reader.next(&e, now);
            if (what == GamepadRead::wait) return out + "wait";
            if (what == GamepadRead::record) out += std::to_string(e.code) + " ";
            if (what == GamepadRead::malformed) out += std::string(reader.fault()) + " ";
            if (what == GamepadRead::end) return out + "end";
            if (what == GamepadRead::truncated)
                return out + "truncated " + std::to_string(reader.truncated_bytes());
        }
    };
    EXPECT_EQ(play(0.0), "304 0 wait");
    EXPECT_EQ(play(0.099), "wait");
    // The file's order is kept, so the record stamped 0.05 follows the one stamped 0.1. The
    // malformed record is stamped 0.2 but reported already, without waiting for its time. The 10
    // bytes left over replace the plain end.
    EXPECT_EQ(play(0.1005), "304 0 305 code out of range truncated 10");
    // The malformed record is counted, the cut one at the end is not.
    EXPECT_EQ(reader.records_read(), 6u);
}

TEST_F(GamepadReaderTest, AFifoDeliversWhatArrivesWholeAndEndsWhenItsWriterCloses) {
    std::string path = dir_ + "/fifo";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    GamepadReader reader;
    ASSERT_TRUE(reader.open(path.c_str()));  // no writer yet: does not block
    EXPECT_EQ(reader.kind(), GamepadSourceKind::fifo);
    input_event e;
    EXPECT_EQ(reader.next(&e, 0), GamepadRead::end);  // nobody has written

    // Opening a FIFO for writing without blocking fails when nobody has it open for reading.
    // Success shows that the reader kept its end open after reporting the end.
    int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    GamepadRecording r;
    r.key(0, BTN_SOUTH, 1);
    std::string bytes = r.bytes();
    // A record has 24 bytes here, so 6 bytes of the SYN_REPORT come along. The reader must hold
    // them and answer wait, not truncated, for as long as the writer is there; the other 18 bytes
    // then complete the record.
    ASSERT_EQ(write(writer, bytes.data(), 30), 30);  // the first record and a part of the next
    ASSERT_EQ(reader.next(&e, 0), GamepadRead::record);
    EXPECT_EQ(e.code, BTN_SOUTH);
    EXPECT_EQ(reader.next(&e, 0), GamepadRead::wait);
    ASSERT_EQ(write(writer, bytes.data() + 30, bytes.size() - 30), ssize_t(bytes.size() - 30));
    ASSERT_EQ(reader.next(&e, 0), GamepadRead::record);
    EXPECT_EQ(e.type, EV_SYN);
    ASSERT_EQ(write(writer, bytes.data(), 5), 5);
    close(writer);
    EXPECT_EQ(reader.next(&e, 0), GamepadRead::truncated);
    EXPECT_EQ(reader.truncated_bytes(), 5u);

    // The 5 bytes the last writer left must be gone by now. If they were kept, each record of the
    // new writer would be read 5 bytes out of step.
    writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);  // a new writer: records again
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(writer);
    EXPECT_EQ(reader.next(&e, 0), GamepadRead::record);
    EXPECT_EQ(reader.next(&e, 0), GamepadRead::record);
    EXPECT_EQ(reader.next(&e, 0), GamepadRead::end);
}

TEST_F(GamepadReaderTest, WhatIsNoEventSourceIsRefused) {
    GamepadReader reader;
    EXPECT_FALSE(reader.open((dir_ + "/missing").c_str()));
    EXPECT_EQ(errno, ENOENT);
    // A directory can be opened for reading, so the refusal has to come from checking what kind of
    // file it is, with errno set to EINVAL to tell it from a missing path.
    EXPECT_FALSE(reader.open(dir_.c_str()));  // a directory
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(reader.fd(), -1);
}

}  // namespace
