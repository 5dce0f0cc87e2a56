// Start-up: stream redirection, sizes, display mode, context types, the
// pixel-format search, and the failures that end the process.
#include "core_fixture.h"

#include <string>
#include <vector>

// A my_stdout.txt with old text is planted first, so finding none of that text afterwards shows
// that start-up replaces the file's content instead of appending to it.
TEST_F(CoreTest, StartUpRedirectsTheStreamsToFilesInTheWorkingDirectory) {
    {
        // The enclosing block destroys the stream, which flushes and closes the file before
        // hatch_init works with the same name.
        std::ofstream old(dir_ / "my_stdout.txt");
        old << "from an earlier run\n";
    }
    hatch_init(0, 1, nullptr, 800, 600, 0, FALSE, "streams");
    printf("to stdout\n");
    fprintf(stderr, "to stderr\n");
    // Comes before the checks, so that a failing one is reported on the test's own output and not
    // into the redirected file.
    h_test_streams_restore();
    EXPECT_EQ(ReadFile("my_stdout.txt").find("from an earlier run"), std::string::npos);
    EXPECT_NE(ReadFile("my_stdout.txt").find("to stdout\n"), std::string::npos);
    EXPECT_NE(ReadFile("my_stderr.txt").find("to stderr\n"), std::string::npos);
}

// No Frame() runs here, so the values are those that start-up alone leaves behind.
TEST_F(CoreTest, StartUpStateBeforeTheFirstFrame) {
    // A counter that is not zero makes the exact check of minute_time meaningful: even these three
    // ticks would show if they were counted as elapsed time.
    h_fake().counter = 3;
    Start(1024, 768, 0, FALSE);
    ASSERT_EQ(h_fake().windows_created.size(), 1u);
    const HFakeWindow &window = h_fake().windows_created[0];
    EXPECT_EQ(window.width, 1024u);
    EXPECT_EQ(window.height, 768u);
    EXPECT_FALSE(window.fullscreen);
    EXPECT_EQ(window.title, "core test");
    EXPECT_EQ(h_fake().current_context, h_fake().main_context);
    EXPECT_EQ(h_context_type_get(), 0);
    EXPECT_EQ(h_fake().swap_intervals, std::vector<int>{1});
    EXPECT_TRUE(h_fake().display_modes.empty());
    EXPECT_EQ(input()->frame_number, 0u);
    EXPECT_EQ(input()->minute_time, 0.0);
    EXPECT_EQ(input()->mode, HAM_DRAW);
    uint width = 0, height = 0;
    // Starts as TRUE so that the later check for FALSE can pass only if the call writes through
    // the pointer.
    boolean fullscreen = TRUE;
    // The returned ratio is height over width: 768 / 1024 = 0.75.
    EXPECT_DOUBLE_EQ(hatch_screen_mode_get(&width, &height, &fullscreen), 0.75);
    EXPECT_EQ(width, 1024u);
    EXPECT_EQ(height, 768u);
    EXPECT_FALSE(fullscreen);
}

// Comparing with the exact string covers both the length and the absence of stray characters after
// the cut. hatch_init is called directly because the title has to be chosen here.
TEST_F(CoreTest, TitleIsCutAt511Characters) {
    std::string long_title(600, 't');
    hatch_init(0, 0, nullptr, 800, 600, 0, FALSE, long_title.c_str());
    h_test_streams_restore();
    EXPECT_EQ(h_fake().windows_created.back().title, std::string(511, 't'));
}

// A zero in either dimension makes both fall back to the screen's size, so 800 x 0 opens at 1920 x
// 1080 and the 800 is dropped. The display mode changes only for a fullscreen window whose size
// differs from the screen's: 800 x 600 needs it, 1920 x 1080 does not.
TEST_F(CoreTest, SizesAndFullscreenAtStartUp) {
    struct Case {
        uint width, height;
        boolean fullscreen;
        uint window_width, window_height;
        bool mode_change;
    };
    // The fake screen is 1920 x 1080.
    const Case cases[] = {
        {0, 0, FALSE, 1920, 1080, false},  {0, 600, FALSE, 1920, 1080, false},
        {800, 0, TRUE, 1920, 1080, false}, {1920, 1080, TRUE, 1920, 1080, false},
        {800, 600, TRUE, 800, 600, true},  {800, 600, FALSE, 800, 600, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " fs " << (int)c.fullscreen);
        h_fake_reset();
        Start(c.width, c.height, 0, c.fullscreen);
        const HFakeWindow &window = h_fake().windows_created.back();
        EXPECT_EQ(window.width, c.window_width);
        EXPECT_EQ(window.height, c.window_height);
        EXPECT_EQ(window.fullscreen, c.fullscreen != FALSE);
        std::vector<std::pair<uint32_t, uint32_t>> modes;
        // The whole list is compared, so a repeated or needless mode change fails the case just as
        // a missing one does.
        if (c.mode_change) modes.emplace_back(c.width, c.height);
        EXPECT_EQ(h_fake().display_modes, modes);
    }
}

