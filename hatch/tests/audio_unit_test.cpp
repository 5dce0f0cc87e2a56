/*
 * Checks how the audio layer spreads calls over plug-in units, using fake units that write each
 * callback into a shared log. The stubs are templates over a unit number, which gives every fake
 * unit its own log prefix, handle range and canned answers. A test builds its units first, then
 * makes sounds or streams, and compares the log with the expected calls in order. The layer's
 * state and the log are global, so the fixture resets them around each test.
 */
#include "h_internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Every unit callback appends "<unit>:<call> <values>" here.
std::vector<std::string> g_calls;
// Per unit: what is-playing answers and what buffer-left returns.
bool g_playing_answer[3];
// Set by a test before it calls hatch_audio_stream_buffer_left.
uint g_buffer_left[3];
// The address that the latest read callback was given, kept so that a test can compare it with its
// own buffer.
void *g_read_buffer;

void log(int unit, const std::string &text) {
    g_calls.push_back(std::to_string(unit) + ":" + text);
}

std::string u(uint value) { return std::to_string(value); }

// Unit U hands out handles U * 100 + n.
uint g_handles_made[3];
// One counter per unit serves sounds, plays and streams alike, so no two handles of a unit are
// equal within its first 100. Unit 2 gives 200 for its first sound and 201 for the play that
// follows. Unit 0 starts at 0, so 0 is a real handle here.
template <int U>
uint next_handle() {
    return U * 100 + g_handles_made[U]++;
}

template <int U>
uint sound_create(uint type, uint channels, uint length, uint rate, void *, const char *name) {
    log(U, "create " + u(type) + " " + u(channels) + " " + u(length) + " " + u(rate) + " " + name);
    return next_handle<U>();
}
// Logs one element of each vector, position[2] and vector[0], which is enough to show that both
// pointers arrive in the right order. std::to_string prints six decimals, hence "-0.200000" in the
// expected logs.
template <int U>
uint sound_play(uint sound, float *position, float *vector, float a, float b, uint c, uint d,
                boolean untracked) {
    log(U, "play " + u(sound) + " " + std::to_string(position[2]) + " " +
               std::to_string(vector[0]) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
               u(c) + " " + u(d) + " " + u(untracked));
    return next_handle<U>();
}
template <int U>
boolean sound_is_playing(uint playing) {
    log(U, "is_playing " + u(playing));
    return g_playing_answer[U];
}
// Only the handle, the first float and the first uint after the floats are logged; a change to the
// other arguments would not show in the expected calls.
template <int U>
void sound_set(uint playing, float *, float *, float a, float, uint c, uint) {
    log(U, "set " + u(playing) + " " + std::to_string(a) + " " + u(c));
}
template <int U>
void sound_stop(uint playing) {
    log(U, "stop " + u(playing));
}
template <int U>
uint stream_create(uint a, uint b, uint c, float d, uint e) {
    log(U,
        "stream_create " + u(a) + " " + u(b) + " " + u(c) + " " + std::to_string(d) + " " + u(e));
    return next_handle<U>();
}
template <int U>
void stream_destroy(uint stream) {
    log(U, "stream_destroy " + u(stream));
}
template <int U>
void stream_feed(uint stream, uint a, uint b, uint c, uint d) {
    log(U, "feed " + u(stream) + " " + u(a) + " " + u(b) + " " + u(c) + " " + u(d));
}
template <int U>
uint stream_buffer_left(uint stream) {
    log(U, "left " + u(stream));
    return g_buffer_left[U];
}
template <int U>
void stream_set(uint stream, uint a, uint b, float c, uint d) {
    log(U,
        "stream_set " + u(stream) + " " + u(a) + " " + u(b) + " " + std::to_string(c) + " " + u(d));
}
template <int U>
void listener(uint a, uint b, uint c, uint d, float e, float f) {
    log(U, "listener " + u(a) + " " + u(b) + " " + u(c) + " " + u(d) + " " + std::to_string(e) +
               " " + std::to_string(f));
}
// Writes nothing to the buffer, so tests may ask for more samples than their buffer holds. The
// result 40 + U tells which unit answered.
template <int U>
uint read(void *buffer, uint type, uint channel, uint length) {
    log(U, "read " + u(type) + " " + u(channel) + " " + u(length));
    g_read_buffer = buffer;
    return 40 + U;
}

