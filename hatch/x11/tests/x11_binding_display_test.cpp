// The X11 binding's operations on a private Xvfb: formats, the window and its
// context, X input turned into Win32-style messages, closing, display modes.
#include "x11_test_support.h"
#include "gl_pixels.h"

#include <GL/gl.h>
#include <X11/XKBlib.h>

#include <thread>

namespace {

// Drives the X11 binding through its operation table against a real server and checks the formats,
// pixels, messages and screen sizes that come back. The fixture opens a visible 800 x 600 window
// for each of its tests, puts the pointer over it and drains the opening messages, so that a test
// sees what it caused itself. Input tests send keys or buttons and compare the drained messages
// with short codes, such as KD65 for virtual key 65 going down. The format and display mode tests
// run without the fixture.
class X11Window : public testing::Test {
protected:
    void SetUp() override {
        format_ = h_ws.format_choose_classic(false);
        ASSERT_GE(format_, 0);
        ASSERT_EQ(h_ws.window_create(800, 600, false, "Binding Test", format_), H_WINDOW_OK);
        h_ws.window_show();
        h_ws.cursor_set(400, 300);  // pointer over the window, for its buttons
        // XSync waits until the server has handled the requests so far, so the events they cause
        // have arrived before the drain.
        XSync(h_x11().display, False);
        first_messages_ = drain_messages();
    }
    // Also runs after the tests that closed the window themselves, so window_destroy is called
    // with no window open too.
    void TearDown() override { h_ws.window_destroy(); }

