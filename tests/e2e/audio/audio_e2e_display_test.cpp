// platform_test as its own process under a private Xvfb with audio.so in its
// working directory, as a user installs it: the tone it plays while the
// right mouse button is held lands in a file through ALSA's file device, and
// a file of known samples captured by the plug-in shows in its plot.
#include <gtest/gtest.h>

#include "audio_test_signal.h"
#include "e2e_program.h"
#include "private_x_server.h"
#include "wait_until.h"

#include <chrono>
#include <utility>
#include <thread>

namespace {

using namespace std::chrono_literals;

// 200 cycles over the tone's 32000 samples at 44100 Hz, played at pitch 0.8.
constexpr double kToneHz = 200.0 * 44100 / 32000 * 0.8;

// Left 2000, right 6000: their mix, the channel the platform test plots, is 4000.
int CaptureLevel(unsigned, unsigned channel) { return channel == 0 ? 2000 : 6000; }

class AudioPlatformTest : public testing::Test {
protected:
    void SetUp() override { Start("out", "in"); }

    void Start(const char *playback, const char *capture) {
        ASSERT_TRUE(server_.start());
        const std::string &dir = program_.dir();
        ASSERT_TRUE(program_.copy_in(AUDIO_PLUGIN_PATH, "audio.so"));
        ASSERT_TRUE(program_.write_file(".asoundrc", test_asoundrc(dir, FAKE_DEVICE_PATH)));
        ASSERT_TRUE(raw_stereo_write(dir + "/in.raw", 48000 * 60, CaptureLevel));
        program_.set_env("HOME", dir);
        program_.set_env("AUDIO_PLUGIN_PLAYBACK", playback);
        program_.set_env("AUDIO_PLUGIN_CAPTURE", capture);
        started_ = std::chrono::steady_clock::now();
        ASSERT_TRUE(program_.start(server_.display()));
        ASSERT_TRUE(program_.wait_window(800, 600)) << program_.output();
        shown_ = std::chrono::steady_clock::now();
    }

    static double Since(std::chrono::steady_clock::time_point then) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - then).count();
    }

    // When the program was started and when its window was up (the plug-in
    // starts its device thread as it loads, before the window is shown).
    std::chrono::steady_clock::time_point started_, shown_;
    PrivateXServer server_;
    E2eProgram program_{PLATFORM_TEST_PATH, "Hatch Opal Test Application"};
};

TEST_F(AudioPlatformTest, TheHeldRightButtonIsHeardAsTheToneAtItsPitchAndReleaseEndsIt) {
    ASSERT_TRUE(program_.move_seen(0.5f, 0.0f));
    // Held for a second from the first frame that saw the press to the
    // first that saw the release, and at most the time the test took for it.
    const auto pressed = std::chrono::steady_clock::now();
    ASSERT_TRUE(program_.input_seen("+b3"));
    ASSERT_TRUE(program_.wait_animation(1000));
    ASSERT_TRUE(program_.input_seen("-b3"));
    const double held = Since(pressed);
    // Half a second more recorded after the release.
    const size_t released = program_.read_file("out.wav").size();
    ASSERT_TRUE(
        wait_until([&] { return program_.read_file("out.wav").size() >= released + 48000 * 4 / 2; },
                   std::chrono::seconds(60)));

    Recording r;
    ASSERT_TRUE(wav_read(program_.dir() + "/out.wav", &r));
    ASSERT_EQ(r.channels, 2u);
    // The file device takes samples as fast as they come: the unit keeps to
    // real time, at most a device buffer ahead.
    EXPECT_LT(double(r.frames()) / r.rate, Since(started_) + 0.1);
    EXPECT_GT(double(r.frames()) / r.rate, Since(shown_) - 1.0);
    Span loud = loud_span(r, 200);
    double seconds = double(loud.end - loud.begin) / r.rate;
    EXPECT_GT(seconds, 0.8);  // held for a second: longer than the tone, so it loops
    EXPECT_LT(seconds, held + 0.3);
    EXPECT_GT(double(r.frames() - loud.end) / r.rate, 0.3) << "still heard after the release";
    for (unsigned c = 0; c < 2; c++)
        EXPECT_NEAR(zero_crossing_frequency(r, c, loud), kToneHz, kToneHz * 0.003) << c;
    // The mouse is right of the middle: so is the tone.
    EXPECT_GT(peak(r, 1, loud), 2 * peak(r, 0, loud));
    EXPECT_EQ(program_.read_file("my_stderr.txt"), "");
}

