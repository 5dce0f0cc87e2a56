// The frame loop on the fake window system: order of work in a frame, event
// lifetime, the frame clock and the action function.
#include "core_fixture.h"

#include <vector>

namespace {

// One call of the action function. The swaps field holds the fake's running total at that moment,
// which tells whether the pass ran before or after the frame's swap.
struct PassSeen {
    HActionMode mode;
    uint frame_number;
    uint event_count;
    int swaps;
};
std::vector<PassSeen> g_passes;

// Writes each pass to two places: the fake's log, which sets it among the window system calls, and
// g_passes, which keeps the input state of that moment.
void RecordPass(HInputState *input, void *) {
    h_fake().log.push_back(input->mode == HAM_EVENT  ? "event"
                           : input->mode == HAM_DRAW ? "draw"
                                                     : "main");
    g_passes.push_back(
        {input->mode, input->frame_number, input->button_event_count, h_fake().swaps});
}

// Uses the same log as RecordPass, so one comparison covers the order of plug-in callback and
// action passes.
void LogMainCallback(HInputState *) { h_fake().log.push_back("plugin main"); }

std::vector<HButtonEvent> g_events;  // as the event pass saw them
// The events are copied because the list is pruned by the end of the frame, before a test could
// look at it. Assigning replaces the old content, so a frame without events leaves g_events empty.
void RecordEvents(HInputState *input, void *) {
    if (input->mode == HAM_EVENT)
        g_events.assign(input->button_event, input->button_event + input->button_event_count);
}

constexpr uint64_t kSecond = 1000000000;  // fake counter frequency

}  // namespace

// The messages 5, 256 and 257 are WM_SIZE, WM_KEYDOWN and WM_KEYUP. The queue is emptied before
// the clock and cursor are read, so the passes work on input that is complete for the frame.
TEST_F(CoreTest, FrameDrainsMessagesThenRunsTheStepsInOrder) {
    Start();
    hatch_plugin_callback_set_main(LogMainCallback);
    g_passes.clear();
    hatch_action_func_set(RecordPass, nullptr);
    h_fake_key('A', true);
    h_fake_key('A', false);
    // A pointer given up during the frame leaves the count at the frame's end.
    uint slot = hatch_plugin_pointer_allocate(2, 1, 0.25f, 0.0f, "pen");
    // Freeing the slot does not shrink the list at once: the count stays at 2 until the frame's
    // end drops the slot.
    hatch_plugin_pointer_free(slot);
    ASSERT_EQ(input()->pointer_count, 2u);

    ASSERT_TRUE(Frame());

    // The new window's WM_SIZE was queued before the keys.
    const std::vector<std::string> expected = {
        "message 5",   "message 256", "message 257", "counter", "screen",  "rect", "cursor",
        "plugin main", "event",       "draw",        "swap",    "counter", "main"};
    // The complete log is compared, so an extra logged call fails the test as surely as a changed
    // order.
    EXPECT_EQ(h_fake().log, expected);
    ASSERT_EQ(g_passes.size(), 3u);
    // Event and draw pass see the frame's events before the swap; the count moves on after it.
    EXPECT_EQ(g_passes[0].event_count, 2u);
    EXPECT_EQ(g_passes[1].event_count, 2u);
    EXPECT_EQ(g_passes[0].frame_number, 0u);
    EXPECT_EQ(g_passes[1].frame_number, 0u);
    EXPECT_EQ(g_passes[1].swaps, 0);
    EXPECT_EQ(g_passes[2].frame_number, 1u);
    EXPECT_EQ(g_passes[2].swaps, 1);
    // After the frame: events pruned, the freed slot dropped, deltas armed.
    EXPECT_EQ(input()->button_event_count, 0u);
    EXPECT_EQ(input()->pointer_count, 1u);
    // The frame's end stores the negated position, and the next position added to it gives the
    // move: going from 0.5 to -0.5 yields -0.5 + -0.5 = -1.0.
    EXPECT_EQ(mouse().delta_pointer_x, -mouse().pointer_x);
    EXPECT_EQ(input()->mode, HAM_MAIN);
}