// A unit with every callback (capture only when channels is not 0).
template <int U>
uint full_unit(uint channels = 0) {
    // The id has to come first, since each setter looks up its unit by it. The sound-destroy
    // callback is left unset.
    uint id = hatch_plugin_audio_unit_create();
    hatch_plugin_callback_set_audio_sound_create(id, sound_create<U>);
    hatch_plugin_callback_set_audio_sound_play(id, sound_play<U>);
    hatch_plugin_callback_set_audio_sound_is_playing(id, sound_is_playing<U>);
    hatch_plugin_callback_set_audio_sound_set(id, sound_set<U>);
    hatch_plugin_callback_set_audio_sound_stop(id, sound_stop<U>);
    hatch_plugin_callback_set_audio_stream_create(id, stream_create<U>);
    hatch_plugin_callback_set_audio_stream_destroy(id, stream_destroy<U>);
    hatch_plugin_callback_set_audio_stream_feed(id, stream_feed<U>);
    hatch_plugin_callback_set_audio_stream_buffer_left(id, stream_buffer_left<U>);
    hatch_plugin_callback_set_audio_stream_set(id, stream_set<U>);
    hatch_plugin_callback_set_audio_listener(id, listener<U>);
    if (channels != 0) {
        // Three values per channel, all the same filler; no test here reads them back.
        std::vector<uint> descriptions(channels * 3, 7);
        hatch_plugin_callback_set_audio_read(id, read<U>, channels, descriptions.data());
    }
    return id;
}

class Audio : public testing::Test {
protected:
    // g_read_buffer is not cleared here; the test that looks at it sets it to null itself.
    void SetUp() override {
        h_audio_reset();
        g_calls.clear();
        for (int i = 0; i < 3; i++)
            g_playing_answer[i] = false, g_buffer_left[i] = 0, g_handles_made[i] = 0;
    }
    void TearDown() override { h_audio_reset(); }

    // Fixed arguments, so each logged play ends in "-0.200000 0.125000 1.000000 0.800000 1 0" plus
    // the untracked flag.
    uint play(uint sound, boolean untracked = FALSE) {
        return hatch_audio_sound_play(sound, position_, velocity_, 1.0f, 0.8f, 1, 0, untracked);
    }
    float position_[3] = {0.5f, 0.25f, -0.2f};
    float velocity_[3] = {0.125f, 0, 0};
};

using Calls = std::vector<std::string>;

}  // namespace

// Ids are still handed out when no unit exists, so a program can run without any audio plug-in.
TEST_F(Audio, WithoutUnitsEveryCallSucceedsSilently) {
    short samples[4] = {};
    EXPECT_EQ(hatch_audio_sound_create(1, 1, 4, 44100, samples, "tone"), 0u);
    EXPECT_EQ(hatch_audio_sound_create(1, 1, 4, 44100, samples, "tone"), 1u);
    EXPECT_EQ(hatch_audio_sound_create(1, 1, 4, 44100, samples, "tone"), 2u);
    EXPECT_EQ(play(0), 0u);
    EXPECT_FALSE(hatch_audio_sound_is_playing(0));
    uint stream = hatch_audio_stream_create(1, 2, 3, 4.0f, 5);
    EXPECT_EQ(stream, 0u);
    // The answer is the smallest value over the units; with none to lower it, the largest uint
    // comes back.
    EXPECT_EQ(hatch_audio_stream_buffer_left(stream), 4294967295u);
    EXPECT_EQ(hatch_audio_read_units(), 0u);
    EXPECT_EQ(hatch_audio_read_channels_availables(0), 0u);
    EXPECT_EQ(hatch_audio_read(0, samples, 1, 0, 4), 0u);
}

// The lowest free row is taken: after row 0 is stopped the next play gets 0 again, and the one
// after gets 2 because 1 is still in use. The loop then runs on from 3 to 42.
TEST_F(Audio, PlayingIdsAreReusedAfterStop) {
    uint sound = hatch_audio_sound_create(1, 1, 0, 44100, nullptr, "tone");
    EXPECT_EQ(play(sound), 0u);
    EXPECT_EQ(play(sound), 1u);
    hatch_audio_sound_stop(0);
    EXPECT_EQ(play(sound), 0u);
    EXPECT_EQ(play(sound), 2u);
    for (uint i = 0; i < 40; i++)  // grows past the first block of rows
        EXPECT_EQ(play(sound), 3 + i);
}

