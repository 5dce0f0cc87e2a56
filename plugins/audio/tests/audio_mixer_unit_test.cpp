// The mixer and the capture ring without a device: sample types, resampling,
// panning, volume, clipping, streams, and no allocation while mixing.
#include <gtest/gtest.h>

#include "audio_capture.h"
#include "audio_mixer.h"
#include "audio_samples.h"
#include "allocation_count.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

using namespace audio;

// Frames of the mixer's stereo output.
std::vector<int16_t> Mix(Mixer &mixer, unsigned frames) {
    // Two values per frame: frame f has its left sample at out[2 * f] and its right one at out[2 *
    // f + 1].
    std::vector<int16_t> out(size_t(frames) * 2);
    mixer.mix(out.data(), frames);
    return out;
}

// Frames until the left channel stays silent.
size_t SoundingFrames(const std::vector<int16_t> &out) {
    // Keeps the index after the last non-zero left sample, so silent gaps before it still count,
    // and 0 means the left side was silent throughout. A sound panned hard right also gives 0.
    size_t last = 0;
    for (size_t f = 0; f < out.size() / 2; f++)
        if (out[2 * f] != 0) last = f + 1;
    return last;
}

TEST(AudioSamples, EachTypeReadsAndWritesFullScale) {
    struct Case {
        unsigned type;
        size_t size;
        std::vector<uint8_t> bytes;  // little-endian
        float value;
    } cases[] = {
        {kInt8, 1, {0x40}, 0.5f},
        {kInt8, 1, {0x80}, -1.0f},
        {kInt16, 2, {0x00, 0xC0}, -0.5f},
        {kInt16, 2, {0x00, 0x40}, 0.5f},
        {kInt32, 4, {0x00, 0x00, 0x00, 0x20}, 0.25f},
        {kFloat32, 4, {0x00, 0x00, 0x40, 0xBF}, -0.75f},
    };
    // Each value is exact in its type, so writing must give back the very bytes that were read:
    // 0xC000 is -16384, which reads as -16384 / 32768 = -0.5, and -0.5 * 32768 is -16384 again.
    for (const Case &c : cases) {
        EXPECT_EQ(sample_size(c.type), c.size);
        EXPECT_FLOAT_EQ(sample_read(c.bytes.data(), c.type, 0), c.value) << "type " << c.type;
        std::vector<uint8_t> written(c.size);
        sample_write(c.value, written.data(), c.type, 0);
        EXPECT_EQ(written, c.bytes) << "type " << c.type;
    }
    EXPECT_EQ(sample_size(4), 0u);
    // Past full scale the integer types clip.
    int16_t clipped;
    // 1.5 * 32768 is 49152, beyond int16_t; a plain cast would wrap it to a negative value. The
    // clamp must come before the narrowing.
    sample_write(1.5f, &clipped, kInt16, 0);
    EXPECT_EQ(clipped, 32767);
    sample_write(-1.5f, &clipped, kInt16, 0);
    EXPECT_EQ(clipped, -32768);
    float not_a_number = NAN;
    EXPECT_EQ(sample_read(&not_a_number, kFloat32, 0), 0.0f);
}

TEST(AudioMixer, EverySampleTypeOfASoundPlaysTheSame) {
    // A short ramp in each type, mono and stereo: the mixed output is the same.
    const int16_t ramp16[4] = {8192, 16384, -8192, -16384};
    const int8_t ramp8[4] = {32, 64, -32, -64};
    // The negative values are multiplied rather than shifted because a left shift of a negative
    // number is undefined before C++20. 16384 * 65536 is 2^30, half of the 2^31 that stands for
    // full scale.
    const int32_t ramp32[4] = {8192 << 16, 16384 << 16, -8192 * 65536, -16384 * 65536};
    const float rampf[4] = {0.25f, 0.5f, -0.25f, -0.5f};
    const void *data[4] = {ramp8, ramp16, ramp32, rampf};
    std::vector<int16_t> first;
    for (unsigned type = 0; type < 4; type++) {
        Mixer mixer;
        mixer.rate_set(48000);
        mixer.master_volume_set(1);
        Placement p;
        p.position[0] = -1;  // all to the left
        ASSERT_NE(mixer.play(mixer.sound_create(type, 1, 4, 48000, data[type]), p), kNone);
        std::vector<int16_t> out = Mix(mixer, 4);
        // The first type is compared with itself here and passes trivially; the check after the
        // loop pins its actual values, and so those of the other types too.
        if (type == 0) first = out;
        EXPECT_EQ(out, first) << "type " << type;
    }
    // Hard left has gain 1 on the left and 0 on the right, so 0.25 comes out as exactly 8192. In
    // the middle a mono sound would be scaled by 0.7071 and rounding would blur the comparison.
    EXPECT_EQ(first, (std::vector<int16_t>{8192, 0, 16384, 0, -8192, 0, -16384, 0}));

    // Stereo keeps its sides in the middle.
    Mixer mixer;
    mixer.rate_set(48000);
    mixer.master_volume_set(1);
    const int16_t stereo[4] = {1000, -2000, 3000, -4000};
    mixer.play(mixer.sound_create(kInt16, 2, 2, 48000, stereo), Placement());
    // Three frames are asked of a two-frame sound, so the last pair must be silence and not
    // leftover samples.
    EXPECT_EQ(Mix(mixer, 3), (std::vector<int16_t>{1000, -2000, 3000, -4000, 0, 0}));
}

