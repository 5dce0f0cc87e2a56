// The built audio.so loaded by the platform's own plug-in host, as a program
// loads it, with its devices pointed at ALSA test devices: the file device
// over null records what it plays, a file of known samples feeds capture,
// and the test device goes missing, busy or away. Needs no sound card.
#include <gtest/gtest.h>

#include "ambit.h"
#include "audio_test_signal.h"
#include "h_internal.h"
#include "h_plugin_host.h"
#include "hatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uint kToneLength = 32000;
// 200 cycles over the tone's 32000 samples at 44100 Hz, at pitch 0.8.
constexpr double kToneHz = 200.0 * 44100 / 32000;
constexpr double kPlatformTestHz = kToneHz * 0.8;

size_t count_of(const std::string &text, const std::string &part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

class AudioPlugin : public testing::Test {
protected:
    void SetUp() override {
        // ALSA reads its configuration once per process and the unit lives as
        // long as the process: each case needs a process of its own, as ctest
        // runs them.
        static bool used = false;
        if (used) GTEST_SKIP() << "one case per process (ctest runs them so)";
        used = true;
        char name[] = "/tmp/audio_plugin_test_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
        std::ofstream(dir_ + "/.asoundrc") << test_asoundrc(dir_, FAKE_DEVICE_PATH);
        setenv("HOME", dir_.c_str(), 1);
        fflush(stderr);
        saved_stderr_ = dup(2);
        int fd = open((dir_ + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 2);
        close(fd);
        h_plugin_lists_clear();
        h_plugin_table_build();
        for (uint i = 0; i < kToneLength; i++)
            tone_[i] = int16_t(std::trunc(std::sin(i * 3.141592653 * 2 * 200 / 32000) * 32000));
    }

    void TearDown() override {
        if (saved_stderr_ < 0) return;  // skipped
        fflush(stderr);
        dup2(saved_stderr_, 2);
        close(saved_stderr_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Loads the plug-in with these ALSA devices.
    void Load(const char *playback, const char *capture) {
        setenv("AUDIO_PLUGIN_PLAYBACK", playback, 1);
        setenv("AUDIO_PLUGIN_CAPTURE", capture, 1);
        std::string copy = dir_ + "/audio.so";
        fs::copy_file(AUDIO_PLUGIN_PATH, copy);
        ASSERT_NE(ambit_library_load(copy.c_str(), h_plugin_table()), nullptr);
        Frame();
    }

    void Frame() { h_plugin_main_callbacks_run(nullptr); }

    uint Tone() { return hatch_audio_sound_create(1, 1, kToneLength, 44100, tone_, "tone"); }

    // As the platform test plays it, at a position and pitch.
    uint Play(uint sound, float x, float pitch, uint loop, float volume = 1.0f) {
        float position[3] = {x, 0, -0.2f}, vector[3] = {0, 0, 0};
        return hatch_audio_sound_play(sound, position, vector, volume, pitch, loop, 0, FALSE);
    }

    std::string Stderr() {
        fflush(stderr);
        std::ifstream in(dir_ + "/stderr.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    Recording Recorded() {
        Recording r;
        EXPECT_TRUE(wav_read(dir_ + "/out.wav", &r));
        return r;
    }

    // Polls test until it holds, for at most patience.
    static bool Within(std::chrono::milliseconds patience, const std::function<bool()> &test) {
        auto end = std::chrono::steady_clock::now() + patience;
        while (!test()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    std::string dir_;
    int saved_stderr_ = -1;
    int16_t tone_[kToneLength];
};

struct DeviceCase {
    const char *device;
    unsigned rate;
};

class AudioPluginDevice : public AudioPlugin, public testing::WithParamInterface<DeviceCase> {};

TEST_P(AudioPluginDevice, ThePlatformTestsToneSoundsAtItsPitchUntilStopped) {
    auto start = std::chrono::steady_clock::now();
    Load(GetParam().device, "null");
    uint playing = Play(Tone(), 0, 0.8f, 1);
    std::this_thread::sleep_for(1100ms);
    EXPECT_TRUE(hatch_audio_sound_is_playing(playing));  // looped: longer than the tone's 0.91 s
    hatch_audio_sound_stop(playing);
    EXPECT_FALSE(hatch_audio_sound_is_playing(playing));
    std::this_thread::sleep_for(400ms);

    Recording r = Recorded();
    double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(r.rate, GetParam().rate);
    ASSERT_EQ(r.channels, 2u);
    // These devices take samples as fast as they come: the unit holds them to
    // real time, a device buffer ahead at most.
    EXPECT_LT(double(r.frames()) / r.rate, elapsed + 0.1);
    EXPECT_GT(double(r.frames()) / r.rate, elapsed - 0.2);
    Span loud = loud_span(r, 200);
    double seconds = double(loud.end - loud.begin) / r.rate;
    EXPECT_GT(seconds, 0.85);  // less what a stalled device thread did not make up
    EXPECT_LT(seconds, 1.3);
    // Silence after the stop while the device goes on.
    EXPECT_GT(double(r.frames() - loud.end) / r.rate, 0.25);
    for (unsigned c = 0; c < 2; c++) {
        EXPECT_NEAR(zero_crossing_frequency(r, c, loud), kPlatformTestHz, kPlatformTestHz * 0.003)
            << "channel " << c;
        // Full volume in the middle, at the start-up master volume of 0.5, equal power.
        EXPECT_NEAR(peak(r, c, loud), 32000 * 0.5 * M_SQRT1_2, 200) << "channel " << c;
    }
}

TEST_P(AudioPluginDevice, AOneShotPlaysTheToneOnceResampledToTheDeviceRate) {
    Load(GetParam().device, "null");
    uint playing = Play(Tone(), 0, 1.0f, 0);
    EXPECT_TRUE(hatch_audio_sound_is_playing(playing));
    EXPECT_TRUE(Within(2000ms, [&] { return !hatch_audio_sound_is_playing(playing); }));
    std::this_thread::sleep_for(200ms);

    Recording r = Recorded();
    Span loud = loud_span(r, 0);
    double expected_frames = 32000.0 * r.rate / 44100;
    EXPECT_NEAR(double(loud.end - loud.begin), expected_frames, 3);
    EXPECT_NEAR(zero_crossing_frequency(r, 0, loud), kToneHz, kToneHz * 0.002);
}

INSTANTIATE_TEST_SUITE_P(Rates, AudioPluginDevice,
                         testing::Values(DeviceCase{"out", 48000}, DeviceCase{"out44", 44100},
                                         DeviceCase{"out_stalling", 48000}),
                         [](const auto &info) { return std::string(info.param.device); });

// Nobody could stop it: an untracked play ignores the loop flag.
TEST_F(AudioPlugin, AnUntrackedLoopPlaysOnce) {
    Load("out", "null");
    float position[3] = {0, 0, -0.2f}, vector[3] = {0, 0, 0};
    EXPECT_EQ(hatch_audio_sound_play(Tone(), position, vector, 1.0f, 1.0f, 1, 0, TRUE), uint(-1));
    std::this_thread::sleep_for(1200ms);
    Recording r = Recorded();
    Span loud = loud_span(r, 0);
    EXPECT_NEAR(double(loud.end - loud.begin), 32000.0 * r.rate / 44100, 3);
    EXPECT_GT(double(r.frames() - loud.end) / r.rate, 0.3);
}

TEST_F(AudioPlugin, TwoInstancesMixAndEachIsPannedByItsPosition) {
    Load("out", "null");
    uint tone = Tone();
    uint middle = Play(tone, 0, 1.0f, 1), right = Play(tone, 1, 0.5f, 1);
    std::this_thread::sleep_for(500ms);
    hatch_audio_sound_stop(middle);
    hatch_audio_sound_stop(right);
    std::this_thread::sleep_for(100ms);

    Recording r = Recorded();
    Span loud = loud_span(r, 200);
    ASSERT_GT(loud.end - loud.begin, r.rate / 4);
    double high = kToneHz, low = kToneHz / 2, neither = kToneHz * 1.5;
    double left_high = tone_power(r, 0, loud, high), left_low = tone_power(r, 0, loud, low);
    double right_high = tone_power(r, 1, loud, high), right_low = tone_power(r, 1, loud, low);
    // Both instances are heard on the right, only the middle one on the left.
    EXPECT_GT(right_high, 100 * tone_power(r, 1, loud, neither));
    EXPECT_GT(right_low, 100 * tone_power(r, 1, loud, neither));
    // (1, 0, -0.2) is all but hard right: 0.98 of its volume there, against 0.71 of the
    // middle one's.
    EXPECT_NEAR(right_low / right_high, 1.92, 0.1);
    EXPECT_NEAR(left_high / right_high, 1.0, 0.05);
    EXPECT_LT(left_low, left_high / 100);
}

TEST_F(AudioPlugin, MasterVolumeScalesEverythingAndZeroIsSilent) {
    Load("out", "null");
    hatch_audio_master_volume_set(0);
    Frame();
    uint playing = Play(Tone(), 0, 1.0f, 1);
    std::this_thread::sleep_for(400ms);
    Recording silent = Recorded();
    EXPECT_GT(silent.frames(), silent.rate / 4);
    Span none = loud_span(silent, 0);
    EXPECT_EQ(none.begin, none.end) << "heard at master volume 0";

    hatch_audio_master_volume_set(1);
    Frame();
    std::this_thread::sleep_for(300ms);
    hatch_audio_sound_stop(playing);
    Recording r = Recorded();
    Span loud = loud_span(r, 0);
    EXPECT_GE(loud.begin, silent.frames() - r.rate / 10);
    EXPECT_NEAR(peak(r, 0, loud), 32000 * M_SQRT1_2, 300);
}

TEST_F(AudioPlugin, LoudInstancesTogetherClipInsteadOfWrappingAround) {
    Load("out", "null");
    hatch_audio_master_volume_set(1);
    Frame();
    uint tone = Tone();
    uint a = Play(tone, 0, 1.0f, 1, 4.0f), b = Play(tone, 0, 1.0f, 1, 4.0f);
    std::this_thread::sleep_for(400ms);
    hatch_audio_sound_stop(a);
    hatch_audio_sound_stop(b);
    Recording r = Recorded();
    Span loud = loud_span(r, 200);
    ASSERT_GT(loud.end - loud.begin, r.rate / 4);
    EXPECT_GE(peak(r, 0, loud), 32767);
    // A wrapped sample flips sign and adds crossings; a clipped one does not.
    EXPECT_NEAR(zero_crossing_frequency(r, 0, loud), kToneHz, kToneHz * 0.01);
}

// The data's address is handed over in two 32-bit halves.
void Feed(uint stream, const int16_t *data, uint frames) {
    uint64_t address = reinterpret_cast<uintptr_t>(data);
    hatch_audio_stream_feed(stream, uint(address), uint(address >> 32), frames, 0);
}

TEST_F(AudioPlugin, AStreamPlaysWhatItIsFedAndCountsWhatIsLeft) {
    Load("out", "null");
    constexpr uint kFrames = 22050;  // half a second at 44100 Hz
    std::vector<int16_t> sine(kFrames);
    for (uint i = 0; i < kFrames; i++)
        sine[i] = int16_t(std::lrint(std::sin(i * 2 * M_PI * 441 / 44100) * 20000));
    uint stream = hatch_audio_stream_create(44100, 1, 1, 1.0f, 0);
    hatch_audio_stream_set(stream, 1, 44100, 1.0f, 0);  // paused while it fills
    Feed(stream, sine.data(), kFrames);
    EXPECT_EQ(hatch_audio_stream_buffer_left(stream), kFrames);
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(hatch_audio_stream_buffer_left(stream), kFrames) << "played while paused";

    hatch_audio_stream_set(stream, 0, 44100, 1.0f, 0);
    EXPECT_TRUE(Within(300ms, [&] { return hatch_audio_stream_buffer_left(stream) < kFrames; }));
    EXPECT_TRUE(Within(1500ms, [&] { return hatch_audio_stream_buffer_left(stream) == 0; }));
    std::this_thread::sleep_for(100ms);
    Recording r = Recorded();
    Span loud = loud_span(r, 200);
    EXPECT_NEAR(double(loud.end - loud.begin) / r.rate, 0.5, 0.01);
    EXPECT_NEAR(zero_crossing_frequency(r, 0, loud), 441, 441 * 0.003);

    // More than its second of room: the rest is dropped, and said once.
    std::vector<int16_t> long_sound(3 * 44100, 0);
    Feed(stream, long_sound.data(), 3 * 44100);
    Feed(stream, long_sound.data(), 3 * 44100);
    EXPECT_LE(hatch_audio_stream_buffer_left(stream), 44100u);
    EXPECT_EQ(count_of(Stderr(), "Audio: a stream was fed more than its buffer holds"), 1u);
    hatch_audio_stream_destroy(stream);
    EXPECT_EQ(hatch_audio_stream_buffer_left(stream), 0u);
}

TEST_F(AudioPlugin, RefusedSoundsAndStreamsAreToldOnceAndPlayNothing) {
    Load("null", "null");
    uint bad_type = hatch_audio_sound_create(7, 1, 100, 44100, tone_, "odd");
    uint bad_channels = hatch_audio_sound_create(1, 3, 100, 44100, tone_, "wide");
    EXPECT_FALSE(hatch_audio_sound_is_playing(Play(bad_type, 0, 1, 1)));
    EXPECT_FALSE(hatch_audio_sound_is_playing(Play(bad_channels, 0, 1, 1)));
    uint stream = hatch_audio_stream_create(44100, 5, 1, 1.0f, 0);
    Feed(stream, tone_, 100);
    EXPECT_EQ(hatch_audio_stream_buffer_left(stream), 0u);
    hatch_audio_stream_create(0, 1, 1, 1.0f, 0);
    std::string err = Stderr();
    EXPECT_EQ(count_of(err, "Audio: sound \"odd\" not kept: it needs a sample type 0 to 3"), 1u)
        << err;
    EXPECT_EQ(count_of(err, "Audio: sound"), 1u) << "said once: " << err;
    EXPECT_EQ(count_of(err, "Audio: stream not made"), 1u) << err;
    // A good sound still plays.
    EXPECT_TRUE(hatch_audio_sound_is_playing(Play(Tone(), 0, 1, 1)));
}

int CaptureSample(unsigned frame, unsigned channel) {
    return channel == 0 ? int(frame % 20000) - 10000 : 4000;  // a rising ramp and a level
}

TEST_F(AudioPlugin, CaptureGivesTheMostRecentSamplesOfEachChannelAndTheirMix) {
    ASSERT_TRUE(raw_stereo_write(dir_ + "/in.raw", 48000 * 20, CaptureSample));
    Load("null", "in");
    ASSERT_EQ(hatch_audio_read_units(), 1u);
    EXPECT_EQ(hatch_audio_read_channels_availables(0), 3u);
    // The host hands the callback the channel's first sample of an interleaved
    // buffer: channel c's samples follow one another from element c.
    int16_t left_buffer[1000], right_buffer[1001], mix_buffer[1003] = {};
    ASSERT_TRUE(
        Within(1000ms, [&] { return hatch_audio_read(0, left_buffer, 1, 0, 1000) == 1000; }));
    ASSERT_EQ(hatch_audio_read(0, right_buffer, 1, 1, 1000), 1000u);
    // As the platform test reads it: channel 2, the mix.
    ASSERT_EQ(hatch_audio_read(0, mix_buffer, 1, 2, 1000), 1000u);
    const int16_t *left = left_buffer, *right = right_buffer + 1, *mix = mix_buffer + 2;
    EXPECT_EQ(mix_buffer[0], 0);
    EXPECT_EQ(mix_buffer[1], 0);
    EXPECT_EQ(mix_buffer[1002], 0);
    int breaks = 0;
    for (int i = 1; i < 1000; i++) breaks += left[i] != left[i - 1] + 1;
    EXPECT_LE(breaks, 1) << "the ramp is not in order";  // one wrap of the ramp at most
    for (int i = 0; i < 1000; i++) {
        EXPECT_EQ(right[i], 4000);
        // The mix of a ramp and 4000: (v + 4000) / 2 for some ramp value v.
        EXPECT_GE(mix[i], (-10000 + 4000) / 2);
        EXPECT_LE(mix[i], (9999 + 4000) / 2 + 1);
    }
    int mix_breaks = 0;
    for (int i = 1; i < 1000; i++) mix_breaks += mix[i] - mix[i - 1] > 1 || mix[i] < mix[i - 1];
    EXPECT_LE(mix_breaks, 1);
    float level[11];
    ASSERT_EQ(hatch_audio_read(0, level, 3, 1, 10), 10u);
    EXPECT_FLOAT_EQ(level[10], 4000.0f / 32768);
    int16_t beyond[20];
    EXPECT_EQ(hatch_audio_read(0, beyond, 1, 3, 10), 0u) << "no fourth channel";
}

struct TroubleCase {
    const char *device, *reason;
};

class AudioPluginTrouble : public AudioPlugin, public testing::WithParamInterface<TroubleCase> {};

// The unit keeps answering without a device and its instances keep time.
TEST_P(AudioPluginTrouble, WithoutADeviceEverythingAnswersAndTimeGoesOn) {
    Load(GetParam().device, GetParam().device);
    auto start = std::chrono::steady_clock::now();
    uint tone = Tone();
    uint playing = Play(tone, 0, 1.0f, 0);
    EXPECT_TRUE(hatch_audio_sound_is_playing(playing));
    ASSERT_TRUE(Within(2000ms, [&] { return !hatch_audio_sound_is_playing(playing); }));
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(seconds, 0.6);  // the tone's 0.73 s, less the clock's lead
    int16_t buffer[100];
    EXPECT_EQ(hatch_audio_read(0, buffer, 1, 0, 100), 0u);
    Play(tone, 0, 1.0f, 0);

    std::string err = Stderr();
    std::string device = std::string("\"") + GetParam().device + "\" (" + GetParam().reason + ")";
    EXPECT_EQ(count_of(err, "Audio: cannot open the playback device " + device +
                                "; nothing will be heard.\n"),
              1u)
        << err;
    EXPECT_EQ(count_of(err, "Audio: cannot open the capture device " + device +
                                "; capture gives no samples.\n"),
              1u)
        << err;
    EXPECT_EQ(count_of(err, "Audio: "), 2u) << err;
    EXPECT_EQ(count_of(err, "ALSA"), 0u) << "ALSA's own messages got through:\n" << err;
}

INSTANTIATE_TEST_SUITE_P(Devices, AudioPluginTrouble,
                         testing::Values(TroubleCase{"nowhere", "No such file or directory"},
                                         TroubleCase{"busy", "Device or resource busy"}),
                         [](const auto &info) { return std::string(info.param.device); });

// The devices are opened on the unit's thread: a device that takes its time
// holds up neither the program's start nor any call of its frame loop.
TEST_F(AudioPlugin, ADeviceSlowToOpenHoldsUpNoCall) {
    auto start = std::chrono::steady_clock::now();
    Load("slow", "slow");
    uint playing = Play(Tone(), 0, 1.0f, 1);
    EXPECT_TRUE(hatch_audio_sound_is_playing(playing));
    int16_t buffer[100];
    EXPECT_EQ(hatch_audio_read(0, buffer, 1, 0, 100), 0u);
    uint stream = hatch_audio_stream_create(44100, 1, 1, 1.0f, 0);
    EXPECT_EQ(hatch_audio_stream_buffer_left(stream), 0u);
    hatch_audio_sound_stop(playing);
    hatch_audio_master_volume_set(0.25f);
    Frame();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 1.0) << "a call waited for the device, which takes 3 s to open";
}

TEST_F(AudioPlugin, ADeviceThatGoesAwayIsToldOnceAndTheUnitGoesOnWithoutIt) {
    Load("vanish", "vanish");
    uint tone = Tone();
    uint before = Play(tone, 0, 1.0f, 1);
    int16_t buffer[100];
    EXPECT_TRUE(Within(1000ms, [&] { return hatch_audio_read(0, buffer, 1, 0, 100) == 100; }));
    const std::string playback_gone =
        "Audio: the playback device \"vanish\" stopped working (No such device); nothing more "
        "will be heard.\n";
    const std::string capture_gone =
        "Audio: the capture device \"vanish\" stopped working (No such device); capture gives "
        "no samples from now on.\n";
    ASSERT_TRUE(Within(3000ms, [&] {
        std::string err = Stderr();
        return err.find(playback_gone) != std::string::npos &&
               err.find(capture_gone) != std::string::npos;
    })) << Stderr();
    EXPECT_EQ(hatch_audio_read(0, buffer, 1, 0, 100), 0u);
    EXPECT_TRUE(hatch_audio_sound_is_playing(before));
    hatch_audio_sound_stop(before);
    EXPECT_FALSE(hatch_audio_sound_is_playing(before));
    uint after = Play(tone, 0, 1.0f, 0);
    EXPECT_TRUE(hatch_audio_sound_is_playing(after));
    EXPECT_TRUE(Within(2000ms, [&] { return !hatch_audio_sound_is_playing(after); }));

    std::string err = Stderr();
    EXPECT_EQ(count_of(err, playback_gone), 1u) << err;
    EXPECT_EQ(count_of(err, capture_gone), 1u) << err;
    EXPECT_EQ(count_of(err, "Audio: "), 2u) << err;
}

}  // namespace
