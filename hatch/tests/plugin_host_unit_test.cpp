// The plug-in host: loading from the working directory, the function table
// every plug-in receives, main callbacks, event pumps and view vantage.
#include "plugin_fixture.h"

// Drives the plug-in host through a whole start-up with small probe libraries and judges it by the
// text captured on the way. Install has to come before StartAndRead, since the directory is
// scanned during start-up; StartAndRead returns the loading log, and Frames returns what the
// probes print afterwards. The event pump tests queue faked window messages, run a frame, and
// compare what the pump was handed with what the action function saw in its event pass. The last
// tests call the host's functions directly and check the values they give back.
#define LIB AMBIT_LIBRARY_NAME_TEXT

#include <cinttypes>
#include <csignal>

namespace {

// The table's fixed order, which separately built plug-ins rely on.
const char *const expected_names[63] = {
    "hatch_plugin_callback_set_main",
    "hatch_plugin_get_input_state",
    "hatch_plugin_context_type_get",
    "hatch_plugin_screen_mode_get",
    "hatch_plugin_application_draw",
    "hatch_plugin_gl_proc_address_get",
    "hatch_plugin_clipboard_set",
    "hatch_plugin_clipboard_get",
    "hatch_plugin_callback_set_main",
    "hatch_plugin_callback_set_view_vantage",
    "hatch_plugin_callback_set_view_direction",
    "hatch_plugin_callback_set_event_pump",
    "hatch_plugin_callback_set_image_warp",
    "hatch_plugin_audio_unit_create",
    "hatch_plugin_callback_set_audio_sound_create",
    "hatch_plugin_callback_set_audio_sound_destroy",
    "hatch_plugin_callback_set_audio_sound_play",
    "hatch_plugin_callback_set_audio_sound_is_playing",
    "hatch_plugin_callback_set_audio_sound_set",
    "hatch_plugin_callback_set_audio_sound_stop",
    "hatch_plugin_callback_set_audio_stream_create",
    "hatch_plugin_callback_set_audio_stream_destroy",
    "hatch_plugin_callback_set_audio_stream_feed",
    "hatch_plugin_callback_set_audio_stream_buffer_left",
    "hatch_plugin_callback_set_audio_stream_set",
    "hatch_plugin_callback_set_audio_listener",
    "hatch_plugin_callback_set_audio_read",
    "hatch_plugin_audio_master_volume_get",
    "hatch_plugin_user_allocate",
    "hatch_plugin_button_allocate",
    "hatch_plugin_button_set",
    "hatch_plugin_button_free",
    "hatch_plugin_pointer_allocate",
    "hatch_plugin_pointer_set",
    "hatch_plugin_pointer_free",
    "hatch_plugin_axis_allocate",
    "hatch_plugin_axis_set",
    "hatch_plugin_axis_free",
    "hatch_settings_create",
    "hatch_settings_count",
    "hatch_settings_type",
    "hatch_settings_name",
    "hatch_settings_toggle_get",
    "hatch_settings_toggle_set",
    "hatch_settings_select_get",
    "hatch_settings_select_set",
    "hatch_settings_select_count_get",
    "hatch_settings_select_name_get",
    "hatch_settings_number_float_get",
    "hatch_settings_number_float_set",
    "hatch_settings_number_int_get",
    "hatch_settings_number_int_set",
    "hatch_settings_slider_get",
    "hatch_settings_slider_set",
    "hatch_settings_2d_get",
    "hatch_settings_2d_set",
    "hatch_settings_3d_get",
    "hatch_settings_3d_set",
    "hatch_settings_color_get",
    "hatch_settings_color_set",
    "hatch_settings_4x4_matrix_get",
    "hatch_settings_4x4_matrix_set",
    "hatch_plugin_windows_window_handle_get",
};

// The table address a probe printed while loading: "TABLE <name> <address> <count>"
// (it lands inside the host's "Loading: " line).
const AmbitFunctionList *table_seen_by(const std::string &out, const std::string &probe) {
    // The space at the end keeps a probe name from matching a longer one that starts with it.
    std::string tag = "TABLE " + probe + " ";
    // A missing tag, a second tag, an unreadable address or a count other than 63 all give null,
    // so callers must check before they dereference.
    size_t at = out.find(tag);
    void *address = nullptr;
    unsigned count = 0;
    if (at == std::string::npos || out.find(tag, at + 1) != std::string::npos ||
        sscanf(out.c_str() + at + tag.size(), "%p %u", &address, &count) != 2 || count != 63)
        return nullptr;
    // The printed address can be used as a pointer because the plug-in was loaded into this same
    // process.
    return static_cast<const AmbitFunctionList *>(address);
}

// The load order is read from the log instead of assumed, so the test holds whichever of the two
// files the directory scan gives first.
TEST_F(PluginTest, TwoPluginsGetTheSameTableAndRunInLoadOrderEveryFrame) {
    Install(PROBE_MAIN_A, "a" LIB);
    Install(PROBE_MAIN_B, "b" LIB);
    std::string out = StartAndRead();

    EXPECT_EQ(h_test_count(out, "Loading: "), 2u) << out;
    // The probe's own text must follow its file name directly, which shows that it was printed
    // while that library was loading and not the other one.
    EXPECT_EQ(h_test_count(out, "Loading: a" LIB " TABLE main_a "), 1u) << out;
    EXPECT_EQ(h_test_count(out, "Loading: b" LIB " TABLE main_b "), 1u) << out;
    // The 63 ends the probe's line and the host's verdict comes next. The match is exact, so the
    // spelling has to stay the same as what the host prints.
    EXPECT_EQ(h_test_count(out, " 63\na" LIB " succeded.\n"), 1u) << out;
    EXPECT_EQ(h_test_count(out, " 63\nb" LIB " succeded.\n"), 1u) << out;
    // Directory order decides the load order; the frames must follow it.
    bool a_first = out.find("Loading: a" LIB) < out.find("Loading: b" LIB);
    // One directory scan per look-up: two finds and the one that ends the search.
    EXPECT_EQ(h_test_count(out, "FOUND\n"), 3u);

    // Stops the test here on null, since the lines below read through the pointer.
    const AmbitFunctionList *table = table_seen_by(out, "main_a");
    ASSERT_NE(table, nullptr) << out;
    // Both plug-ins hold the same address, so there is one shared table and not a copy for each.
    EXPECT_EQ(table, table_seen_by(out, "main_b"));
    ASSERT_EQ(table->count, 63u);
    for (uint i = 0; i < 63; i++) {
        EXPECT_STREQ(table->entries[i].name, expected_names[i]) << "entry " << i + 1;
        EXPECT_NE(table->entries[i].function, nullptr) << "entry " << i + 1;
    }
    // The name at index 0 stands in the list again at index 8, and both entries must lead to the
    // same function. Dropping the repeat would shift each later entry by one.
    EXPECT_EQ(table->entries[8].function, table->entries[0].function);
    EXPECT_EQ(table->entries[0].function, (void *)&hatch_plugin_callback_set_main);
    // The name in the table and the C function behind it may differ:
    // "hatch_plugin_get_input_state" is served by hatch_get_input_state.
    EXPECT_EQ(table->entries[1].function, (void *)&hatch_get_input_state);
    EXPECT_EQ(table->entries[3].function, (void *)&hatch_screen_mode_get);
    EXPECT_EQ(table->entries[38].function, (void *)&hatch_settings_create);
    EXPECT_EQ(table->entries[62].function, (void *)&hatch_plugin_windows_window_handle_get);

    const char *first = a_first ? "main_a" : "main_b";
    const char *second = a_first ? "main_b" : "main_a";
    std::string expected;
    // Both probes print once per frame with their own counter. With a loaded first this gives
    // "MAIN main_a 0", "MAIN main_b 0", "MAIN main_a 1" and so on, six lines for three frames.
    for (int frame = 0; frame < 3; frame++)
        for (const char *probe : {first, second})
            expected += "MAIN " + std::string(probe) + " " + std::to_string(frame) + "\n";
    EXPECT_EQ(Frames(3), expected);
}

// The lower end of the scan count: two plug-ins need three look-ups, none needs one, and that one
// finds nothing.
TEST_F(PluginTest, WithoutPluginsTheScanRunsOnceAndNothingLoads) {
    std::string out = StartAndRead();
    EXPECT_EQ(h_test_count(out, "FOUND\n"), 1u) << out;
    EXPECT_EQ(out.find("Loading"), std::string::npos) << out;
    EXPECT_EQ(hatch_settings_count(), 0u);  // "Post Plugin" went: no image warp
    EXPECT_EQ(Frames(2), "");
}

// Both checks search for a piece of the log, so it does not matter which library is loaded first.
// The probe that loaded must still run its callback afterwards.
TEST_F(PluginTest, ALibraryWithoutEntryPointFailsAndLoadingGoesOn) {
    Install(PROBE_NO_ENTRY, "x" LIB);
    Install(PROBE_MAIN_A, "a" LIB);
    std::string out = StartAndRead();
    // The loader's error lands on the still open "Loading: " line, and the host's own verdict
    // follows on the next line.
    EXPECT_NE(out.find("Loading: x" LIB " Ambit ERROR: ambit_lib_main not found in x" LIB ".\nx" LIB
                       " failed.\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(" 63\na" LIB " succeded.\n"), std::string::npos) << out;
    EXPECT_EQ(Frames(1), "MAIN main_a 0\n");
}

// The ELF checks before loading and a crash's signal are the POSIX host's.
#ifndef _WIN32
TEST_F(PluginTest, ACutPluginIsSkippedAndLoadingGoesOn) {
    // The first 4 KiB of a real plug-in, as a half-finished copy leaves it.
    std::filesystem::copy_file(PROBE_MAIN_B, dir_ / "cut.so");
    // The start of the file, with its ELF header, stays intact while the segments it describes now
    // reach past the end.
    std::filesystem::resize_file(dir_ / "cut.so", 4096);
    Install(PROBE_MAIN_A, "a.so");
    std::string out = StartAndRead();
    // Stdout carries only the general "not found" message; the precise reason goes to stderr and
    // is checked below.
    EXPECT_NE(out.find("Loading: cut.so Ambit ERROR: library cut.so not found.\ncut.so failed.\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(" 63\na.so succeded.\n"), std::string::npos) << out;
    EXPECT_NE(ReadFile("my_stderr.txt").find("./cut.so: a segment lies beyond the end of the file"),
              std::string::npos);
    EXPECT_EQ(Frames(1), "MAIN main_a 0\n");
}

TEST_F(PluginTest, WhatWasWrittenBeforeAPluginCrashedIsInTheFiles) {
    Install(PROBE_CRASH, "crash.so");
    // The start-up runs in a child process, so the kill does not end the test runner, and the
    // parent can read the files the child left. SIGKILL cannot be caught and no buffers are
    // flushed at exit, so text found afterwards had already been written out.
    EXPECT_EXIT(Start(800, 600, 0, FALSE), testing::KilledBySignal(SIGKILL), "");
    std::string out = ReadFile("my_stdout.txt");
    EXPECT_NE(out.find("FOUND\nLoading: crash.so TABLE crash "), std::string::npos) << out;
    EXPECT_EQ(ReadFile("my_stderr.txt"), "CRASH crash");
}
#endif

TEST_F(PluginTest, AnEventPumpForEveryMessageThatConsumesHidesThemAll) {
    Install(PROBE_EVENT_PUMP, "pump" LIB);
    StartAndRead();
    Frames(1);  // the new window's own size message
    // Static because the lambda below captures nothing and can still reach these.
    static uint events_seen;
    static bool mouse_down_seen;
    // Both start at values the test does not expect, so it also fails if the action function never
    // runs in its event pass.
    events_seen = 99;
    mouse_down_seen = true;
    hatch_action_func_set(
        [](HInputState *in, void *) {
            if (in->mode == HAM_EVENT) {
                events_seen = in->button_event_count;
                mouse_down_seen = in->pointers[0].button[0];
            }
        },
        nullptr);
    // Drops what the first frame left, so the count at the end covers just the six messages queued
    // below.
    h_fake().default_handled.clear();
    h_fake_key('A', true, 0x1E0001);
    h_fake_push(H_WM_CHAR, 'a');
    h_fake_push(H_WM_LBUTTONDOWN);
    h_fake_wheel(-120);
    h_fake_size(640, 480);
    h_fake_push(H_WM_CLOSE);
    bool running = false;
    std::string out = h_test_stdout_of([&] { running = Frame(); });

    // A close message that got through would make Frame return false.
    EXPECT_TRUE(running) << "the close message reached the platform";
    EXPECT_EQ(events_seen, 0u);
    EXPECT_FALSE(mouse_down_seen);
    uint width = 0, height = 0;
    // The queued 640 x 480 size message was hidden too, so the stored mode is still the one from
    // start-up.
    hatch_screen_mode_get(&width, &height, nullptr);
    EXPECT_EQ(width, 800u);
    EXPECT_EQ(height, 600u);
    // The pump saw each message once, and each went to the default handling only.
    EXPECT_EQ(h_test_count(out, "PUMP "), 6u) << out;
    // Message number and first parameter: 256 is WM_KEYDOWN with 65 for 'A', and 16 below is
    // WM_CLOSE.
    EXPECT_NE(out.find("PUMP 256 65\n"), std::string::npos) << out;
    EXPECT_NE(out.find("PUMP 16 0\n"), std::string::npos) << out;
    EXPECT_EQ(h_fake().default_handled.size(), 6u);
}

// Entries are tried in the order they were set. 'B' stops at the first entry, 'C' falls through to
// the catch-all, and the third entry is never reached because an earlier one already takes 'B'.
TEST_F(PluginTest, EventPumpTakesTheFirstMatchingEntryOnly) {
    StartAndRead();
    Frame();  // the new window's own size message
    static std::vector<std::string> calls;
    static uint events_seen;
    // Static variables outlive the test body, so they are reset in case the test is repeated in
    // one process.
    calls.clear();
    events_seen = 0;
    hatch_action_func_set(
        [](HInputState *in, void *) {
            if (in->mode == HAM_EVENT) events_seen = in->button_event_count;
        },
        nullptr);
    hatch_plugin_callback_set_event_pump(
        'B', FALSE, [](HInputState *, void *, uint m, uintptr_t w, intptr_t) {
            calls.push_back("B " + std::to_string(m) + " " + std::to_string(w));
        });
    // (uint)-1 stands for no particular key and matches whatever earlier entries let pass. Set
    // before the 'B' entry, it would take 'B' as well.
    hatch_plugin_callback_set_event_pump(
        (uint)-1, FALSE, [](HInputState *, void *, uint m, uintptr_t w, intptr_t) {
            calls.push_back("all " + std::to_string(m) + " " + std::to_string(w));
        });
    hatch_plugin_callback_set_event_pump(
        'B', TRUE,
        [](HInputState *, void *, uint, uintptr_t, intptr_t) { calls.push_back("never"); });
    h_fake_key('B', true);
    h_fake_key('C', true);
    Frame();
    // The whole list is compared, so a second call for the same key would fail as well.
    EXPECT_EQ(calls, (std::vector<std::string>{"B 256 66", "all 256 67"}));
    // Neither entry consumes, so the platform handled both keys.
    EXPECT_EQ(events_seen, 2u);
}

// The array is both input and output: the probe's 0.1 is added to x, giving 0 + 0.1, while y and z
// keep the caller's 0 and 1.
TEST_F(PluginTest, AnAdditiveVantageAddsToTheCallersDefault) {
    Install(PROBE_VANTAGE, "vantage" LIB);
    StartAndRead();
    float position[3] = {0, 0, 1};
    hatch_view_vantage(position);
    EXPECT_FLOAT_EQ(position[0], 0.1f);
    EXPECT_FLOAT_EQ(position[1], 0);
    EXPECT_FLOAT_EQ(position[2], 1);
}

// Starts the platform twice in one test, so the values must follow the latest start: -1 and null
// without a window, then 0 and the window system's own handle.
TEST_F(PluginTest, ContextTypeAndWindowHandleFollowTheWindow) {
    StartAndRead(1);  // a context type that opens no window
    EXPECT_EQ(hatch_plugin_context_type_get(), -1);
    EXPECT_EQ(hatch_plugin_windows_window_handle_get(), nullptr);
    StartAndRead(0);
    EXPECT_EQ(hatch_plugin_context_type_get(), 0);
    EXPECT_NE(hatch_plugin_windows_window_handle_get(), nullptr);
    EXPECT_EQ(hatch_plugin_windows_window_handle_get(), h_ws.native_window());
}

}  // namespace