TEST(AudioMixer, BadSoundsAndStreamsAreRefused) {
    Mixer mixer;
    int16_t data[4] = {};
    // Each call spoils one argument and keeps the others valid, so a refusal can only come from
    // that one: type, channels, frames, rate, then data.
    EXPECT_EQ(mixer.sound_create(4, 1, 4, 44100, data), kNone);
    EXPECT_EQ(mixer.sound_create(kInt16, 3, 4, 44100, data), kNone);
    EXPECT_EQ(mixer.sound_create(kInt16, 1, 0, 44100, data), kNone);
    EXPECT_EQ(mixer.sound_create(kInt16, 1, 4, 0, data), kNone);
    EXPECT_EQ(mixer.sound_create(kInt16, 1, 4, 44100, nullptr), kNone);
    EXPECT_EQ(mixer.play(kNone, Placement()), kNone);
    // Every sound_create above was refused, so this mixer holds no sound and 7 names nothing.
    EXPECT_EQ(mixer.play(7, Placement()), kNone);
    EXPECT_EQ(mixer.stream_create(44100, 0, kInt16, 1, 0), kNone);
    EXPECT_EQ(mixer.stream_create(0, 1, kInt16, 1, 0), kNone);
    EXPECT_FALSE(mixer.is_playing(kNone));
    mixer.stop(12345);  // unknown handles change nothing
    EXPECT_EQ(mixer.stream_buffer_left(12345), 0u);
}

TEST(AudioMixer, ResamplingAndPitchSetHowLongASoundLasts) {
    struct Case {
        unsigned sound_rate, device_rate;
        float pitch;
    } cases[] = {{44100, 48000, 1},
                 {44100, 44100, 1},
                 {22050, 48000, 1},
                 {44100, 48000, 0.8f},
                 {48000, 44100, 2}};
    // A constant non-zero level keeps every frame of the sound audible, so the last non-zero
    // output frame marks its end.
    std::vector<int16_t> ones(4410, 16384);
    for (const Case &c : cases) {
        Mixer mixer;
        mixer.rate_set(c.device_rate);
        mixer.master_volume_set(1);
        Placement p;
        p.pitch = c.pitch;
        uint playing =
            mixer.play(mixer.sound_create(kInt16, 1, 4410, c.sound_rate, ones.data()), p);
        // Longer than the longest case, 22050 Hz at 48000, which lasts 4410 * 48000 / 22050 = 9600
        // frames. Each sound therefore ends inside this one mix, as the is_playing check needs.
        std::vector<int16_t> out = Mix(mixer, 20000);
        // A faster device stretches the count and a higher pitch shortens it: 44100 to 48000 at
        // pitch 0.8 gives 4410 * 48000 / 44100 / 0.8 = 6000 frames.
        double expected = 4410.0 * c.device_rate / c.sound_rate / c.pitch;
        EXPECT_NEAR(double(SoundingFrames(out)), expected, 1.5)
            << c.sound_rate << " -> " << c.device_rate << " at " << c.pitch;
        EXPECT_FALSE(mixer.is_playing(playing));
    }
}