// Both messages wait in the queue for the same frame and must come out as two events, neither
// merged nor swapped. The first Frame() clears away what start-up queued.
TEST_F(CoreTest, KeyPressAndReleaseBetweenFramesArriveInOrderInOneFrame) {
    Start();
    ASSERT_TRUE(Frame());
    g_events.clear();
    hatch_action_func_set(RecordEvents, nullptr);
    h_fake_key('A', true, 0x1E0001);
    // In a Windows key message the two top bits say that the key was down before and is now going
    // up. The value reaches the event's character unchanged, just as the press's does.
    h_fake_key('A', false, (intptr_t)0xC01E0001);
    ASSERT_TRUE(Frame());
    ASSERT_EQ(g_events.size(), 2u);
    EXPECT_EQ(g_events[0].button, 65u);
    EXPECT_TRUE(g_events[0].state);
    EXPECT_EQ(g_events[0].character, 0x1E0001u);
    EXPECT_EQ(g_events[1].button, 65u);
    EXPECT_FALSE(g_events[1].state);
    EXPECT_EQ(g_events[1].character, 0xC01E0001u);
    EXPECT_EQ(g_events[1].user_id, 0u);
}

// The wheel sends no message for a release, so the frame after the press has to supply one. In
// this table a negative delta means up or left and a positive one down or right.
TEST_F(CoreTest, WheelStepIsAPressThenAReleaseInTheNextFrame) {
    struct Case {
        int16_t delta;
        bool horizontal;
        uint index;
    };
    const Case cases[] = {{-120, false, HATCH_BUTTON_SCROLL_UP},
                          {120, false, HATCH_BUTTON_SCROLL_DOWN},
                          {-120, true, HATCH_BUTTON_SCROLL_LEFT},
                          {120, true, HATCH_BUTTON_SCROLL_RIGHT}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        h_fake_reset();
        Start();
        g_events.clear();
        hatch_action_func_set(RecordEvents, nullptr);
        h_fake_wheel(c.delta, c.horizontal);
        ASSERT_TRUE(Frame());
        ASSERT_EQ(g_events.size(), 1u);
        EXPECT_EQ(g_events[0].button, h_test_code(c.index));
        EXPECT_TRUE(g_events[0].state);
        // The press carries no character, which shows as the largest uint.
        EXPECT_EQ(g_events[0].character, (uint)-1);
        ASSERT_TRUE(Frame());
        ASSERT_EQ(g_events.size(), 1u);
        EXPECT_EQ(g_events[0].button, h_test_code(c.index));
        EXPECT_FALSE(g_events[0].state);
        EXPECT_EQ(g_events[0].user_id, 0u);
        // A third frame proves that the release is sent once and is not repeated.
        ASSERT_TRUE(Frame());
        EXPECT_TRUE(g_events.empty());
    }
    // The wheel is handled without the default procedure.
    for (const HMessage &message : h_fake().default_handled)
        EXPECT_NE(message.message, (uint32_t)H_WM_MOUSEWHEEL);
}

// The keys 'A' to 'T' arrive together and the event pass gets 'A' to 'P'. A full list keeps what
// it has and drops the newcomers, so the earliest events survive.
TEST_F(CoreTest, EventsBeyondSixteenInAFrameAreDropped) {
    Start();
    for (uint key = 'A'; key < 'A' + 20; key++) h_fake_key(key, true);
    g_events.clear();
    hatch_action_func_set(RecordEvents, nullptr);
    ASSERT_TRUE(Frame());
    ASSERT_EQ(g_events.size(), 16u);
    EXPECT_EQ(g_events.front().button, (uint)'A');
    EXPECT_EQ(g_events.back().button, (uint)'A' + 15);
    // A plug-in's event is dropped the same way once the list is full.
    hatch_plugin_button_set(3, 'A', TRUE, 0);
    // The 'A' before this took one of the sixteen places, so fifteen of the twenty 'B' events fit
    // and five are dropped.
    for (int i = 0; i < 20; i++) hatch_plugin_button_set(3, 'B', TRUE, 0);
    EXPECT_EQ(input()->button_event_count, 16u);
}

