// Which binding the Linux build connects, and what it says when none does:
// HATCH_PLATFORM forcing one (or naming none of this build), the reasons of
// each binding that was tried. No display: every case here fails to connect.
#include <gtest/gtest.h>

#include "h_window_system.h"
#include "scratch_directory.h"

#include <cstdlib>
#include <string>

namespace {

struct Environment {
    const char *platform, *wayland_display, *display;
};

void apply(const char *name, const char *value) {
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

TEST(BindingChoice, NoneConnectsAndTheReasonsSayWhy) {
    std::string runtime = scratch_directory_make("binding_choice");
    ASSERT_FALSE(runtime.empty());
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    unsetenv("WAYLAND_SOCKET");
    struct Case {
        Environment env;
        const char *why;  // the start of the reason, all of it when it ends in '.'
    };
    const Case cases[] = {
        {{"bogus", "wayland-0", ":0"},
         "HATCH_PLATFORM=bogus names no window system of this build (wayland, x11)."},
        {{"wayland", nullptr, ":0"},
         "HATCH_PLATFORM=wayland: No Wayland compositor: WAYLAND_DISPLAY is not set."},
        {{"wayland", "no-such-socket", nullptr},
         "HATCH_PLATFORM=wayland: The Wayland compositor of WAYLAND_DISPLAY=no-such-socket does "
         "not answer ("},
        {{"x11", "no-such-socket", nullptr},
         "HATCH_PLATFORM=x11: No X server: DISPLAY is not set."},
        {{"x11", nullptr, ":97"},
         "HATCH_PLATFORM=x11: The X server of DISPLAY=:97 does not answer."},
        // Not forced: every binding is tried, Wayland first, and each says why not.
        {{nullptr, nullptr, nullptr},
         "No Wayland compositor: WAYLAND_DISPLAY is not set. No X server: DISPLAY is not set."},
        {{"", "no-such-socket", ":97"},
         "The Wayland compositor of WAYLAND_DISPLAY=no-such-socket does not answer ("},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        apply("HATCH_PLATFORM", c.env.platform);
        apply("WAYLAND_DISPLAY", c.env.wayland_display);
        apply("DISPLAY", c.env.display);
        std::string why;
        EXPECT_FALSE(h_ws_select(&why));
        std::string expected = c.why;
        if (expected.back() == '.')
            EXPECT_EQ(why, expected);
        else
            EXPECT_EQ(why.substr(0, expected.size()), expected);
    }
    // Both reasons when neither answers, the X server's last.
    apply("HATCH_PLATFORM", nullptr);
    apply("WAYLAND_DISPLAY", "no-such-socket");
    apply("DISPLAY", ":97");
    std::string why;
    EXPECT_FALSE(h_ws_select(&why));
    EXPECT_NE(why.find("). The X server of DISPLAY=:97 does not answer."), std::string::npos)
        << why;
    std::filesystem::remove_all(runtime);
}

}  // namespace