// Types 0 and 2 both end up reported as type 0. Types 1 and 5 are refused, which leaves no window
// and a type of -1, and hatch_support_context has to give the same verdict as start-up.
TEST_F(CoreTest, ContextTypesZeroAndTwoOpenAWindow) {
    struct Case {
        int type;
        bool window;
    };
    for (const Case &c : {Case{0, true}, Case{2, true}, Case{1, false}, Case{5, false}}) {
        SCOPED_TRACE(c.type);
        h_fake_reset();
        // With a refused type this call must come back with the process alive, unlike the start-up
        // failures that exit.
        Start(800, 600, 0, FALSE, c.type);
        EXPECT_EQ(h_fake().windows_created.size(), c.window ? 1u : 0u);
        EXPECT_EQ(h_context_type_get(), c.window ? 0 : -1);
        EXPECT_EQ(hatch_support_context(c.type), c.window);
    }
}

// The search tries a sample count with and without stereo, halves it on failure and gives up below
// 2, then asks for a classic format without multisampling. Asking for 16 where the driver has 4
// misses four times at 16 and four times at 8, misses stereo at 4 and hits {4, false}.
TEST_F(CoreTest, PixelFormatSearchHalvesSamplesThenFallsBack) {
    struct Case {
        const char *name;
        uint samples;
        bool has_multisample;
        uint32_t max_samples;
        bool stereo_available;
        std::vector<HFakeFormatAttempt> multisample;
        std::vector<HFakeFormatAttempt> classic;
        uint32_t chosen_samples;
    };
    // A sample count gets two rounds of stereo then non-stereo before it is given up. The recorded
    // pair does not show what differs between the rounds.
    auto four_attempts = [](uint32_t samples) {
        return std::vector<HFakeFormatAttempt>{
            {samples, true}, {samples, false}, {samples, true}, {samples, false}};
    };
    // Puts partial lists end to end, so that a case can name whole failed rounds and spell out
    // just the one where the search stops.
    auto join = [](std::vector<std::vector<HFakeFormatAttempt>> parts) {
        std::vector<HFakeFormatAttempt> all;
        for (auto &part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // A request for 1 sample, or a driver without the multisample search, goes straight to the
    // classic list. With 3 samples the next count is 3 / 2 = 1, which ends the multisample search
    // although that driver offers 1.
    const Case cases[] = {
        {"16 on a driver with at most 4",
         16,
         true,
         4,
         false,
         join({four_attempts(16), four_attempts(8), {{4, true}, {4, false}}}),
         {},
         4},
        {"stereo found first", 4, true, 8, true, {{4, true}}, {}, 4},
        {"no multisample format at all",
         8,
         true,
         0,
         false,
         join({four_attempts(8), four_attempts(4), four_attempts(2)}),
         {{0, true}, {0, false}},
         0},
        {"no multisample search", 16, false, 4, false, {}, {{0, true}, {0, false}}, 0},
        {"single sample asked", 1, true, 4, true, {}, {{0, true}}, 0},
        {"odd count halves by integer division",
         3,
         true,
         1,
         false,
         four_attempts(3),
         {{0, true}, {0, false}},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        h_fake_reset();
        // The driver's abilities are set after the reset and before Start(), because the format is
        // searched while the window is being opened.
        h_fake().has_multisample = c.has_multisample;
        h_fake().max_samples = c.max_samples;
        h_fake().stereo_available = c.stereo_available;
        Start(800, 600, c.samples, FALSE);
        // Equal lists also prove where the search ends: an attempt made after a hit would appear
        // as an extra entry.
        EXPECT_EQ(h_fake().multisample_attempts, c.multisample);
        EXPECT_EQ(h_fake().classic_attempts, c.classic);
        ASSERT_EQ(h_fake().windows_created.size(), 1u);
        // Asks the format the window was really created with, so a hit that was found but not used
        // would fail here.
        EXPECT_EQ(h_ws.format_samples(h_fake().windows_created[0].format), c.chosen_samples);
    }
}

// Start-up misses with stereo and hits without it. That outcome outlives the first window: the
// later mode change asks for non-stereo at once, giving one attempt instead of two.
TEST_F(CoreTest, ClassicFallbackWithoutStereoStopsAskingForStereo) {
    Start(800, 600, 0, FALSE);
    ASSERT_EQ(h_fake().classic_attempts.size(), 2u);
    h_fake().classic_attempts.clear();
    ASSERT_TRUE(hatch_screen_mode_set(640, 480, 0, FALSE));
    EXPECT_EQ(h_fake().classic_attempts, (std::vector<HFakeFormatAttempt>{{0, false}}));
}

// Death tests on Windows run the test again in a new process, which works
// in a scratch directory of its own; the files it leaves are not found here.
#ifndef _WIN32
// Start-up failures end the process with a failure status after saying why,
// in the diagnostics files and on the standard error it was started with.
TEST_F(CoreTest, StartUpFailuresExitWithTheirMessages) {
    struct Case {
        const char *name;
        void (*configure)(HFake &);
        const char *text;
        const char *caption;  // of the box; null for a print without a box
    };
    const Case cases[] = {
        {"class", [](HFake &f) { f.window_result = H_WINDOW_ERR_CLASS; },
         "HATCH Error: Failed To Register The Window Class.", "Hatch ERROR"},
        {"window", [](HFake &f) { f.window_result = H_WINDOW_ERR_CREATE; },
         "HATCH Error: Window Creation Error.", "ERROR"},
        {"device context", [](HFake &f) { f.window_result = H_WINDOW_ERR_DC; },
         "HATCH Error: Can't Create A GL Device Context.", "ERROR"},
        {"set format", [](HFake &f) { f.window_result = H_WINDOW_ERR_SET_FORMAT; },
         "HATCH Error: Can't Set The PixelFormat.", "ERROR"},
        {"context", [](HFake &f) { f.window_result = H_WINDOW_ERR_CONTEXT; },
         "HATCH Error: Can't Create A GL Rendering Context.", "ERROR"},
        {"activate", [](HFake &f) { f.make_current_ok = false; },
         "HATCH Error: Can't Activate The GL Rendering Context.", "ERROR"},
        {"no pixel format", [](HFake &f) { f.classic_available = false; },
         "HATCH Error: ChoosePixelFormat() failed: Cannot find a suitable pixel format.\n",
         nullptr},
        {"no display", [](HFake &f) { f.connect_ok = false; },
         "HATCH Error: Cannot connect to the display.", "ERROR"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset the previous case's failure would still be set, and it would be
        // unclear which of the two ended the process.
        h_fake_reset();
        c.configure(h_fake());
        // The call runs in a child process, so the test survives the exit and can then read the
        // files the child left in the working directory. The $ demands that the message be the
        // last thing on standard error.
        EXPECT_EXIT(hatch_init(0, 0, nullptr, 800, 600, 0, FALSE, "failing"),
                    testing::ExitedWithCode(1), "HATCH Error: Failed to create OpenGL Context\n$");
        std::string out = ReadFile("my_stdout.txt");
        std::string err = ReadFile("my_stderr.txt");
        const std::string last = "HATCH Error: Failed to create OpenGL Context";
        // Both sizes are unsigned, so a shorter output would make the subtraction in the next
        // check wrap around; the assertion stops the test before that.
        ASSERT_GE(out.size(), last.size());
        EXPECT_EQ(out.substr(out.size() - last.size()), last);  // the very last words, no line end
        EXPECT_NE(out.find(c.text), std::string::npos) << out;
        EXPECT_NE(err.find(c.text), std::string::npos) << err;
    }
}
#endif

// After a successful start, a failed rebuild returns FALSE and leaves the process running, where
// the same failure at start-up would exit.
TEST_F(CoreTest, ScreenModeRebuildFailureReportsWithABoxAndKeepsTheMode) {
    Start(800, 600, 0, FALSE);
    h_fake().window_result = H_WINDOW_ERR_CREATE;
    std::string printed, errors;
    // The capture of stdout is nested in the capture of stderr, so a single call of
    // hatch_screen_mode_set fills both strings.
    errors = h_test_output_of(STDERR_FILENO, [&] {
        printed =
            h_test_stdout_of([] { EXPECT_FALSE(hatch_screen_mode_set(1024, 768, 0, FALSE)); });
    });
    EXPECT_NE(errors.find("HATCH Error: Window Creation Error."), std::string::npos);
    ASSERT_EQ(h_fake().message_boxes.size(), 1u);
    EXPECT_EQ(h_fake().message_boxes[0].text, "HATCH Error: Window Creation Error.");
    EXPECT_EQ(h_fake().message_boxes[0].caption, "ERROR");
    EXPECT_NE(printed.find("HATCH Error: Window Creation Error."), std::string::npos);
    uint width = 0;
    hatch_screen_mode_get(&width, nullptr, nullptr);
    EXPECT_EQ(width, 800u);
    // The same request again is not taken for the current mode.
    h_fake().window_result = H_WINDOW_OK;
    EXPECT_TRUE(hatch_screen_mode_set(1024, 768, 0, FALSE));
    EXPECT_EQ(h_fake().windows_created.back().width, 1024u);
}