// The position is the cursor's distance from the window's centre over half the width, on both
// axes, with y pointing up. A cursor at (400, 100) gives (300 - 100) / 400 = 0.5. Outside the
// window x stops at 1 and y at 600 / 800 = 0.75.
TEST_F(CoreTest, MousePointerFollowsTheCursorWithinTheClampedRange) {
    struct Case {
        int cursor_x, cursor_y, title_offset;
        float x, y;
    };
    // 800 x 600 client at (0, 0): centre (400, 300), y spans +-0.75.
    const Case cases[] = {
        {400, 300, 0, 0.0f, 0.0f},   {600, 300, 0, 0.5f, 0.0f},    {400, 100, 0, 0.0f, 0.5f},
        {200, 500, 0, -0.5f, -0.5f}, {2000, -500, 0, 1.0f, 0.75f}, {-400, 1500, 0, -1.0f, -0.75f},
        {400, 312, 12, 0.0f, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.cursor_x << "," << c.cursor_y);
        h_fake_reset();
        // An offset of 12 moves the centre down by as much, which is why a cursor at y 312 reads
        // as 0 in the last case.
        h_fake().title_offset = c.title_offset;
        Start();
        h_fake().cursor_x = c.cursor_x;
        h_fake().cursor_y = c.cursor_y;
        ASSERT_TRUE(Frame());
        EXPECT_FLOAT_EQ(mouse().pointer_x, c.x);
        EXPECT_FLOAT_EQ(mouse().pointer_y, c.y);
        EXPECT_EQ(mouse().button_count, 3u);
    }
}

// The window's rectangle is cut to the screen before its centre is taken: right 2300 becomes 1919
// and bottom 1400 becomes 1079. That puts the centre at (1709, 939), where the uncut rectangle
// would give (1900, 1100).
TEST_F(CoreTest, WindowCentreIsClampedToTheScreen) {
    Start();
    // A window hanging off the right and bottom edges of a 1920 x 1080 screen.
    h_fake().rect_left = 1500;
    h_fake().rect_right = 2300;
    h_fake().rect_top = 800;
    h_fake().rect_bottom = 1400;
    // Integer division drops the half pixel here. The centre must be rounded the same way, since
    // half a pixel off would already give a pointer position other than 0.
    h_fake().cursor_x = (1500 + 1919) / 2;
    h_fake().cursor_y = (800 + 1079) / 2;
    ASSERT_TRUE(Frame());
    EXPECT_FLOAT_EQ(mouse().pointer_x, 0.0f);
    EXPECT_FLOAT_EQ(mouse().pointer_y, 0.0f);
}

namespace {
float g_delta_x = 0;  // slot 0's delta as the event pass saw it
// The delta has to be read in the event pass, because the frame's end overwrites it in preparation
// for the next frame.
void RecordDelta(HInputState *input, void *) {
    if (input->mode == HAM_EVENT) g_delta_x = input->pointers[0].delta_pointer_x;
}
}  // namespace

