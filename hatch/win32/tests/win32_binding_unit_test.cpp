// The Win32 binding's own pieces that Wine cannot show with a real device:
// the multisample attribute lists of every search attempt (llvmpipe offers
// 4 samples at most) and the conversion of WM_TOUCH points (Wine has no touch
// input). Run under Wine in the Windows build.
#include "win32_internal.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// The attribute list as (key, value) pairs, checking it ends with its 0.
std::map<int, int> pairs_of(const int *list) {
    std::map<int, int> pairs;
    int i = 0;
    for (; i + 1 < kMultisampleAttributeCount && list[i] != 0; i += 2) pairs[list[i]] = list[i + 1];
    EXPECT_EQ(i, kMultisampleAttributeCount - 1);
    EXPECT_EQ(list[kMultisampleAttributeCount - 1], 0);
    return pairs;
}

}  // namespace

TEST(Win32Formats, EveryAttemptAsksForAnRgbaDoubleBufferedWindowFormatWithItsSamplesAndStereo) {
    const std::map<int, int> fixed = {
        {0x2001, 1},       // WGL_DRAW_TO_WINDOW_ARB
        {0x2010, 1},       // WGL_SUPPORT_OPENGL_ARB
        {0x2011, 1},       // WGL_DOUBLE_BUFFER_ARB
        {0x2013, 0x202B},  // WGL_PIXEL_TYPE_ARB: WGL_TYPE_RGBA_ARB
        {0x2014, 32},      // WGL_COLOR_BITS_ARB
        {0x2022, 24},      // WGL_DEPTH_BITS_ARB
        {0x2023, 8},       // WGL_STENCIL_BITS_ARB
        {0x2041, 1},       // WGL_SAMPLE_BUFFERS_ARB
    };
    for (uint32_t samples : {16u, 8u, 4u, 2u}) {
        for (bool stereo : {true, false}) {
            SCOPED_TRACE(testing::Message() << samples << " samples, stereo " << stereo);
            int list[kMultisampleAttributeCount];
            h_win32_multisample_attributes(samples, stereo, list);
            std::map<int, int> pairs = pairs_of(list);
            EXPECT_EQ(pairs.size(), fixed.size() + 2);
            for (auto [key, value] : fixed) EXPECT_EQ(pairs[key], value) << std::hex << key;
            EXPECT_EQ(pairs[0x2042], int(samples));    // WGL_SAMPLES_ARB
            EXPECT_EQ(pairs[0x2012], stereo ? 1 : 0);  // WGL_STEREO_ARB
        }
    }
}

TEST(Win32Touch, PointsKeepTheirScreenHundredthsIdsAndFlags) {
    std::vector<TOUCHINPUT> inputs(3);
    inputs[0].x = 12345;
    inputs[0].y = 67890;
    inputs[0].dwID = 7;
    inputs[0].dwFlags = TOUCHEVENTF_DOWN | TOUCHEVENTF_PRIMARY;
    inputs[1].x = -250;  // left of the screen's first pixel on a second monitor
    inputs[1].y = 100;
    inputs[1].dwID = 0xFFFFFFFFu;
    inputs[1].dwFlags = TOUCHEVENTF_MOVE;
    inputs[2].x = 0;
    inputs[2].y = 0;
    inputs[2].dwID = 8;
    inputs[2].dwFlags = TOUCHEVENTF_UP;
    HTouchPoint points[3];
    h_win32_touch_points(inputs.data(), 3, points);
    EXPECT_EQ(points[0].x, 12345);
    EXPECT_EQ(points[0].y, 67890);
    EXPECT_EQ(points[0].id, 7u);
    EXPECT_TRUE(points[0].flags & H_TOUCHEVENTF_DOWN);
    EXPECT_FALSE(points[0].flags & (H_TOUCHEVENTF_MOVE | H_TOUCHEVENTF_UP));
    EXPECT_EQ(points[1].x, -250);
    EXPECT_EQ(points[1].id, 0xFFFFFFFFu);
    EXPECT_EQ(points[1].flags, uint32_t(H_TOUCHEVENTF_MOVE));
    EXPECT_EQ(points[2].flags, uint32_t(H_TOUCHEVENTF_UP));
    EXPECT_EQ(points[2].id, 8u);
}
