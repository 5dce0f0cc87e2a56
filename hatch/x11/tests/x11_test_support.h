// Shared pieces of the binding's display tests: a private server for the
// whole test program and input sent through XTest.
#pragma once

// GoogleTest before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include "private_x_server.h"
#include "xtest_script.h"
#include "x11_internal.h"

#include <string>

// One private server per test program; the binding connects to it once.
class PrivateServerEnvironment : public testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(server_.start()) << "Xvfb did not start";
        h_ws = h_x11_window_system;
        std::string why;
        ASSERT_TRUE(h_ws.connect(&why)) << why;
    }
    void TearDown() override {
        // Close first, so nothing at exit talks to a server that is gone.
        HX11 &x = h_x11();
        if (x.display) XCloseDisplay(x.display);
        x.display = nullptr;
    }

private:
    PrivateXServer server_;
};

// Registered once for the whole test program.
inline const testing::Environment *const g_private_server =
    testing::AddGlobalTestEnvironment(new PrivateServerEnvironment);

inline void send_input(const std::string &script) {
    EXPECT_EQ(xtest_send(h_x11().display, script), "") << "no key for this word";
}

// The messages waiting now, one word each: "KD65" key down, "KU65" key up,
// "SKD18"/"SKU18" their Alt forms, "CH97" character, "LD"/"LU" (R, M) buttons,
// "WH120"/"HW-120" wheels, "SZ800x600" size, "CL" close. Moves are left out.
inline std::string drain_messages() {
    std::string out;
    HMessage m;
    while (h_ws.message_next(&m)) {
        std::string word;
        int wheel = int16_t(uint16_t(m.wparam >> 16));
        switch (m.message) {
            case H_WM_KEYDOWN:
                word = "KD" + std::to_string(m.wparam);
                break;
            case H_WM_KEYUP:
                word = "KU" + std::to_string(m.wparam);
                break;
            case H_WM_SYSKEYDOWN:
                word = "SKD" + std::to_string(m.wparam);
                break;
            case H_WM_SYSKEYUP:
                word = "SKU" + std::to_string(m.wparam);
                break;
            case H_WM_CHAR:
                word = "CH" + std::to_string(m.wparam);
                break;
            case H_WM_LBUTTONDOWN:
                word = "LD";
                break;
            case H_WM_LBUTTONUP:
                word = "LU";
                break;
            case H_WM_RBUTTONDOWN:
                word = "RD";
                break;
            case H_WM_RBUTTONUP:
                word = "RU";
                break;
            case H_WM_MBUTTONDOWN:
                word = "MD";
                break;
            case H_WM_MBUTTONUP:
                word = "MU";
                break;
            case H_WM_MOUSEWHEEL:
                word = "WH" + std::to_string(wheel);
                break;
            case H_WM_MOUSEHWHEEL:
                word = "HW" + std::to_string(wheel);
                break;
            case H_WM_SIZE:
                word = "SZ" + std::to_string(m.lparam & 0xFFFF) + "x" +
                       std::to_string((m.lparam >> 16) & 0xFFFF);
                break;
            case H_WM_CLOSE:
                word = "CL";
                break;
            default:
                continue;
        }
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}