// The click position is written on the change from up to down and then stays while the button is
// held, so a drag can be measured from it. Buttons keep separate positions: the right press at
// -0.5 fills entry 1 and leaves entry 0 at 0.5.
TEST_F(CoreTest, ClickPositionIsTakenOnlyInThePressFrame) {
    Start();
    hatch_action_func_set(RecordDelta, nullptr);
    h_fake().cursor_x = 600;  // pointer_x 0.5
    h_fake_push(H_WM_LBUTTONDOWN);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(mouse().button[0]);
    EXPECT_FLOAT_EQ(mouse().click_pointer_x[0], 0.5f);
    EXPECT_FLOAT_EQ(g_delta_x, 0.5f);
    h_fake().cursor_x = 200;  // held while moving
    ASSERT_TRUE(Frame());
    EXPECT_FLOAT_EQ(mouse().pointer_x, -0.5f);
    EXPECT_FLOAT_EQ(mouse().click_pointer_x[0], 0.5f);
    EXPECT_FLOAT_EQ(g_delta_x, -1.0f);
    h_fake_push(H_WM_LBUTTONUP);
    ASSERT_TRUE(Frame());
    EXPECT_FLOAT_EQ(g_delta_x, 0.0f);  // did not move
    h_fake_push(H_WM_RBUTTONDOWN);
    ASSERT_TRUE(Frame());
    EXPECT_FLOAT_EQ(mouse().click_pointer_x[1], -0.5f);
    EXPECT_FLOAT_EQ(mouse().click_pointer_x[0], 0.5f);
}

// The pen is allocated at (0.1, 0.2) and moved to (0.3, 0.5) before its first frame. The delta
// must be (0.2, 0.3); measured from zero it would wrongly be the whole position.
TEST_F(CoreTest, DeltaOfAPointerAllocatedDuringMessagesIsItsMoveSinceAllocation) {
    Start();
    ASSERT_TRUE(Frame());
    uint slot = hatch_plugin_pointer_allocate(2, 2, 0.1f, 0.2f, "pen");
    ASSERT_EQ(slot, 1u);
    struct Seen {
        float dx, dy;
    };
    // Static because the action is a lambda without captures, as a plain function pointer
    // requires, and such a lambda cannot use an automatic local.
    static Seen seen;
    hatch_action_func_set(
        [](HInputState *in, void *) {
            if (in->mode == HAM_EVENT)
                seen = {in->pointers[1].delta_pointer_x, in->pointers[1].delta_pointer_y};
        },
        nullptr);
    hatch_plugin_pointer_set(slot, 0.3f, 0.5f, nullptr);
    ASSERT_TRUE(Frame());
    EXPECT_FLOAT_EQ(seen.dx, 0.2f);
    EXPECT_FLOAT_EQ(seen.dy, 0.3f);
}

// The cursor is read first and moved afterwards. At 500 the first frame gets (500 - 400) / 400 =
// 0.25, and the next frame reads the cursor at the centre and gets 0.
TEST_F(CoreTest, MouseWarpReturnsTheCursorToTheCentreForTheNextFrame) {
    Start();
    hatch_set_mouse_warp(TRUE);
    h_fake().cursor_x = 500;
    ASSERT_TRUE(Frame());
    EXPECT_FLOAT_EQ(mouse().pointer_x, 0.25f);  // this frame uses the reading before the warp
    ASSERT_EQ(h_fake().cursor_moves.size(), 1u);
    EXPECT_EQ(h_fake().cursor_moves[0], std::make_pair(400, 300));
    ASSERT_TRUE(Frame());
    EXPECT_FLOAT_EQ(mouse().pointer_x, 0.0f);
    hatch_set_mouse_warp(FALSE);
    h_fake().cursor_moves.clear();
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(h_fake().cursor_moves.empty());
}

// The request is relative to the pointer's present position. A negative y moves the cursor down
// the screen, so its row grows by 75.
TEST_F(CoreTest, MouseMoveShiftsTheCursorByTheRequestedPointerDistanceOnce) {
    Start();
    ASSERT_TRUE(Frame());
    hatch_set_mouse_move(0.5f, -0.25f);  // from (0, 0): dx 0.5, dy 0.25
    ASSERT_TRUE(Frame());
    ASSERT_EQ(h_fake().cursor_moves.size(), 1u);
    // x: 800 * 0.5 / 2; y: the client height is used, 600 * 0.25 / 2.
    EXPECT_EQ(h_fake().cursor_moves[0], std::make_pair(400 + 200, 300 + 75));
    ASSERT_TRUE(Frame());
    // Still one move: the frame that carried out the request also used it up.
    EXPECT_EQ(h_fake().cursor_moves.size(), 1u);
    EXPECT_FLOAT_EQ(mouse().pointer_x, 0.5f);
}