// The program's getter and the plug-in's getter must agree, and a reset brings the default back.
// 0.5 and 0.25 are exact in binary, so comparing floats with EXPECT_EQ is sound here.
TEST_F(Audio, MasterVolumeIsHalfUntilSet) {
    EXPECT_EQ(hatch_audio_master_volume_get(), 0.5f);
    EXPECT_EQ(hatch_plugin_audio_master_volume_get(), 0.5f);
    hatch_audio_master_volume_set(0.25f);
    EXPECT_EQ(hatch_audio_master_volume_get(), 0.25f);
    EXPECT_EQ(hatch_plugin_audio_master_volume_get(), 0.25f);
    h_audio_reset();
    EXPECT_EQ(hatch_audio_master_volume_get(), 0.5f);
}

// The first two ids are written as plain numbers, so a change of HATCH_AUDIO_UNIT_BASE fails the
// test instead of moving along with it.
TEST_F(Audio, UnitIdsCountFromTheBase) {
    EXPECT_EQ(hatch_plugin_audio_unit_create(), 11382600u);
    EXPECT_EQ(hatch_plugin_audio_unit_create(), 11382601u);
    for (uint i = 2; i < 20; i++)
        EXPECT_EQ(hatch_plugin_audio_unit_create(), HATCH_AUDIO_UNIT_BASE + i);
}

TEST_F(Audio, SetterWithAnIllegalUnitIdPrintsItsMessageAndStoresNothing) {
    // message_name is the name as printed, which is not always the function's name: the is-playing
    // setter prints "hatch_plugin_callback_set_is_playing_set". The lambdas capture nothing, so
    // they convert to plain function pointers.
    struct Setter {
        void (*set)(uint unit);
        const char *message_name;
    };
    const Setter setters[] = {
        {[](uint id) { hatch_plugin_callback_set_audio_sound_create(id, sound_create<0>); },
         "hatch_plugin_callback_set_audio_sound_create"},
        {[](uint id) { hatch_plugin_callback_set_audio_sound_destroy(id, sound_stop<0>); },
         "hatch_plugin_callback_set_audio_sound_destroy"},
        {[](uint id) { hatch_plugin_callback_set_audio_sound_play(id, sound_play<0>); },
         "hatch_plugin_callback_set_audio_sound_play"},
        {[](uint id) { hatch_plugin_callback_set_audio_sound_is_playing(id, sound_is_playing<0>); },
         "hatch_plugin_callback_set_is_playing_set"},
        {[](uint id) { hatch_plugin_callback_set_audio_sound_set(id, sound_set<0>); },
         "hatch_plugin_callback_set_audio_sound_set"},
        {[](uint id) { hatch_plugin_callback_set_audio_sound_stop(id, sound_stop<0>); },
         "hatch_plugin_callback_set_audio_sound_stop"},
        {[](uint id) { hatch_plugin_callback_set_audio_stream_create(id, stream_create<0>); },
         "hatch_plugin_callback_set_audio_stream_create"},
        {[](uint id) { hatch_plugin_callback_set_audio_stream_destroy(id, stream_destroy<0>); },
         "hatch_plugin_callback_set_audio_stream_destroy"},
        {[](uint id) { hatch_plugin_callback_set_audio_stream_feed(id, stream_feed<0>); },
         "hatch_plugin_callback_set_audio_stream_feed"},
        {[](uint id) {
             hatch_plugin_callback_set_audio_stream_buffer_left(id, stream_buffer_left<0>);
         },
         "hatch_plugin_callback_set_audio_stream_buffer_left"},
        {[](uint id) { hatch_plugin_callback_set_audio_stream_set(id, stream_set<0>); },
         "hatch_plugin_callback_set_audio_stream_set"},
        {[](uint id) { hatch_plugin_callback_set_audio_listener(id, listener<0>); },
         "hatch_plugin_callback_set_audio_listener"},
        {[](uint id) { hatch_plugin_callback_set_audio_read(id, read<0>, 2, nullptr); },
         "hatch_plugin_callback_set_audio_read"},
    };
    for (const Setter &setter : setters) {
        SCOPED_TRACE(setter.message_name);
        // Removes the unit made in the round before, so that the base id is illegal again at the
        // start of each round.
        h_audio_reset();
        const std::string message = std::string("Hatch Error: ") + setter.message_name +
                                    " set with an illegal audio unit id\n";
        CaptureStdout();
        setter.set(HATCH_AUDIO_UNIT_BASE);  // no unit exists yet
        EXPECT_EQ(GetCapturedStdout(), message);
        uint unit = hatch_plugin_audio_unit_create();
        CaptureStdout();
        // One id past the last unit, one below the base and one legal id: two messages are
        // expected, and the legal call must print nothing.
        setter.set(unit + 1);
        setter.set(0);
        setter.set(unit);
        EXPECT_EQ(GetCapturedStdout(), message + message);
    }
    // Only the legal registrations took effect: the last unit captures, nothing else of it ran.
    EXPECT_EQ(hatch_audio_read_units(), 1u);
}

