// The platform core on the real X11 binding: start-up opens the window with
// its GL context current, the multisample search settles on what the driver
// offers, and screen-mode changes rebuild the window.
#include "x11_test_support.h"

#include "hatch.h"
#include "scratch_directory.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <X11/Xatom.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {

int g_update_calls = 0;
GLXContext g_context_at_update = nullptr;

void count_update() {
    ++g_update_calls;
    g_context_at_update = glXGetCurrentContext();
}

GLint gl_integer(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

class HatchOnX11 : public testing::Test {
protected:
    // One start-up per test program: hatch_init sets up process-wide state.
    static void SetUpTestSuite() {
        // Not removed: hatch writes its logs there until the process exits.
        std::string dir = scratch_directory_make("hatch_display_test");
        ASSERT_FALSE(dir.empty());
        std::filesystem::current_path(dir);
        // hatch_init sends the streams to files; keep the test's own output visible.
        int saved_out = dup(1), saved_err = dup(2);
        hatch_init(0, 0, nullptr, 800, 600, 16, FALSE, "Display Test");
        std::fflush(stdout);
        dup2(saved_out, 1);
        dup2(saved_err, 2);
        close(saved_out);
        close(saved_err);
        drain_messages();  // the first size; no frame loop runs here
    }

    void TearDown() override {
        // Every test leaves the start-up mode behind it.
        hatch_gl_context_update_func_set(nullptr);
        hatch_screen_mode_set(800, 600, 16, FALSE);
        h_ws.display_mode_set(1280, 1024);
        drain_messages();
    }
};

TEST_F(HatchOnX11, StartUpLeavesTheContextCurrentWithTheSamplesOffered) {
    ASSERT_TRUE(h_ws.window_exists());
    EXPECT_NE(glXGetCurrentContext(), nullptr);
    EXPECT_EQ(glXGetCurrentContext(), h_ws.context_main());
    // 16 asked, llvmpipe offers 4: the search halves 16 and 8 away.
    EXPECT_EQ(gl_integer(GL_SAMPLE_BUFFERS), 1);
    EXPECT_EQ(gl_integer(GL_SAMPLES), 4);
    uint width = 0, height = 0;
    boolean fullscreen = TRUE;
    hatch_screen_mode_get(&width, &height, &fullscreen);
    EXPECT_EQ(width, 800u);
    EXPECT_EQ(height, 600u);
    EXPECT_FALSE(fullscreen);
}

TEST_F(HatchOnX11, ScreenModeSetRebuildsTheWindowAndCallsTheUpdateOnce) {
    ::Window old_window = h_x11().window;
    void *old_context = h_ws.context_main();
    g_update_calls = 0;
    hatch_gl_context_update_func_set(count_update);

    ASSERT_TRUE(hatch_screen_mode_set(640, 480, 0, FALSE));
    EXPECT_EQ(g_update_calls, 1);
    EXPECT_NE(h_x11().window, old_window);
    EXPECT_NE(h_ws.context_main(), old_context);
    EXPECT_EQ(g_context_at_update, h_ws.context_main());  // current when the update ran
    EXPECT_EQ(gl_integer(GL_SAMPLE_BUFFERS), 0);
    EXPECT_EQ(drain_messages(), "SZ640x480");
    XWindowAttributes attributes{};
    XGetWindowAttributes(h_x11().display, h_x11().window, &attributes);
    EXPECT_EQ(attributes.width, 640);
    EXPECT_EQ(attributes.height, 480);
    EXPECT_EQ(attributes.map_state, IsViewable);

    // The same mode again touches nothing.
    EXPECT_TRUE(hatch_screen_mode_set(640, 480, 4, FALSE));
    EXPECT_EQ(g_update_calls, 1);
}

TEST_F(HatchOnX11, FullscreenModesAskTheWindowManagerAndChangeTheDisplay) {
    // From a window the display stays; the borderless window covers the size.
    ASSERT_TRUE(hatch_screen_mode_set(1024, 768, 0, TRUE));
    uint32_t width = 0, height = 0;
    h_ws.screen_size(&width, &height);
    EXPECT_EQ(width, 1280u);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char *state = nullptr;
    XGetWindowProperty(h_x11().display, h_x11().window, h_x11().net_wm_state, 0, 8, False, XA_ATOM,
                       &type, &format, &count, &left, &state);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(reinterpret_cast<Atom *>(state)[0], h_x11().net_wm_state_fullscreen);
    XFree(state);

    // From fullscreen to fullscreen the display mode follows.
    ASSERT_TRUE(hatch_screen_mode_set(800, 600, 0, TRUE));
    drain_messages();
    h_ws.screen_size(&width, &height);
    EXPECT_EQ(width, 800u);
    EXPECT_EQ(height, 600u);
}

}  // namespace