TEST_F(AudioPlatformTest, KnownCapturedSamplesAreDrawnInThePlot) {
    // The mix of 4000 at y = 4000 / 16000 = 0.25 from x = -0.5 to 0.5: a
    // white line a quarter of the width above the middle.
    program_.move_to_pointer(-0.8f, -0.6f);  // the pointer's own lines away from the plot
    auto [left, row] = program_.root_of(-0.45f, 0.25f);
    auto [right, unused] = program_.root_of(0.45f, 0.25f);
    left -= program_.place().x;
    right -= program_.place().x;
    row -= program_.place().y;
    ASSERT_TRUE(program_.wait_image([&](const WindowImage &image) {
        return image.count(left, row - 1, right, row + 2, 255, 255, 255) > (right - left) * 9 / 10;
    })) << program_.output();
    WindowImage image = program_.capture();
    // Nothing of it anywhere else in the plot's span.
    auto [unused_x, middle] = program_.root_of(0, 0);
    middle -= program_.place().y;
    EXPECT_LT(image.count(left, middle - 40, right, middle + 40, 255, 255, 255), 20);
    EXPECT_EQ(program_.read_file("my_stderr.txt"), "");
}

// The 32-bit little-endian number at offset in the bytes.
uint32_t U32At(const std::string &bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; i--) value = value << 8 | uint8_t(bytes[offset + size_t(i)]);
    return value;
}

TEST_F(AudioPlatformTest, TheRecordingIsFinishedWhenTheProgramEnds) {
    ASSERT_TRUE(program_.move_seen(0.5f, 0.0f));
    ASSERT_TRUE(program_.input_seen("+b3"));
    ASSERT_TRUE(program_.input_seen("-b3"));
    // Some samples written (the header alone is 44 bytes), then a normal end.
    ASSERT_TRUE(wait_until([&] { return program_.read_file("out.wav").size() > 44 + 48000; },
                           std::chrono::seconds(60)));
    program_.send_delete_window();
    ASSERT_EQ(program_.wait_exit(), 0);

    // The header's sizes say how much is there: RIFF holds the file after its
    // first 8 bytes, the data chunk everything after its own 8.
    std::string wav = program_.read_file("out.wav");
    ASSERT_GT(wav.size(), 44u);
    ASSERT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(U32At(wav, 4), wav.size() - 8);
    size_t data = wav.find("data", 12);
    ASSERT_NE(data, std::string::npos);
    EXPECT_EQ(U32At(wav, data + 4), wav.size() - data - 8);
    Recording r;
    ASSERT_TRUE(wav_read(program_.dir() + "/out.wav", &r));
    EXPECT_EQ(r.frames() * r.channels * 2, wav.size() - data - 8);
}

class AudioPlatformTestWithoutDevices : public AudioPlatformTest {
protected:
    void SetUp() override { Start("nowhere", "nowhere"); }
};

TEST_F(AudioPlatformTestWithoutDevices, SaysSoOnceWhileRunningAndTheProgramGoesOn) {
    ASSERT_TRUE(program_.wait_file(
        "my_stderr.txt",
        "Audio: cannot open the playback device \"nowhere\" (No such file or directory); nothing "
        "will be heard.\n"));
    ASSERT_TRUE(program_.wait_file("my_stderr.txt",
                                   "Audio: cannot open the capture device \"nowhere\" (No such "
                                   "file or directory); capture gives no samples.\n"));
    // The tone is played and stopped while frames go on: the pointer's circle
    // follows the mouse (the last place is away from the plot).
    for (auto [x, y] : {std::pair{0.3f, 0.1f}, {-0.3f, 0.1f}, {-0.8f, -0.6f}}) {
        program_.move_to_pointer(x, y);
        auto [root_x, root_y] = program_.root_of(x + 0.05f, y);
        int cx = root_x - program_.place().x, cy = root_y - program_.place().y;
        ASSERT_TRUE(program_.wait_image([&](const WindowImage &image) {
            return image.count(cx - 2, cy - 2, cx + 3, cy + 3, 255, 255, 255) > 0;
        })) << x;
        if (x == 0.3f) program_.input("+b3");
        if (x == -0.3f) program_.input("-b3");
    }
    ASSERT_TRUE(program_.wait_animation(300));  // frames go on after the release
    EXPECT_TRUE(program_.running());
    std::string err = program_.read_file("my_stderr.txt");
    size_t lines = 0;
    for (size_t at = err.find("Audio: "); at != std::string::npos; at = err.find("Audio: ", at + 1))
        lines++;
    EXPECT_EQ(lines, 2u) << err;
    // Capture gives no samples: the plot is not drawn.
    EXPECT_EQ(program_.capture().count(220, 80, 580, 520, 255, 255, 255), 0);
}

}  // namespace