TEST(AudioMixer, ALoopPlaysUntilStoppedAndAStopIsImmediate) {
    Mixer mixer;
    mixer.master_volume_set(1);
    std::vector<int16_t> ones(100, 16384);
    Placement p;
    p.loop = true;
    uint playing = mixer.play(mixer.sound_create(kInt16, 1, 100, 48000, ones.data()), p);
    std::vector<int16_t> out = Mix(mixer, 1000);
    // 1000 output frames are ten passes over the 100-frame sound, at equal rates. Without the loop
    // the last sounding frame would be 100.
    EXPECT_EQ(SoundingFrames(out), 1000u);
    EXPECT_TRUE(mixer.is_playing(playing));
    mixer.stop(playing);
    EXPECT_FALSE(mixer.is_playing(playing));
    EXPECT_EQ(SoundingFrames(Mix(mixer, 100)), 0u);
}

TEST(AudioMixer, SetMovesAndChangesAPlayingInstanceFromTheNextSample) {
    Mixer mixer;
    mixer.master_volume_set(1);
    std::vector<int16_t> level(1000, 16384);
    Placement p;
    p.position[0] = -1;
    uint playing = mixer.play(mixer.sound_create(kInt16, 1, 1000, 48000, level.data()), p);
    std::vector<int16_t> out = Mix(mixer, 100);
    // Values 198 and 199 are the left and right of frame 99, the last one mixed.
    EXPECT_EQ(out[198], 16384);
    EXPECT_EQ(out[199], 0);
    p.position[0] = 1;  // to the right
    mixer.set(playing, p);
    out = Mix(mixer, 100);
    // The very first frame after set() must have the new gains in full; a gradual change of gain
    // would fail here.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 16384);
    p.volume = 0.5f;
    p.pitch = 2;  // the 800 samples left go by in 400 frames
    mixer.set(playing, p);
    out = Mix(mixer, 1000);
    EXPECT_EQ(out[1], 8192);
    size_t last = 0;  // on the right now
    // SoundingFrames looks only at the left channel, which is silent for this placement, so the
    // right one is searched here.
    for (size_t f = 0; f < 1000; f++)
        if (out[2 * f + 1] != 0) last = f + 1;
    EXPECT_NEAR(double(last), 400, 1);
    EXPECT_FALSE(mixer.is_playing(playing));
    mixer.set(playing, p);  // ended: nothing to change
    EXPECT_EQ(SoundingFrames(Mix(mixer, 10)), 0u);
}

TEST(AudioMixer, PositionAgainstTheListenerPansWithEqualPower) {
    // Pan runs from -1 to 1 and maps to the angle (1 + pan) * pi / 4, with cosine for the left
    // gain and sine for the right. Their squares add up to 1, hence equal power. Pan 0 gives
    // 0.7071 on both sides; here pan 0.7071 gives about 1.341 radians, so gains of 0.228 and
    // 0.974.
    const float kHalfway = float((1 + M_SQRT1_2) * M_PI / 4);
    struct Case {
        float x, z, yaw, left, right;
    } cases[] = {
        {0, -1, 0, M_SQRT1_2, M_SQRT1_2},  // ahead
        {1, 0, 0, 0, 1},                   // right
        {-1, 0, 0, 1, 0},                  // left
        {1, 0, float(M_PI), 1, 0},         // right of a listener turned round is its left
        // 45 degrees to the right: pan sin 45, the angle over the quarter circle.
        {0.5f, -0.5f, 0, std::cos(kHalfway), std::sin(kHalfway)},
    };
    std::vector<int16_t> level(10, 16384);
    for (const Case &c : cases) {
        Mixer mixer;
        mixer.master_volume_set(1);
        Listener l;
        l.yaw = c.yaw;
        // No fall-off with distance, so the levels below depend on direction alone.
        l.reference_distance = 0;
        mixer.listener_set(l);
        Placement p;
        p.position[0] = c.x;
        p.position[2] = c.z;
        mixer.play(mixer.sound_create(kInt16, 1, 10, 48000, level.data()), p);
        std::vector<int16_t> out = Mix(mixer, 2);
        // The tolerance of 2 steps absorbs float rounding: float(M_PI), for one, is not exactly
        // half a turn, so a side meant to be silent may keep a trace.
        EXPECT_NEAR(out[0], 16384 * c.left, 2) << c.x << " " << c.z << " " << c.yaw;
        EXPECT_NEAR(out[1], 16384 * c.right, 2) << c.x << " " << c.z << " " << c.yaw;
    }
    // Beyond the reference distance a sound falls off with distance.
    Mixer mixer;
    mixer.master_volume_set(1);
    Placement far;
    far.position[2] = -4;
    mixer.play(mixer.sound_create(kInt16, 1, 10, 48000, level.data()), far);
    // Straight ahead at distance 4 with the default reference distance of 1, the gain is 1 / 4 on
    // top of the centre's 0.7071: 16384 * 0.7071 / 4 is about 2896.
    EXPECT_NEAR(Mix(mixer, 1)[0], 16384 * M_SQRT1_2 / 4, 2);
}

