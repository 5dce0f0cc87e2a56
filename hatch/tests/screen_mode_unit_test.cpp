// hatch_screen_mode_set and _get: when the window is rebuilt, which display
// modes change, and the GL-context-update call.
#include "core_fixture.h"

#include <utility>
#include <vector>

namespace {

// Checks mode changes by counting what the fake window system recorded: windows created and
// destroyed, display modes asked for, and contexts made. The two globals here are filled by
// CountUpdate, which the tests register as the context update function. It has to be registered
// after Start, because a start-up forgets it, and the globals must be reset by each test that
// reads them.
int g_updates = 0;
bool g_update_saw_new_context = false;
// Records whether the new window and context were already in place at the time of the call. The
// null check matters, since two null contexts would also compare equal.
void CountUpdate() {
    g_updates++;
    g_update_saw_new_context = h_fake().window_exists &&
                               h_fake().current_context == h_fake().main_context &&
                               h_fake().main_context != nullptr;
}

}  // namespace

// Size and fullscreen flag match the running mode, so asking for 16 samples instead of 0 must not
// rebuild the window.
TEST_F(CoreTest, ScreenModeSetWithTheCurrentModeChangesNothing) {
    Start(800, 600, 0, FALSE);
    g_updates = 0;
    hatch_gl_context_update_func_set(CountUpdate);
    EXPECT_TRUE(hatch_screen_mode_set(800, 600, 16, FALSE));  // samples do not count
    EXPECT_EQ(h_fake().windows_destroyed, 0);
    EXPECT_EQ(h_fake().windows_created.size(), 1u);
    EXPECT_EQ(g_updates, 0);
}

TEST_F(CoreTest, ScreenModeSetRebuildsTheWindowAndCallsTheUpdateOnce) {
    Start(800, 600, 0, FALSE);
    g_updates = 0;
    g_update_saw_new_context = false;
    hatch_gl_context_update_func_set(CountUpdate);
    // Kept only to compare addresses; the context behind it is gone after the mode change.
    void *old_context = h_fake().main_context;
    EXPECT_TRUE(hatch_screen_mode_set(1024, 768, 4, FALSE));
    EXPECT_EQ(h_fake().windows_destroyed, 1);
    ASSERT_EQ(h_fake().windows_created.size(), 2u);
    const HFakeWindow &window = h_fake().windows_created[1];
    EXPECT_EQ(window.width, 1024u);
    EXPECT_EQ(window.title, "core test");
    EXPECT_EQ(h_ws.format_samples(window.format), 4u);
    EXPECT_NE(h_fake().main_context, old_context);
    EXPECT_EQ(g_updates, 1);
    EXPECT_TRUE(g_update_saw_new_context);
    // One entry for each of the two windows.
    EXPECT_EQ(h_fake().swap_intervals, (std::vector<int>{1, 1}));  // the new window is paced too
    uint width = 0, height = 0;
    // The return value is height divided by width: 768 / 1024 = 0.75.
    EXPECT_DOUBLE_EQ(hatch_screen_mode_get(&width, &height, nullptr), 0.75);
    EXPECT_EQ(width, 1024u);
    EXPECT_EQ(height, 768u);
    // A new start-up forgets the update function.
    Start();
    g_updates = 0;
    EXPECT_TRUE(hatch_screen_mode_set(640, 480, 0, FALSE));
    EXPECT_EQ(g_updates, 0);
}

// The frame takes in the size message and makes 700 x 500 the current mode. Asking for 800 x 600
// is then a real change and creates a second window, though it equals the start-up size.
TEST_F(CoreTest, UserResizeMakesTheOldSizeANewMode) {
    Start(800, 600, 0, FALSE);
    h_fake_size(700, 500);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(hatch_screen_mode_set(800, 600, 0, FALSE));
    EXPECT_EQ(h_fake().windows_created.size(), 2u);
}

// Going from windowed to fullscreen asks for no display mode. Leaving fullscreen asks for 1920 x
// 1080 only if the display is not already at that size. A zero width replaces both sizes, so 0 x
// 600 becomes 1920 x 1080.
TEST_F(CoreTest, ScreenModeSetChangesTheDisplayOnlyFromFullscreen) {
    struct Case {
        const char *name;
        uint from_width, from_height;
        boolean from_fullscreen;
        uint to_width, to_height;
        boolean to_fullscreen;
        std::vector<std::pair<uint32_t, uint32_t>> modes;  // asked after start-up
        uint window_width, window_height;
    };
    // The fake screen is 1920 x 1080.
    const Case cases[] = {
        {"windowed to fullscreen covers from the corner",
         800,
         600,
         FALSE,
         1024,
         768,
         TRUE,
         {},
         1024,
         768},
        {"fullscreen to another fullscreen size",
         800,
         600,
         TRUE,
         1024,
         768,
         TRUE,
         {{1024, 768}},
         1024,
         768},
        {"fullscreen to windowed restores the screen",
         800,
         600,
         TRUE,
         800,
         600,
         FALSE,
         {{1920, 1080}},
         800,
         600},
        {"fullscreen at screen size to windowed", 1920, 1080, TRUE, 800, 600, FALSE, {}, 800, 600},
        {"zero means the screen size", 800, 600, FALSE, 0, 600, FALSE, {}, 1920, 1080},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the records of the case before, so each row starts from a fresh fake.
        h_fake_reset();
        h_fake().size_message_on_create = false;  // keep the mode as asked
        Start(c.from_width, c.from_height, 0, c.from_fullscreen);
        ASSERT_TRUE(Frame());  // the screen cache now holds the display's current mode
        // Forgets the modes that start-up itself asked for, as a fullscreen start may do.
        h_fake().display_modes.clear();
        EXPECT_TRUE(hatch_screen_mode_set(c.to_width, c.to_height, 0, c.to_fullscreen));
        EXPECT_EQ(h_fake().display_modes, c.modes);
        const HFakeWindow &window = h_fake().windows_created.back();
        EXPECT_EQ(window.width, c.window_width);
        EXPECT_EQ(window.height, c.window_height);
        EXPECT_EQ(window.fullscreen, c.to_fullscreen != FALSE);
        // Starts as the opposite of the expected value, so the check fails if the call leaves it
        // untouched.
        boolean fullscreen = !c.to_fullscreen;
        hatch_screen_mode_get(nullptr, nullptr, &fullscreen);
        EXPECT_EQ(fullscreen, c.to_fullscreen);
    }
}

// With no window to rebuild the call still succeeds, and the stored width is what a later get
// returns.
TEST_F(CoreTest, ScreenModeSetWithoutAWindowOnlyStoresTheMode) {
    Start(800, 600, 0, FALSE, 1);  // a context type that opens no window
    EXPECT_TRUE(hatch_screen_mode_set(640, 480, 0, FALSE));
    EXPECT_EQ(h_fake().windows_created.size(), 0u);
    uint width = 0;
    hatch_screen_mode_get(&width, nullptr, nullptr);
    EXPECT_EQ(width, 640u);
}
