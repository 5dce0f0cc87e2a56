// The Win32 binding's messages through a real window under Wine: WM_TOUCH
// posted to the window reaches the core as it is, with stand-ins for the
// touch functions (Wine has no touch input), and becomes a "Touch" pointer
// that moves and is freed, its handle closed once per message; a mouse click
// synthesised from pen or touch (SendInput's extra information) is ignored
// while a plain one holds button 0.
#include "h_internal.h"
#include "hatch.h"
#include "scratch_directory.h"
#include "terminal_streams.h"
#include "win32_internal.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

std::map<HTOUCHINPUT, std::vector<TOUCHINPUT>> g_touch_messages;
std::vector<HTOUCHINPUT> g_closed;

BOOL WINAPI fake_get_info(HTOUCHINPUT handle, UINT count, PTOUCHINPUT inputs, int size) {
    auto found = g_touch_messages.find(handle);
    if (found == g_touch_messages.end() || size != int(sizeof(TOUCHINPUT)) ||
        count != found->second.size())
        return FALSE;
    for (UINT i = 0; i < count; i++) inputs[i] = found->second[i];
    return TRUE;
}

BOOL WINAPI fake_close(HTOUCHINPUT handle) {
    g_closed.push_back(handle);
    return TRUE;
}

TOUCHINPUT touch(LONG x, LONG y, DWORD id, DWORD flags) {
    TOUCHINPUT input{};
    input.x = x;
    input.y = y;
    input.dwID = id;
    input.dwFlags = flags;
    return input;
}

class Win32Messages : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.made());
        h_test_terminal_fd(STDOUT_FILENO);  // saved before start-up redirects them
        hatch_init(0, 0, nullptr, 800, 600, 0, FALSE, "win32 messages");
        h_test_streams_restore();
        window_ = static_cast<HWND>(hatch_plugin_windows_window_handle_get());
        ASSERT_NE(window_, nullptr);
        h_main_loop_begin();
    }
    void TearDown() override { h_win32_touch_functions_set(nullptr, nullptr); }

    // Runs frames until the posted messages are taken (a few suffice).
    void Frames(int count = 3) {
        for (int i = 0; i < count; i++) h_main_loop_frame();
    }

    // The slot of the pointer named "Touch", or -1.
    int TouchSlot() {
        HInputState *input = hatch_get_input_state();
        for (uint i = 1; i < input->pointer_count; i++)
            if (input->pointers[i].name && std::string(input->pointers[i].name) == "Touch")
                return int(i);
        return -1;
    }

    ScratchDirectory scratch_{"win32_messages"};
    HWND window_ = nullptr;
};

TEST_F(Win32Messages, TouchPointsBecomeATouchPointerThatMovesAndIsFreed) {
    h_win32_touch_functions_set(reinterpret_cast<void *>(&fake_get_info),
                                reinterpret_cast<void *>(&fake_close));
    ASSERT_TRUE(h_ws.touch_available());
    HTOUCHINPUT down = reinterpret_cast<HTOUCHINPUT>(0x1001);
    HTOUCHINPUT move = reinterpret_cast<HTOUCHINPUT>(0x1002);
    HTOUCHINPUT up = reinterpret_cast<HTOUCHINPUT>(0x1003);
    // Hundredths of a pixel: (600, 150) is three quarters across, a quarter down.
    g_touch_messages[down] = {touch(60000, 15000, 5, TOUCHEVENTF_DOWN)};
    g_touch_messages[move] = {touch(20000, 45000, 5, TOUCHEVENTF_MOVE)};
    g_touch_messages[up] = {touch(20000, 45000, 5, TOUCHEVENTF_UP)};

    ASSERT_TRUE(PostMessageW(window_, WM_TOUCH, 1, LPARAM(down)));
    Frames();
    int slot = TouchSlot();
    ASSERT_GT(slot, 0);
    const HPointer &pointer = hatch_get_input_state()->pointers[slot];
    EXPECT_NEAR(pointer.pointer_x, 0.5f, 1e-5f);
    EXPECT_NEAR(pointer.pointer_y, 0.375f, 1e-5f);  // (1 - 0.5) * 600 / 800
    EXPECT_TRUE(pointer.button[0]);

    ASSERT_TRUE(PostMessageW(window_, WM_TOUCH, 1, LPARAM(move)));
    Frames();
    EXPECT_EQ(TouchSlot(), slot);
    EXPECT_NEAR(pointer.pointer_x, -0.5f, 1e-5f);
    EXPECT_NEAR(pointer.pointer_y, -0.375f, 1e-5f);

    ASSERT_TRUE(PostMessageW(window_, WM_TOUCH, 1, LPARAM(up)));
    Frames();
    EXPECT_EQ(TouchSlot(), -1);
    EXPECT_EQ(g_closed, (std::vector<HTOUCHINPUT>{down, move, up}));
}

TEST_F(Win32Messages, AMouseClickSynthesisedFromPenOrTouchIsIgnored) {
    HInputState *input = hatch_get_input_state();
    for (ULONG_PTR extra : {ULONG_PTR(0xFF515780), ULONG_PTR(0)}) {
        SCOPED_TRACE(extra);
        INPUT press{};
        press.type = INPUT_MOUSE;
        press.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        press.mi.dwExtraInfo = extra;
        ASSERT_EQ(SendInput(1, &press, sizeof press), 1u);
        Frames(10);
        EXPECT_EQ(input->pointers[0].button[0] != FALSE, extra == 0);
        INPUT release = press;
        release.mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(1, &release, sizeof release);
        Frames(10);
        EXPECT_FALSE(input->pointers[0].button[0]);
    }
}

}  // namespace