// Set and stop must pass each unit the handle from its own play, not from its create: unit 0 made
// sound 0 and play 1, unit 2 made sound 200 and play 201. Units are called in the order of their
// creation.
TEST_F(Audio, CallsFanOutToEveryUnitWithItsOwnHandles) {
    full_unit<0>();
    hatch_plugin_audio_unit_create();  // a unit without callbacks is skipped
    full_unit<2>();
    short samples[2] = {};
    uint sound = hatch_audio_sound_create(1, 1, 2, 44100, samples, "tone");
    uint playing = play(sound);
    hatch_audio_sound_set(playing, position_, velocity_, 0.5f, 0.8f, 3, 0);
    hatch_audio_sound_stop(playing);
    EXPECT_EQ(g_calls,
              (Calls{"0:create 1 1 2 44100 tone", "2:create 1 1 2 44100 tone",
                     "0:play 0 -0.200000 0.125000 1.000000 0.800000 1 0 0",
                     "2:play 200 -0.200000 0.125000 1.000000 0.800000 1 0 0", "0:set 1 0.500000 3",
                     "2:set 201 0.500000 3", "0:stop 1", "2:stop 201"}));
}

// The log shows where the asking stops. With two noes both units are asked, with a yes from unit 1
// both again, and with a yes from unit 0 only that one: 2 + 2 + 1 = 5 calls.
TEST_F(Audio, IsPlayingAsksUnitsInOrderUntilOneSaysYes) {
    full_unit<0>();
    full_unit<1>();
    uint playing = play(hatch_audio_sound_create(1, 1, 0, 44100, nullptr, "tone"));
    g_calls.clear();
    EXPECT_FALSE(hatch_audio_sound_is_playing(playing));
    g_playing_answer[1] = true;
    EXPECT_TRUE(hatch_audio_sound_is_playing(playing));
    g_playing_answer[0] = true;
    EXPECT_TRUE(hatch_audio_sound_is_playing(playing));
    EXPECT_EQ(g_calls, (Calls{"0:is_playing 1", "1:is_playing 101", "0:is_playing 1",
                              "1:is_playing 101", "0:is_playing 1"}));
}

// The play still reaches the unit, with the flag logged as 1 at the end. Set, stop and is-playing
// with uint(-1) must leave no line in the log.
TEST_F(Audio, UntrackedPlayReturnsNoIdAndCannotBeReached) {
    full_unit<0>();
    uint sound = hatch_audio_sound_create(1, 1, 0, 44100, nullptr, "tone");
    EXPECT_EQ(play(sound, TRUE), uint(-1));
    hatch_audio_sound_set(uint(-1), position_, velocity_, 1, 1, 0, 0);
    hatch_audio_sound_stop(uint(-1));
    EXPECT_FALSE(hatch_audio_sound_is_playing(uint(-1)));
    EXPECT_EQ(play(sound), 0u);  // the untracked play took no row
    EXPECT_EQ(g_calls, (Calls{"0:create 1 1 0 44100 tone",
                              "0:play 0 -0.200000 0.125000 1.000000 0.800000 1 0 1",
                              "0:play 0 -0.200000 0.125000 1.000000 0.800000 1 0 0"}));
}

TEST_F(Audio, StreamsKeepHandlesAndReportTheSmallestBufferLeft) {
    full_unit<0>();
    // Has a destroy callback but no create callback. It is still called on destroy, with the
    // handle 0 that its entry holds, which explains "1:stream_destroy 0" in the log.
    uint plain = hatch_plugin_audio_unit_create();
    hatch_plugin_callback_set_audio_stream_destroy(plain,
                                                   stream_destroy<1>);  // handle 0: it made none
    full_unit<2>();
    uint stream = hatch_audio_stream_create(1, 2, 3, 0.5f, 4);
    EXPECT_EQ(stream, 0u);
    hatch_audio_stream_feed(stream, 5, 6, 7, 8);
    hatch_audio_stream_set(stream, 9, 10, 0.25f, 11);
    // The smaller of 300 and 200 wins. The plain unit has no buffer-left callback and must not
    // pull the result down to 0.
    g_buffer_left[0] = 300, g_buffer_left[2] = 200;
    EXPECT_EQ(hatch_audio_stream_buffer_left(stream), 200u);
    hatch_audio_stream_destroy(stream);
    EXPECT_EQ(hatch_audio_stream_create(1, 2, 3, 0.5f, 4), 0u);  // the row is free again
    EXPECT_EQ(g_calls,
              (Calls{"0:stream_create 1 2 3 0.500000 4", "2:stream_create 1 2 3 0.500000 4",
                     "0:feed 0 5 6 7 8", "2:feed 200 5 6 7 8", "0:stream_set 0 9 10 0.250000 11",
                     "2:stream_set 200 9 10 0.250000 11", "0:left 0", "2:left 200",
                     "0:stream_destroy 0", "1:stream_destroy 0", "2:stream_destroy 200",
                     "0:stream_create 1 2 3 0.500000 4", "2:stream_create 1 2 3 0.500000 4"}));
}