    int format_ = -1;
    std::string first_messages_;
};

TEST(X11Formats, MultisampleSearchFindsWhatLlvmpipeOffers) {
    ASSERT_TRUE(h_ws.has_multisample());
    struct Case {
        uint32_t samples;
        bool stereo;
        int expected_samples;  // -1: no format
    } cases[] = {{16, true, -1}, {16, false, -1}, {8, false, -1}, {4, true, -1}, {4, false, 4}};
    // A count the driver lacks gives -1, not the nearest one: 16 and 8 fail although 4 is offered.
    // Trying smaller counts is the caller's work.
    for (const Case &c : cases) {
        int format = h_ws.format_choose_multisample(c.samples, c.stereo);
        if (c.expected_samples < 0) {
            EXPECT_EQ(format, -1) << c.samples << " samples, stereo " << c.stereo;
        } else {
            // A fatal check, so that format_samples is not asked about a missing format.
            ASSERT_GE(format, 0) << c.samples << " samples";
            EXPECT_EQ(h_ws.format_samples(format), uint32_t(c.expected_samples));
        }
    }
    EXPECT_EQ(h_ws.format_choose_classic(true), -1);  // no stereo under Xvfb
    int classic = h_ws.format_choose_classic(false);
    ASSERT_GE(classic, 0);
    EXPECT_EQ(h_ws.format_samples(classic), 0u);
    EXPECT_EQ(h_ws.format_samples(-1), 0u);
}

TEST(X11Formats, WindowRequestsTheServerRefusesFailWithTheirResult) {
    int format = h_ws.format_choose_classic(false);
    // X allows no window of zero width.
    EXPECT_EQ(h_ws.window_create(0, 600, false, "Too Small", format), H_WINDOW_ERR_CREATE);
    EXPECT_FALSE(h_ws.window_exists());
    EXPECT_EQ(h_ws.window_create(800, 600, false, "No Format", 12345), H_WINDOW_ERR_CREATE);
    EXPECT_FALSE(h_ws.window_exists());
    // Null means the main context, and after two refused windows there is none to make current.
    EXPECT_FALSE(h_ws.context_make_current(nullptr));
}

TEST_F(X11Window, OpensAtOriginWithItsSizeAndAWorkingContext) {
    EXPECT_EQ(first_messages_, "SZ800x600");
    int left, top, right, bottom;
    h_ws.window_rect(&left, &top, &right, &bottom);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(right, 800);
    EXPECT_EQ(bottom, 600);
    EXPECT_EQ(h_ws.title_offset(), 0);

    ASSERT_TRUE(h_ws.context_make_current(nullptr));
    // glGetString returns null without a current context, so this shows that the call above took
    // effect.
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Read before the swap, because the back buffer's content is undefined after it. The clear to
    // red 1.0 reads back as 255.
    PixelRgba pixel = GlPixels(10, 10, 1, 1).at(0, 0);
    EXPECT_EQ(pixel.r, 255);
    EXPECT_EQ(pixel.g, 0);
    h_ws.finish_and_swap();
    EXPECT_TRUE(h_ws.swap_interval_set(1));  // listed among Mesa's client extensions

    void *shared = h_ws.context_create_shared();
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(h_ws.context_make_current(shared));
    EXPECT_TRUE(h_ws.context_make_current(nullptr));
    EXPECT_NE(h_ws.gl_proc_address("glCreateShaderObjectARB"), nullptr);
}

// KD and KU carry the virtual key, CH the character. The key A is 65 with or without Shift, while
// its character changes from 97 to 65. Control turns a letter into its place in the alphabet, so Z
// gives 26.
TEST_F(X11Window, KeysBecomeVirtualKeysAndCharacters) {
    struct Case {
        const char *input;
        const char *messages;
    } cases[] = {
        {"+a -a", "KD65 CH97 KU65"},
        {"+Shift_L +a -a -Shift_L", "KD16 KD65 CH65 KU65 KU16"},
        {"+Control_L +z -z -Control_L", "KD17 KD90 CH26 KU90 KU17"},
        {"+1 -1 +9 -9", "KD49 CH49 KU49 KD57 CH57 KU57"},
        {"+Return -Return +BackSpace -BackSpace", "KD13 CH13 KU13 KD8 CH8 KU8"},
        {"+Tab -Tab +Escape -Escape +space -space", "KD9 CH9 KU9 KD27 CH27 KU27 KD32 CH32 KU32"},
        {"+Delete -Delete +Insert -Insert", "KD46 KU46 KD45 KU45"},
        {"+F1 -F1 +F12 -F12", "KD112 KU112 KD123 KU123"},
        {"+Prior -Prior +Next -Next +Home -Home +End -End",
         "KD33 KU33 KD34 KU34 KD36 KU36 KD35 KU35"},
        {"+Left -Left +Up -Up +Right -Right +Down -Down",
         "KD37 KU37 KD38 KU38 KD39 KU39 KD40 KU40"},
        {"+KP_Multiply -KP_Multiply +KP_Add -KP_Add", "KD106 CH42 KU106 KD107 CH43 KU107"},
        // Keypad digits follow Num Lock, as on Win32.
        {"+KP_End -KP_End", "KD35 KU35"},
        {"+Num_Lock -Num_Lock +KP_1 -KP_1 +Num_Lock -Num_Lock",
         "KD144 KU144 KD97 CH49 KU97 KD144 KU144"},
        // Alt gives the SYSKEY forms and no characters.
        {"+Alt_L +x -x -Alt_L", "SKD18 SKD88 SKU88 SKU18"},
        {"+comma -comma +minus -minus", "KD188 CH44 KU188 KD189 CH45 KU189"},
        // Control+Pause is Break, which Win32 reports as VK_CANCEL.
        {"+Pause -Pause +Control_L +Pause -Pause -Control_L", "KD19 KU19 KD17 KD3 KU3 KU17"},
    };
    for (const Case &c : cases) {
        // Each case releases the keys it pressed, and the Num Lock case toggles the lock back, so
        // no state reaches the next case.
        send_input(c.input);
        EXPECT_EQ(drain_messages(), c.messages) << c.input;
    }
}

TEST_F(X11Window, HeldKeyRepeatsKeyDownsWithoutKeyUps) {
    Display *display = h_x11().display;
    // Repeats start after 100 ms and follow every 20 ms, so 300 ms of holding gives about ten. The
    // test asks for only three key-downs in all, which leaves room for a slow machine.
    XkbSetAutoRepeatRate(display, XkbUseCoreKbd, 100, 20);
    send_input("+a");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    send_input("-a");
    int downs = 0, ups = 0, repeats_marked = 0;
    HMessage m;
    // Drained by hand, as the check needs a bit of lparam.
    while (h_ws.message_next(&m)) {
        if (m.message == H_WM_KEYDOWN) {
            ++downs;
            repeats_marked += (m.lparam >> 30) & 1;  // previous-state bit of a repeat
        }
        ups += m.message == H_WM_KEYUP;
    }
    EXPECT_GE(downs, 3);
    // The first key-down is a real press and has the bit clear; the ones after it are repeats.
    // With 11 key-downs, 10 are marked.
    EXPECT_EQ(repeats_marked, downs - 1);
    // X by default reports a repeat as a release and a press, so those releases must not come
    // through as key-ups.
    EXPECT_EQ(ups, 1);
}

// One wheel step is a delta of 120. Buttons 4 and 5 give the vertical wheel, 6 and 7 the
// horizontal one, where 6 is negative.
TEST_F(X11Window, ButtonsAndWheelsBecomeMouseMessages) {
    struct Case {
        const char *input;
        const char *messages;
    } cases[] = {
        {"+b1 -b1", "LD LU"},
        {"+b3 -b3 +b2 -b2", "RD RU MD MU"},
        // A step forward (button 4) is a positive delta; wheel releases mean nothing.
        {"+b4 -b4 +b5 -b5", "WH120 WH-120"},
        {"+b6 -b6 +b7 -b7", "HW-120 HW120"},
    };
    for (const Case &c : cases) {
        send_input(c.input);
        EXPECT_EQ(drain_messages(), c.messages) << c.input;
    }

    // Button messages carry client coordinates, the wheel screen coordinates.
    h_ws.cursor_set(123, 45);
    send_input("+b1 -b1");
    HMessage m;
    // Skips what the pointer's move put in the queue before the press.
    while (h_ws.message_next(&m) && m.message != H_WM_LBUTTONDOWN) {}
    EXPECT_EQ(m.message, uint32_t(H_WM_LBUTTONDOWN));
    // The low 16 bits hold x and the next 16 hold y: 45 * 65536 + 123 for this point.
    EXPECT_EQ(m.lparam & 0xFFFF, 123);
    EXPECT_EQ(m.lparam >> 16, 45);
    EXPECT_EQ(m.wparam & 1, 1u);  // MK_LBUTTON
    drain_messages();

    int x = 0, y = 0;
    h_ws.cursor_get(&x, &y);
    // The window sits at the screen's origin, so the screen position equals the client position
    // above.
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 45);
}