TEST(AudioMixer, VolumesMultiplyAndTheSumIsClipped) {
    std::vector<int16_t> level(10, 16384);  // half scale
    // Expected values start from 16384 * 0.7071 = 11585 and scale by both volumes. A negative or
    // NaN volume must be silent; a NaN let through would spoil the sum of all the voices. Volume 8
    // asks for about 92682 and so clips.
    struct Case {
        float volume, master;
        int expected;  // left, in the middle
    } cases[] = {{1, 1, 11585}, {1, 0.5f, 5793}, {0.5f, 0.5f, 2896}, {1, 0, 0},
                 {-1, 1, 0},    {NAN, 1, 0},     {8, 1, 32767}};
    for (const Case &c : cases) {
        Mixer mixer;
        mixer.master_volume_set(c.master);
        Placement p;
        p.volume = c.volume;
        mixer.play(mixer.sound_create(kInt16, 1, 10, 48000, level.data()), p);
        EXPECT_NEAR(Mix(mixer, 1)[0], c.expected, 1) << c.volume << " x " << c.master;
    }
    Mixer mixer;
    mixer.master_volume_set(1);
    // The negative limit is checked apart because it reaches one step further than the positive:
    // -32768 * 4 * 0.7071 is about -92682 and must stop at -32768.
    std::vector<int16_t> low(10, -32768);
    Placement loud;
    loud.volume = 4;
    mixer.play(mixer.sound_create(kInt16, 1, 10, 48000, low.data()), loud);
    EXPECT_EQ(Mix(mixer, 1)[0], -32768);
}

TEST(AudioMixer, AStreamPlaysItsQueueAtItsRateAndCountsWhatIsLeft) {
    Mixer mixer;
    mixer.rate_set(48000);
    mixer.master_volume_set(1);
    uint stream = mixer.stream_create(24000, 2, kInt16, 1, 1000);
    ASSERT_NE(stream, kNone);
    std::vector<int16_t> frames(2 * 600);
    // Opposite signs on the two sides would show up a swap of channels or a read that starts half
    // a frame off.
    for (size_t i = 0; i < frames.size(); i++) frames[i] = i % 2 ? -8000 : 8000;
    // Counts are in frames, not values: these 1200 values are 600 frames. The second feed finds
    // 1000 - 600 = 400 frames of room.
    EXPECT_EQ(mixer.stream_feed(stream, frames.data(), 600), 600u);
    EXPECT_EQ(mixer.stream_feed(stream, frames.data(), 600), 400u) << "room for 1000 frames";
    EXPECT_EQ(mixer.stream_buffer_left(stream), 1000u);
    std::vector<int16_t> out = Mix(mixer, 100);  // 50 frames at half the device rate
    EXPECT_EQ(mixer.stream_buffer_left(stream), 950u);
    EXPECT_EQ(out[0], 8000);
    EXPECT_EQ(out[1], -8000);
    mixer.stream_set(stream, true, 0, 1);
    Mix(mixer, 100);
    EXPECT_EQ(mixer.stream_buffer_left(stream), 950u) << "paused";
    // Stream and device now run at the same rate, so 100 output frames take 100 queued ones, 950
    // down to 850, and half volume turns 8000 into 4000.
    mixer.stream_set(stream, false, 48000, 0.5f);
    out = Mix(mixer, 100);
    EXPECT_EQ(mixer.stream_buffer_left(stream), 850u) << "at its new rate";
    EXPECT_EQ(out[0], 4000);
    // More frames than are queued: the 850 left sound once, then silence follows instead of old
    // ring contents.
    out = Mix(mixer, 2000);
    EXPECT_EQ(mixer.stream_buffer_left(stream), 0u);
    EXPECT_EQ(SoundingFrames(out), 850u);
    mixer.stream_destroy(stream);
    EXPECT_EQ(mixer.stream_feed(stream, frames.data(), 10), 0u);
}

