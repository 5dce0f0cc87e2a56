// The window procedure: keys and control shortcuts, system keys, characters,
// mouse buttons with capture, the pen/touch signature, touch pointers, resize
// and the event pump.
#include "core_fixture.h"

#include <cstring>
#include <vector>

namespace {

constexpr intptr_t kExtra = 7;  // stands for the key message's extra data
// Used in two places: as the character of events that carry none, and as the code of an event that
// is only a character.
constexpr uint kNone = (uint)-1;

struct Key {
    uint32_t message;
    uint32_t key;
};

struct Event {
    uint code;
    boolean state;
    uint character;
    bool operator==(const Event &) const = default;
};

// Lets a failed comparison print readable events. The character is cast to int so that kNone shows
// as -1. It has to sit in Event's namespace for the test library to find it.
std::ostream &operator<<(std::ostream &out, const Event &e) {
    return out << "{" << e.code << ", " << (int)e.state << ", " << (int)e.character << "}";
}

// Copies the input state's events, in order, into a form that can be compared whole. The user is
// checked here because Event has no field for it; a mismatch fails the test but does not stop the
// copy.
std::vector<Event> EventsOf(const HInputState *input) {
    std::vector<Event> events;
    for (uint i = 0; i < input->button_event_count; i++) {
        const HButtonEvent &e = input->button_event[i];
        EXPECT_EQ(e.user_id, 0u);
        events.push_back({e.button, e.state, e.character});
    }
    return events;
}

const uint32_t kDown = H_WM_KEYDOWN, kUp = H_WM_KEYUP;
const uint kCtrl = H_VK_CONTROL, kShift = H_VK_SHIFT;

}  // namespace