TEST_F(X11Window, ResizeReportsTheNewClientSize) {
    XResizeWindow(h_x11().display, h_x11().window, 640, 400);
    // Lets the server carry out the resize, so its notice is there to be drained.
    XSync(h_x11().display, False);
    EXPECT_EQ(drain_messages(), "SZ640x400");
    int left, top, right, bottom;
    h_ws.window_rect(&left, &top, &right, &bottom);
    EXPECT_EQ(right - left, 640);
    EXPECT_EQ(bottom - top, 400);
}

TEST_F(X11Window, DeleteWindowRequestClosesAndDefaultHandlingDestroys) {
    // As a window manager sends it when the user closes the window.
    Display *other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = h_x11().window;
    // Atoms belong to the server, not to a connection, so the binding sees the same values for
    // these names.
    event.xclient.message_type = XInternAtom(other, "WM_PROTOCOLS", False);
    // Format 32 means the data is read as longs, and the first one names the protocol.
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(other, "WM_DELETE_WINDOW", False));
    // With an empty event mask the server sends the event to the client that created the window.
    XSendEvent(other, h_x11().window, False, NoEventMask, &event);
    XSync(other, False);
    XCloseDisplay(other);

    HMessage m{};
    // The event comes from another connection, so it may take a while; 200 tries of 5 ms wait
    // about a second.
    for (int i = 0; i < 200 && !h_ws.message_next(&m); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(m.message, uint32_t(H_WM_CLOSE));
    // The close message alone leaves the window open; the default handling destroys it.
    h_ws.default_proc(m);
    EXPECT_FALSE(h_ws.window_exists());
}

TEST_F(X11Window, AltF4PostsCloseThroughDefaultHandling) {
    send_input("+Alt_L +F4");
    std::string seen;
    HMessage m;
    // Works as a frame loop would: the default handling of F4 with Alt held posts the close
    // message, which a later pass of this same loop fetches and handles.
    while (h_ws.message_next(&m)) {
        seen += std::to_string(m.message) + ":" + std::to_string(m.wparam) + " ";
        h_ws.default_proc(m);
        if (m.message == H_WM_CLOSE) break;
    }
    EXPECT_EQ(seen, "260:18 260:115 16:0 ");  // SYSKEYDOWN Alt, SYSKEYDOWN F4, CLOSE
    EXPECT_FALSE(h_ws.window_exists());
    // The server remembers held keys beyond the window's life, so they are released here to keep
    // Alt from leaking into later tests.
    send_input("-F4 -Alt_L");
    drain_messages();
}

TEST(X11Modes, DisplayModeChangesTheScreenWithinTheServersLimits) {
    uint32_t width = 0, height = 0;
    h_ws.screen_size(&width, &height);
    // The sizes below assume this start. The last case sets 1280 x 1024 again, which leaves the
    // screen as later tests expect it.
    ASSERT_EQ(width, 1280u);
    ASSERT_EQ(height, 1024u);

    struct Case {
        uint32_t width, height;
        bool accepted;
    } cases[] = {{1024, 768, true}, {800, 600, true}, {4096, 4096, false}, {1280, 1024, true}};
    for (const Case &c : cases) {
        EXPECT_EQ(h_ws.display_mode_set(c.width, c.height), c.accepted)
            << c.width << "x" << c.height;
        drain_messages();  // the server's own notice of the change
        h_ws.screen_size(&width, &height);
        if (c.accepted) {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
            // DisplayWidth reads Xlib's own copy of the size without asking the server, so this
            // checks that the copy follows the change.
            EXPECT_EQ(uint32_t(DisplayWidth(h_x11().display, h_x11().screen)), c.width);
        }
    }
}

}  // namespace