TEST(AudioMixer, MixingAllocatesNothing) {
    if (!allocation_count_works)
        GTEST_SKIP() << "AddressSanitizer keeps its own allocator: nothing is counted";
    Mixer mixer;
    std::vector<int16_t> samples(48000, 1000);
    uint sound = mixer.sound_create(kInt16, 1, 48000, 44100, samples.data());
    Placement p;
    p.loop = true;
    for (int i = 0; i < 64; i++) mixer.play(sound, p);
    uint stream = mixer.stream_create(22050, 1, kInt16, 1, 0);
    // At most 20000 frames at 22050 Hz last about 43500 output frames, fewer than the 96000 mixed
    // below, so the stream is also mixed after it has run dry.
    mixer.stream_feed(stream, samples.data(), 20000);
    std::vector<int16_t> out(2 * 4800);
    // Read only after the sound, the voices, the stream and the output vector exist, since setting
    // them up may allocate.
    long before = allocation_count();
    // Calls mix() directly because the Mix helper makes a new vector each time, which would be
    // counted. 4800 frames exceed kMixChunk, so one call takes several passes, and the looped
    // sound wraps within the 20 calls.
    for (int i = 0; i < 20; i++) mixer.mix(out.data(), 4800);
    EXPECT_EQ(allocation_count(), before);
}

TEST(AudioMixer, EveryVoiceInUseRefusesTheNextPlay) {
    Mixer mixer;
    int16_t one[1] = {1};
    Placement p;
    p.loop = true;
    uint sound = mixer.sound_create(kInt16, 1, 1, 48000, one);
    for (unsigned i = 0; i < kMaxVoices; i++) ASSERT_NE(mixer.play(sound, p), kNone);
    EXPECT_EQ(mixer.play(sound, p), kNone);
    mixer.sound_destroy(sound);  // stops them all
    // Needs a new sound, as the old one is gone. That play() succeeds again shows that destroying
    // a sound frees the voices it held.
    uint again = mixer.play(mixer.sound_create(kInt16, 1, 1, 48000, one), p);
    EXPECT_TRUE(mixer.is_playing(again));
}

TEST(AudioCapture, ReadsTheMostRecentSamplesOfAChannelInEachType) {
    CaptureRing ring(8);
    // Interleaved pairs: frame i holds 200 * i + 100 on channel 0 and 200 * i + 200 on channel 1,
    // so each value tells its frame and side.
    const int16_t frames[] = {100,  200,  300,  400,  500,  600,  700,  800,  900,  1000,
                              1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900, 2000};
    ring.write(frames, 10, 2);  // 10 frames into a ring of 8: the first two are gone
    int16_t out[8];
    // The newest three frames, given oldest first.
    EXPECT_EQ(ring.read(out, kInt16, 0, 3), 3u);
    EXPECT_EQ(std::vector<int16_t>(out, out + 3), (std::vector<int16_t>{1500, 1700, 1900}));
    // Asking for 20 gives the 8 held, and the returned count says how many values of out are
    // valid. The oldest frame kept is number 2, whose channel 1 value is 600.
    EXPECT_EQ(ring.read(out, kInt16, 1, 20), 8u);
    EXPECT_EQ(out[0], 600);
    EXPECT_EQ(out[7], 2000);
    EXPECT_EQ(ring.read(out, kInt16, 2, 1), 1u);
    EXPECT_EQ(out[0], 1950);  // the mix of 1900 and 2000
    int8_t bytes[1];
    ring.read(bytes, kInt8, 1, 1);
    // 2000 / 32768 * 128 is 7.8125, which rounds to 8; truncation would give 7.
    EXPECT_EQ(bytes[0], 8);
    int32_t words[1];
    ring.read(words, kInt32, 1, 1);
    EXPECT_EQ(words[0], 2000 * 65536);
    float floats[1];
    ring.read(floats, kFloat32, 0, 1);
    EXPECT_FLOAT_EQ(floats[0], 1900.0f / 32768);
    // Channels 0 and 1 are the sides and 2 their mix, so 3 is refused, as is sample type 4 below;
    // both give a count of 0.
    EXPECT_EQ(ring.read(out, kInt16, 3, 1), 0u);
    EXPECT_EQ(ring.read(out, 4, 0, 1), 0u);

    // A mono device is heard on both sides.
    const int16_t mono[] = {-5000};
    ring.write(mono, 1, 1);
    ring.read(out, kInt16, 1, 1);
    EXPECT_EQ(out[0], -5000);
    ring.clear();
    EXPECT_EQ(ring.read(out, kInt16, 0, 8), 0u);
}

}  // namespace