// minute_time is a fraction of a minute that grows by delta / 60, so 30 seconds add 0.5. The last
// two steps go from 81.9 to 82.1 seconds, where the fraction of a second falls from 0.9 to 0.1 and
// the delta must still be 0.2.
TEST_F(CoreTest, FrameClockGivesDeltaAndWrapsMinuteTime) {
    // The reading taken at start-up is the base of the first delta: 35 - 5 = 30 seconds.
    h_fake().counter = 5 * kSecond;
    Start();
    struct Step {
        uint64_t counter;
        double delta, minute;
    };
    const Step steps[] = {
        {35 * kSecond, 30.0, 0.5},
        {65 * kSecond, 30.0, 0.0},  // reaches 1.0 and wraps
        {80 * kSecond, 15.0, 0.25},
        {81 * kSecond + kSecond / 10 * 9, 1.9, 0.25 + 1.9 / 60},
        {82 * kSecond + kSecond / 10, 0.2, 0.25 + 2.1 / 60},  // smaller fraction than before
    };
    for (const Step &step : steps) {
        h_fake().counter = step.counter;
        ASSERT_TRUE(Frame());
        EXPECT_NEAR(input()->delta_time, step.delta, 1e-6);
        EXPECT_NEAR(input()->minute_time, step.minute, 1e-6);
        EXPECT_FLOAT_EQ(hatch_time_delta_get(), (float)input()->delta_time);
    }
}

// The fraction spreads one second over the range of 32 bits. Half a second gives 500000000 *
// 4294967295 / 1000000000 = 2147483647.5, which is cut to 2147483647.
TEST_F(CoreTest, CurrentTimeSplitsTheCounterIntoSecondsAndFractions) {
    struct Case {
        uint64_t counter;
        uint seconds, fractions;
    };
    const Case cases[] = {
        {0, 0, 0},
        {2 * kSecond + kSecond / 2, 2, 2147483647u},  // (c mod f) * 4294967295 / f, truncated
        {7 * kSecond + kSecond - 1, 7, 4294967290u},
    };
    for (const Case &c : cases) {
        h_fake().counter = c.counter;
        // Both start at 1 so that the case with a counter of 0 shows that they are written.
        uint seconds = 1, fractions = 1;
        hatch_get_current_time(&seconds, &fractions);
        EXPECT_EQ(seconds, c.seconds);
        EXPECT_EQ(fractions, c.fractions);
        // Both results are optional, and a call that wants neither has to return normally.
        hatch_get_current_time(nullptr, nullptr);
    }
}

namespace {
int g_calls_a = 0, g_calls_b = 0;
void ActionB(HInputState *, void *) { g_calls_b++; }
// Replaces itself while it is still running, and hands its user pointer on to ActionB.
void ActionA(HInputState *, void *user) {
    g_calls_a++;
    hatch_action_func_set(ActionB, user);
}
}  // namespace

// The function is looked up anew for each pass: ActionA gets the event pass, and its replacement
// takes over within the same frame.
TEST_F(CoreTest, ActionReplacedInsideAnActionCallTakesTheNextPass) {
    Start();
    g_calls_a = g_calls_b = 0;
    hatch_action_func_set(ActionA, nullptr);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(g_calls_a, 1);
    EXPECT_EQ(g_calls_b, 2);  // draw and main pass of the same frame
}