// The listener has no handle, so no sound or stream needs to exist before the call.
TEST_F(Audio, ListenerReachesEveryUnitWithTheCallback) {
    full_unit<0>();
    hatch_plugin_audio_unit_create();
    full_unit<2>();
    hatch_audio_listener(1, 2, 3, 4, 0.5f, 0.75f);
    EXPECT_EQ(g_calls, (Calls{"0:listener 1 2 3 4 0.500000 0.750000",
                              "2:listener 1 2 3 4 0.500000 0.750000"}));
}

// The index of hatch_audio_read counts capture units only: B is the second unit created but has
// index 0, and 41 shows that its stub answered. Index 1 gives 0 without calling a unit, so the log
// holds a single read.
TEST_F(Audio, CaptureUnitsAreNumberedAmongUnitsWithChannels) {
    full_unit<0>();   // A: no capture
    full_unit<1>(2);  // B: two channels
    EXPECT_EQ(hatch_audio_read_units(), 1u);
    EXPECT_EQ(hatch_audio_read_channels_availables(0), 2u);
    EXPECT_EQ(hatch_audio_read_channels_availables(1), 0u);
    unsigned char buffer[64];
    EXPECT_EQ(hatch_audio_read(0, buffer, 1, 0, 100), 41u);
    EXPECT_EQ(hatch_audio_read(1, buffer, 1, 0, 100), 0u);
    EXPECT_EQ(g_calls, (Calls{"1:read 1 0 100"}));
}

// The unit must receive the buffer moved on by channel times sample size. The cases fix the sizes
// at 1, 2, 4 and 4 bytes for types 0 to 3: channel 3 of type 1 starts at byte 6, channel 1 of type
// 3 at byte 4.
TEST_F(Audio, ReadAddressesTheChannelsFirstSample) {
    full_unit<0>(4);
    struct Case {
        uint type, channel;
        long offset;
    };
    for (Case c : {Case{0, 3, 3}, Case{1, 3, 6}, Case{2, 3, 12}, Case{3, 1, 4}, Case{1, 0, 0}}) {
        SCOPED_TRACE(c.type);
        unsigned char buffer[64];
        // Cleared so that an address left by the previous case cannot pass for this one.
        g_read_buffer = nullptr;
        EXPECT_EQ(hatch_audio_read(0, buffer, c.type, c.channel, 10), 40u);
        EXPECT_EQ(static_cast<unsigned char *>(g_read_buffer) - buffer, c.offset);
    }
    g_calls.clear();
    unsigned char buffer[64];
    EXPECT_EQ(hatch_audio_read(0, buffer, 4, 0, 10), 0u);  // no such sample type
    EXPECT_TRUE(g_calls.empty());
}

// The late unit still gets an id and its callbacks, but create, play and stop go by tables laid
// out without it. The listener call needs no table, so it reaches both units.
TEST_F(Audio, UnitCreatedAfterTheFirstSoundStaysOutOfTheTables) {
    full_unit<0>();
    uint sound = hatch_audio_sound_create(1, 1, 0, 44100, nullptr, "tone");
    CaptureStdout();
    full_unit<1>();
    EXPECT_NE(GetCapturedStdout().find(
                  "Hatch Error: hatch_plugin_audio_unit_create after the first sound"),
              std::string::npos);
    uint playing = play(sound);
    hatch_audio_sound_stop(playing);
    hatch_audio_listener(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(g_calls, (Calls{"0:create 1 1 0 44100 tone",
                              "0:play 0 -0.200000 0.125000 1.000000 0.800000 1 0 0", "0:stop 1",
                              "0:listener 0 0 0 0 0.000000 0.000000",
                              "1:listener 0 0 0 0 0.000000 0.000000"}));
}