TEST_F(CoreTest, KeysAndControlShortcutsGiveTheirEvents) {
    const uint redo = HATCH_BUTTON_REDO, undo = HATCH_BUTTON_UNDO;
    struct Case {
        const char *name;
        std::vector<Key> keys;
        std::vector<Event> events;  // codes below 0x10000 are keys; table indices otherwise
    };
    const uint shortcut = 0x10000;  // marks an index to look up in the table
    // The rule behind the table: with Ctrl held, a shortcut letter gives the shortcut's press
    // first and then its own press with kNone in place of the extra data. The letter's release is
    // an ordinary key event with kExtra, and the shortcut gets no release event.
    const Case cases[] = {
        {"Ctrl+Shift+Z",
         {{kDown, kCtrl}, {kDown, kShift}, {kDown, 'Z'}, {kUp, 'Z'}},
         {{kCtrl, 1, kExtra},
          {kShift, 1, kExtra},
          {shortcut + redo, 1, kNone},
          {'Z', 1, kNone},
          {'Z', 0, kExtra}}},
        {"Ctrl+Z",
         {{kDown, kCtrl}, {kDown, 'Z'}, {kUp, 'Z'}},
         {{kCtrl, 1, kExtra}, {shortcut + undo, 1, kNone}, {'Z', 1, kNone}, {'Z', 0, kExtra}}},
        {"Ctrl+X",
         {{kDown, kCtrl}, {kDown, 'X'}},
         {{kCtrl, 1, kExtra}, {shortcut + HATCH_BUTTON_CUT, 1, kNone}, {'X', 1, kNone}}},
        {"Ctrl+C",
         {{kDown, kCtrl}, {kDown, 'C'}},
         {{kCtrl, 1, kExtra}, {shortcut + HATCH_BUTTON_COPY, 1, kNone}, {'C', 1, kNone}}},
        {"Ctrl+V",
         {{kDown, kCtrl}, {kDown, 'V'}},
         {{kCtrl, 1, kExtra}, {shortcut + HATCH_BUTTON_PASTE, 1, kNone}, {'V', 1, kNone}}},
        {"Ctrl+A is plain", {{kDown, kCtrl}, {kDown, 'A'}}, {{kCtrl, 1, kExtra}, {'A', 1, kExtra}}},
        {"Z alone", {{kDown, 'Z'}}, {{'Z', 1, kExtra}}},
        {"Shift+Z", {{kDown, kShift}, {kDown, 'Z'}}, {{kShift, 1, kExtra}, {'Z', 1, kExtra}}},
        {"Ctrl released before Z",
         {{kDown, kCtrl}, {kUp, kCtrl}, {kDown, 'Z'}},
         {{kCtrl, 1, kExtra}, {kCtrl, 0, kExtra}, {'Z', 1, kExtra}}},
        {"Shift released: Undo, not Redo",
         {{kDown, kShift}, {kUp, kShift}, {kDown, kCtrl}, {kDown, 'Z'}},
         {{kShift, 1, kExtra},
          {kShift, 0, kExtra},
          {kCtrl, 1, kExtra},
          {shortcut + undo, 1, kNone},
          {'Z', 1, kNone}}},
        {"Alt keys: no shortcut, no modifier tracking",
         {{H_WM_SYSKEYDOWN, kCtrl}, {H_WM_SYSKEYDOWN, 'Z'}, {H_WM_SYSKEYUP, 'Z'}},
         {{kCtrl, 1, kExtra}, {'Z', 1, kExtra}, {'Z', 0, kExtra}}},
        {"character", {{H_WM_CHAR, 'a'}}, {{kNone, 1, 'a'}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh start because many end with keys still down. The Ctrl left held
        // by "Ctrl+A is plain" would otherwise turn "Z alone" into Undo.
        h_fake_reset();
        Start();
        std::string printed = h_test_stdout_of([&] {
            // The messages go straight to the window procedure with no frame in between, so the
            // events of the whole case collect in one list.
            for (const Key &key : c.keys) h_window_proc(HMessage{key.message, key.key, kExtra, 0});
        });
        // Matched by the case's name, so renaming that case means changing this line too.
        EXPECT_EQ(printed, strcmp(c.name, "Ctrl+V") == 0 ? "HATCH_BUTTON_PASTE\n" : "");
        std::vector<Event> expected = c.events;
        // Turns marked table indices into real button codes. kNone must be left out explicitly: as
        // the largest uint it also lies above the marker and would be looked up as a huge index.
        for (Event &e : expected)
            if (e.code != kNone && e.code >= shortcut) e.code = h_test_code(e.code - shortcut);
        EXPECT_EQ(EventsOf(input()), expected);
        // Default handling gets every message once, including those that became shortcuts.
        EXPECT_EQ(h_fake().default_handled.size(), c.keys.size());
    }
}

TEST_F(CoreTest, ControlVPrintsOncePerKeyDownIncludingRepeats) {
    Start();
    std::string printed = h_test_stdout_of([this] {
        h_fake_key(kCtrl, true);
        for (int i = 0; i < 3; i++)
            h_fake_key('V', true);  // held: the window system repeats key-downs
        h_fake_key('V', false);
        h_fake_key('C', true);
        // Inside the captured block, so that anything printed during the frame is caught as well.
        Frame();
    });
    // One line for each of the three key-downs; the release of V and the C pressed with Ctrl still
    // held print nothing.
    EXPECT_EQ(printed, "HATCH_BUTTON_PASTE\nHATCH_BUTTON_PASTE\nHATCH_BUTTON_PASTE\n");
}

TEST_F(CoreTest, MouseButtonsOfSlotZeroAndTheCaptureWhileHeld) {
    // A message and the state expected right after it. The steps build on one another, so their
    // order matters.
    struct Step {
        uint32_t message;
        bool left, right, middle;
        bool captured;
    };
    // Capture lasts while at least one button is held. In the fourth step left goes up but right
    // keeps the capture; in the seventh the last held button, middle, goes up and ends it. The NC
    // messages, releases outside the client area, must count as releases or a button would stay
    // stuck down.
    const Step steps[] = {
        {H_WM_LBUTTONDOWN, true, false, false, true},
        {H_WM_MOUSEMOVE, true, false, false, true},
        {H_WM_RBUTTONDOWN, true, true, false, true},
        {H_WM_NCLBUTTONUP, false, true, false, true},
        {H_WM_MBUTTONDOWN, false, true, true, true},
        {H_WM_RBUTTONUP, false, false, true, true},
        {H_WM_NCMBUTTONUP, false, false, false, false},
        {H_WM_MOUSEMOVE, false, false, false, false},
        {H_WM_MBUTTONDOWN, false, false, true, true},
        {H_WM_MBUTTONUP, false, false, false, false},
        {H_WM_RBUTTONDOWN, false, true, false, true},
        {H_WM_NCRBUTTONUP, false, false, false, false},
        {H_WM_LBUTTONDOWN, true, false, false, true},
        {H_WM_LBUTTONUP, false, false, false, false},
    };
    Start();
    for (const Step &step : steps) {
        SCOPED_TRACE(testing::Message() << "message " << step.message);
        h_window_proc(HMessage{step.message, 0, 0, 0});
        EXPECT_EQ(mouse().button[0], step.left);
        EXPECT_EQ(mouse().button[1], step.right);
        EXPECT_EQ(mouse().button[2], step.middle);
        EXPECT_EQ(h_fake().captured, step.captured);
    }
    EXPECT_EQ(h_fake().default_handled.size(), sizeof(steps) / sizeof(steps[0]));
}

TEST_F(CoreTest, MouseMessagesMadeFromPenOrTouchAreIgnored) {
    Start();
    h_window_proc(HMessage{H_WM_LBUTTONDOWN, 0, 0, 0xFF515780});  // low byte: which pen/touch
    EXPECT_FALSE(mouse().button[0]);
    // Only the upper three bytes decide: 0xFF5157 marks pen or touch whatever the low byte is
    // (0x80 above, 0x01 below), while 0xFF5156 does not match.
    h_window_proc(HMessage{H_WM_LBUTTONDOWN, 0, 0, 0xFF515600});  // other extra info: a mouse
    EXPECT_TRUE(mouse().button[0]);
    h_window_proc(HMessage{H_WM_LBUTTONUP, 0, 0, 0xFF515701});
    // The ignored release must not end a press made by the real mouse, so both the button and the
    // capture stay.
    EXPECT_TRUE(mouse().button[0]);
    EXPECT_TRUE(h_fake().captured);
}

TEST_F(CoreTest, ResizeSetsClientSizeAndScreenMode) {
    Start();
    h_fake_size(640, 480);
    ASSERT_TRUE(Frame());
    uint width = 0, height = 0;
    h_client_size_get(&width, &height);
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(height, 480u);
    // Starts as TRUE so that the check below proves the call writes it.
    boolean fullscreen = TRUE;
    // Height over width: 480 / 640.
    EXPECT_DOUBLE_EQ(hatch_screen_mode_get(&width, &height, &fullscreen), 0.75);
    EXPECT_EQ(width, 640u);
    EXPECT_FALSE(fullscreen);
    // The pointer range follows: y spans +-480/640.
    h_fake().cursor_x = 320;
    // Far above the client area, so the pointer is held at the top edge, 0.75, instead of running
    // past it.
    h_fake().cursor_y = -1000;
    ASSERT_TRUE(Frame());
    EXPECT_FLOAT_EQ(mouse().pointer_y, 0.75f);
}

namespace {
std::vector<uint32_t> g_pumped;
void Pump(HInputState *, void *, uint message, uintptr_t, intptr_t) { g_pumped.push_back(message); }
}  // namespace

TEST_F(CoreTest, ConsumingEventPumpHidesMessagesFromThePlatform) {
    Start();
    ASSERT_TRUE(Frame());
    // Emptied after the first frame so that the counts below cover just the four messages that
    // follow.
    h_fake().default_handled.clear();
    g_pumped.clear();
    hatch_plugin_callback_set_event_pump((uint)-1, TRUE, Pump);
    h_fake_key('A', true);
    h_fake_push(H_WM_LBUTTONDOWN);
    h_fake_size(100, 100);
    h_fake_push(H_WM_CLOSE);
    EXPECT_TRUE(Frame());  // the close was hidden too: the loop goes on
    EXPECT_EQ(g_pumped.size(), 4u);
    // Consuming hides a message from the platform's own processing, while default handling still
    // receives all four.
    EXPECT_EQ(h_fake().default_handled.size(), 4u);
    EXPECT_EQ(input()->button_event_count, 0u);
    EXPECT_FALSE(mouse().button[0]);
    uint width = 0, height = 0;
    h_client_size_get(&width, &height);
    // The client keeps its starting width although a resize to 100 x 100 was sent.
    EXPECT_EQ(width, 800u);
}

TEST_F(CoreTest, TouchPointsBecomeTouchPointersForTheirLifetime) {
    Start();
    ASSERT_TRUE(Frame());
    // Screen hundredths of a pixel over the 800 x 600 client: (400, 300) is the middle.
    h_fake_touch({{40000, 30000, 7, H_TOUCHEVENTF_DOWN}, {20000, 60000, 9, H_TOUCHEVENTF_DOWN}});
    ASSERT_TRUE(Frame());
    // The mouse keeps slot 0, so two touches make three pointers.
    ASSERT_EQ(input()->pointer_count, 3u);
    // Refers to the slot and not to the touch. It is read again after later frames, so the pointer
    // storage must not move.
    const HPointer &first = input()->pointers[1];
    EXPECT_STREQ(first.name, "Touch");
    EXPECT_EQ(first.user_id, 1u);
    EXPECT_EQ(first.button_count, 1u);
    EXPECT_TRUE(first.button[0]);
    EXPECT_FLOAT_EQ(first.pointer_x, 0.0f);
    EXPECT_FLOAT_EQ(first.pointer_y, 0.0f);
    EXPECT_FLOAT_EQ(first.click_pointer_x[0], 0.0f);
    const HPointer &second = input()->pointers[2];
    // Pixel 200 of 800 gives 200 / 800 * 2 - 1 = -0.5. Pixel 600 is the bottom edge, and y spans
    // +-600/800 with up positive, hence -0.75.
    EXPECT_FLOAT_EQ(second.pointer_x, -0.5f);
    EXPECT_FLOAT_EQ(second.pointer_y, -0.75f);

    h_fake_touch({{60000, 15000, 7, H_TOUCHEVENTF_MOVE}, {1, 1, 99, H_TOUCHEVENTF_MOVE}});
    ASSERT_TRUE(Frame());
    EXPECT_FLOAT_EQ(first.pointer_x, 0.5f);
    // Pixel 150 of 600 is a quarter of the way down from 0.75 to -0.75: 0.75 - 0.25 * 1.5 = 0.375.
    EXPECT_FLOAT_EQ(first.pointer_y, 0.375f);
    EXPECT_FLOAT_EQ(first.delta_pointer_x, -0.5f);  // re-armed: minus this frame's position
    EXPECT_EQ(input()->pointer_count, 3u);          // the unknown id 99 was ignored

    // A lift takes two frames: the first shows the button up and the name empty with the slot
    // still counted, so the application can see the release; the second drops the slot.
    h_fake_touch({{60000, 15000, 9, H_TOUCHEVENTF_UP}});
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(second.button[0]);
    EXPECT_STREQ(second.name, "");
    EXPECT_EQ(input()->pointer_count, 3u);  // released for one whole frame first
    ASSERT_TRUE(Frame());
    EXPECT_EQ(input()->pointer_count, 2u);

    // The freed slot is taken by the next touch; its id table entry was cleared.
    // Lifted before any frame saw it down: that frame sees the press, the next the lift.
    h_fake_touch({{40000, 30000, 9, H_TOUCHEVENTF_DOWN}});
    h_fake_touch({{40000, 30000, 7, H_TOUCHEVENTF_UP}, {40000, 30000, 9, H_TOUCHEVENTF_UP}});
    ASSERT_TRUE(Frame());
    // The lift of id 9 has already arrived, but the press is shown first, so a tap shorter than a
    // frame is not lost.
    EXPECT_TRUE(input()->pointers[2].button[0]);
    ASSERT_TRUE(Frame());
    EXPECT_STREQ(input()->pointers[1].name, "");
    EXPECT_STREQ(input()->pointers[2].name, "");
    // One handle for each of the five touch messages sent, including the one that carried an
    // unknown id.
    EXPECT_EQ(h_fake().touch_handles_closed.size(), 5u);
}

TEST_F(CoreTest, TouchWithoutTouchFunctionsGetsDefaultHandlingOnly) {
    h_fake().touch_available = false;
    Start();
    h_fake_touch({{40000, 30000, 7, H_TOUCHEVENTF_DOWN}});
    ASSERT_TRUE(Frame());
    // Just the mouse: the touch made no pointer.
    EXPECT_EQ(input()->pointer_count, 1u);
    // The handle is left alone here, and the message itself goes on to default handling.
    EXPECT_TRUE(h_fake().touch_handles_closed.empty());
    EXPECT_EQ(h_fake().default_handled.back().message, (uint32_t)H_WM_TOUCH);
}