// A close ends the loop in the middle of the queue, so Frame() returns false without another swap
// and the window is already gone.
TEST_F(CoreTest, LoopWithoutActionRunsFramesAndEndsRightAfterClose) {
    Start();
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    EXPECT_EQ(h_fake().swaps, 2);
    EXPECT_EQ(input()->frame_number, 2u);
    h_fake_push(H_WM_CLOSE);
    h_fake_key('A', true);  // never reached: the loop ends after the close
    EXPECT_FALSE(Frame());
    EXPECT_EQ(h_fake().swaps, 2);
    EXPECT_FALSE(h_fake().window_exists);
}

namespace {
int g_frames_seen = 0;
// The main pass is the last of a frame, so the close is queued when the third frame is done and is
// met before a fourth can run its passes. The mode is tested first, which keeps the other passes
// from raising the count.
void CloseOnThirdFrame(HInputState *input, void *) {
    if (input->mode == HAM_MAIN && ++g_frames_seen == 3)
        h_fake_push(H_WM_SYSKEYDOWN, H_VK_F4, 0x203E0001);  // Alt+F4
}
}  // namespace

TEST_F(CoreTest, LaunchMainLoopReturnsWhenAltF4ClosesTheWindow) {
    Start();
    g_frames_seen = 0;
    hatch_action_func_set(CloseOnThirdFrame, nullptr);
    hatch_launch_main_loop();
    EXPECT_EQ(g_frames_seen, 3);
    EXPECT_EQ(input()->frame_number, 3u);
    EXPECT_TRUE(h_fake().captured);  // taken before the first frame
}

namespace {
struct EndPass {
    HActionMode mode;
    uint frame_number;
};
std::vector<EndPass> g_end_passes;
// These two choose which pass asks for the end and in which frame, counted from zero since
// g_end_passes was last cleared.
HActionMode g_end_in = HAM_EVENT;
uint g_end_frame = 1;
void EndInOnePass(HInputState *input, void *) {
    g_end_passes.push_back({input->mode, input->frame_number});
    // A frame has three passes and the newest entry has index size - 1, so dividing by 3 gives the
    // frame. With g_end_frame at 1 the indices 3, 4 and 5 match.
    if (input->mode == g_end_in && (g_end_passes.size() - 1) / 3 == g_end_frame)
        hatch_main_loop_end();
}
}  // namespace

// Whichever pass asks, the frame runs to its end (swap and main pass) and
// the loop returns with the window still there; a new launch runs on.
TEST_F(CoreTest, MainLoopEndReturnsAfterTheCurrentFrameFromEveryPass) {
    for (HActionMode pass : {HAM_EVENT, HAM_DRAW, HAM_MAIN}) {
        SCOPED_TRACE(int(pass));
        Start();
        g_end_passes.clear();
        g_end_in = pass;
        g_end_frame = 1;  // the second frame: passes 3, 4, 5
        hatch_action_func_set(EndInOnePass, nullptr);
        // The loop over the passes does not reset the fake, so swaps are counted from the value
        // found here.
        const int swaps = h_fake().swaps;
        hatch_launch_main_loop();
        ASSERT_EQ(g_end_passes.size(), 6u);
        EXPECT_EQ(g_end_passes[3].mode, HAM_EVENT);
        EXPECT_EQ(g_end_passes[4].mode, HAM_DRAW);
        EXPECT_EQ(g_end_passes[5].mode, HAM_MAIN);
        // The count moves on at the frame's swap.
        EXPECT_EQ(g_end_passes[5].frame_number, g_end_passes[0].frame_number + 2);
        EXPECT_EQ(h_fake().swaps, swaps + 2);
        EXPECT_TRUE(h_fake().window_exists);

        g_end_frame = 3;  // launched again: runs until the fourth frame asks
        // The list is not cleared, so this launch adds the passes 6 to 11. It also shows that the
        // earlier request was used up: if it still held, the loop would end too soon and leave
        // fewer than 12 entries.
        hatch_launch_main_loop();
        EXPECT_EQ(g_end_passes.size(), 12u);
        EXPECT_EQ(h_fake().swaps, swaps + 4);
    }
}
