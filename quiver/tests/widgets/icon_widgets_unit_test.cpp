// Icon buttons, toggles and popup icons frame by frame on the fake window
// system: the drag limit, the toggle's press, the appearing form, the tints,
// a popup's opening, closing and fading, and a gamepad user's Face A.
#include "quiver.h"

#include "q_widget.h"
#include "widget_frames.h"

#include <vector>

namespace {

// Shared by all the tests. The icon's point is off the centre on both axes with different signs,
// so a swapped or mirrored coordinate shows up as a wrong position.
constexpr float kScale = 0.1f;
constexpr float kX = 0.2f, kY = -0.1f;

// One icon draw as the observer saw it. The matrix and colour are copied by value, so a test can
// check them after the frame is over; color stays all zero when tinted is false.
struct IconDraw {
    uint icon;
    float model_view[16];
    float scale;
    bool tinted;
    float color[3];
};
// A global because the observer is a plain function without a user pointer. It grows over all
// frames of a test and is emptied only in SetUp, so a test reads the newest entry.
std::vector<IconDraw> g_draws;

// A null colour means the icon was drawn without a tint, which is recorded as a flag rather than
// as a colour value.
void icon_seen(uint icon, const float *model_view, float scale, const float *color) {
    IconDraw d = {icon, {}, scale, color != nullptr, {}};
    for (int i = 0; i < 16; i++) d.model_view[i] = model_view[i];
    if (color != nullptr)
        for (int i = 0; i < 3; i++) d.color[i] = color[i];
    g_draws.push_back(d);
}

class IconWidgets : public WidgetFrames {
protected:
    void SetUp() override {
        WidgetFrames::SetUp();
        // Widget ids here are addresses of test locals, and a later test may get the same address,
        // so popup state must not carry over from one test to the next.
        q_popup_icon_reset();
        g_draws.clear();
        q_widget_icon_observer_set(icon_seen);
    }
    void TearDown() override {
        q_widget_icon_observer_set(nullptr);
        WidgetFrames::TearDown();
    }
    // At least one icon must have been drawn before this is called, since back() on an empty
    // vector is undefined. The reference may dangle once another draw is appended.
    const IconDraw &last_draw() { return g_draws.back(); }
};

TEST_F(IconWidgets, AButtonReleasedFartherThanItsScaleFromThePressDoesNotReport) {
    int id = 0, reports = 0;
    ui = [&](HInputState *input) {
        if (quiver_widget_icon_button(input, &id, 5, kX, kY, kScale, 1, nullptr)) reports++;
    };
    // One frame passes before any pointer input, so the icon has already been drawn when the first
    // press arrives.
    Frame();
    struct Case {
        float press_dx, release_dx;
        int reports;
    };
    // Both ends within the element's reach (0.02) of the icon's point, or not.
    const Case cases[] = {{0, 0, 1}, {-0.015f, 0.015f, 1}, {0.3f, 0, 0}, {-0.15f, 0, 0}};
    // The second case travels 0.03, from 0.015 left of the point to 0.015 right of it, which is
    // under kScale, and reports. The third presses 0.3 away and lets go right on the icon, which
    // must not count as a click.
    for (const Case &c : cases) {
        reports = 0;
        MouseTo(kX + c.press_dx, kY);
        MouseButton(true);
        Frame();
        MouseTo(kX + c.release_dx, kY);
        Frame();
        MouseButton(false);
        Frame();
        EXPECT_EQ(reports, c.reports) << c.press_dx;
    }
}

TEST_F(IconWidgets, AToggleFlipsOnThePressFrameOnlyOncePerPress) {
    int id = 0;
    boolean state = FALSE;
    std::vector<int> flips;
    // A label set by hand, not a running count: it stays 2 for all three held frames, so a
    // repeated flip would add a 2 and a flip on release a 3.
    int frame = 0;
    ui = [&](HInputState *input) {
        if (quiver_widget_icon_toggle(input, &id, &state, 66, kX, kY, kScale, 1))
            flips.push_back(frame);
    };
    Frame();
    MouseTo(kX, kY);
    MouseButton(true);
    frame = 1;
    Frame();
    EXPECT_EQ(state, TRUE);
    frame = 2;
    Frame(3);  // held
    MouseButton(false);
    frame = 3;
    Frame();
    EXPECT_EQ(flips, std::vector<int>{1});
    EXPECT_EQ(state, TRUE);
    MouseButton(true);
    frame = 4;
    Frame();
    MouseButton(false);
    Frame();
    EXPECT_EQ(flips, (std::vector<int>{1, 4}));
    EXPECT_EQ(state, FALSE);
    // A null state reads as FALSE and is not written.
    int other = 0;
    ui = [&](HInputState *input) {
        if (quiver_widget_icon_toggle(input, &other, nullptr, 66, kX, kY, kScale, 1))
            flips.push_back(frame);
    };
    Frame();
    MouseButton(true);
    frame = 5;
    Frame();
    MouseButton(false);
    Frame();
    // The return value still tells of the press although there is no state to flip.
    EXPECT_EQ(flips.back(), 5);
}

TEST_F(IconWidgets, ToggleColoursFollowTheStateAndBrightenUnderThePointer) {
    int id = 0;
    boolean state = TRUE;
    ui = [&](HInputState *input) {
        quiver_widget_icon_toggle(input, &id, &state, 66, kX, kY, kScale, 1);
    };
    struct Case {
        boolean state;
        bool over;
        float r, g, b;
    };
    // The rows under the pointer are the plain ones times 1.5, with no clamp at 1: 0.2, 0.6, 1.0
    // becomes 0.3, 0.9, 1.5.
    const Case cases[] = {{TRUE, false, 0.2f, 0.6f, 1.0f},
                          {FALSE, false, 1.0f, 0.1f, 0.3f},
                          {TRUE, true, 0.3f, 0.9f, 1.5f},
                          {FALSE, true, 1.5f, 0.15f, 0.45f}};
    for (const Case &c : cases) {
        state = c.state;
        MouseTo(c.over ? kX : -0.7f, c.over ? kY : 0.3f);
        Frame(2);  // the event pass resolves what the next draw pass lights
        ASSERT_TRUE(last_draw().tinted);
        EXPECT_FLOAT_EQ(last_draw().color[0], c.r);
        EXPECT_FLOAT_EQ(last_draw().color[1], c.g);
        EXPECT_FLOAT_EQ(last_draw().color[2], c.b);
    }
}

TEST_F(IconWidgets, ButtonsAreTintedOnlyWhileActive) {
    int id = 0;
    float red[3] = {1, 0, 0};
    // Captured by reference, so setting the pointer below changes what the next frame passes to
    // the button.
    float *color = nullptr;
    ui = [&](HInputState *input) {
        quiver_widget_icon_button(input, &id, 5, kX, kY, kScale, 1, color);
    };
    MouseTo(-0.7f, 0.3f);
    Frame(2);
    EXPECT_FALSE(last_draw().tinted);  // its own colours
    MouseTo(kX, kY);
    Frame(2);
    ASSERT_TRUE(last_draw().tinted);
    EXPECT_FLOAT_EQ(last_draw().color[0], 0.2f);
    EXPECT_FLOAT_EQ(last_draw().color[2], 1.0f);
    color = red;
    Frame();
    // The caller's colour replaces the default tint and is used as given: red stays 1.0 and is not
    // raised to 1.5 as a toggle's would be.
    EXPECT_FLOAT_EQ(last_draw().color[0], 1.0f);
    EXPECT_FLOAT_EQ(last_draw().color[1], 0.0f);
}

TEST_F(IconWidgets, HalfwayThroughItsTimerAnIconIsTurnedHalfAroundAndStretched) {
    float timer = 0.5f;
    int id = 0;
    ui = [&](HInputState *input) {
        quiver_widget_icon_button(input, &id, 5, kX, kY, kScale, timer, nullptr);
    };
    Frame();
    // The flat view's model-view is a move by -1 along z: the icon's axes
    // are the turn and the scale alone.
    const float *m = last_draw().model_view;
    EXPECT_NEAR(m[0], -0.5f, 1e-5f);  // x axis: turned by 180 degrees, scaled 0.5
    EXPECT_NEAR(m[1], 0, 1e-5f);
    EXPECT_NEAR(m[4], 0, 1e-5f);
    EXPECT_NEAR(m[5], -1.5f, 1e-5f);  // y axis: turned, scaled 2 - 0.5
    EXPECT_NEAR(m[10], 0.5f, 1e-5f);
    EXPECT_NEAR(m[12], kX, 1e-5f);
    EXPECT_NEAR(m[13], kY, 1e-5f);
    // The icon's size is handed over beside the matrix, not multiplied into it, which is why the
    // axes above hold only the timer's stretch.
    EXPECT_FLOAT_EQ(last_draw().scale, kScale);
    timer = 1;
    Frame();
    // The frame appended to g_draws, which may have moved its storage, so the old pointer must be
    // fetched again.
    m = last_draw().model_view;
    EXPECT_NEAR(m[0], 1, 1e-5f);
    EXPECT_NEAR(m[5], 1, 1e-5f);
    EXPECT_NEAR(m[10], 1, 1e-5f);
    EXPECT_NEAR(m[12], kX, 1e-5f);
}

TEST_F(IconWidgets, ANullIdButtonReportsInEveryEventPassAndToggleFlipsEveryPass) {
    int reports = 0;
    boolean state = FALSE;
    int flips = 0;
    ui = [&](HInputState *input) {
        // The returned boolean adds 1 or 0. No pointer is placed and no button pressed in this
        // test, so each count comes from the null id alone.
        reports += quiver_widget_icon_button(input, nullptr, 5, kX, kY, kScale, 1, nullptr);
        flips += quiver_widget_icon_toggle(input, nullptr, &state, 66, kX, kY, kScale, 1);
    };
    Frame(4);
    EXPECT_EQ(reports, 4);
    EXPECT_EQ(flips, 4);
    // An even number of flips ends where it began, so only the flip count above shows that the
    // state changed at all.
    EXPECT_EQ(state, FALSE);  // flipped four times
}

// Calls of a popup's content, counted per pass; last_time is the opening time given to the latest
// call in whichever pass that was.
struct PopupCalls {
    int event = 0, draw = 0, main = 0;
    float last_time = 0;
};

void popup_content(HInputState *input, float time, void *user) {
    auto *calls = static_cast<PopupCalls *>(user);
    calls->last_time = time;
    calls->event += input->mode == HAM_EVENT;
    calls->draw += input->mode == HAM_DRAW;
    calls->main += input->mode == HAM_MAIN;
}

TEST_F(IconWidgets, APopupOpensOnAClickAndClosesAtTheNextReleaseOnceNinetyPercentOpen) {
    int id = 0;
    PopupCalls calls;
    boolean open = FALSE;
    ui = [&](HInputState *input) {
        open = quiver_popup_detect_icon(input, &id, 38, kX, kY, kScale, 1, popup_content, &calls,
                                        TRUE, nullptr);
    };
    Tick();
    EXPECT_EQ(calls.event + calls.draw + calls.main, 0);  // closed: never called
    MouseTo(kX, kY);
    MouseButton(true);
    Tick();
    EXPECT_TRUE(open);
    MouseButton(false);
    Tick();
    EXPECT_TRUE(open);  // the click's own release leaves it open
    Tick(5);
    EXPECT_GT(calls.event, 0);
    EXPECT_GT(calls.draw, 0);
    EXPECT_GT(calls.main, 0);
    EXPECT_EQ(calls.draw, calls.event + 1);  // opened after the event pass's calls
    // A click elsewhere before it is 90 % open leaves it open.
    ASSERT_LT(calls.last_time, 0.9f);
    MouseTo(-0.6f, 0.3f);
    MouseButton(true);
    Tick();
    MouseButton(false);
    Tick();
    EXPECT_TRUE(open);
    // Long enough for the opening time to reach its end at 1, with the button up and the pointer
    // still away from the icon.
    Tick(30);
    EXPECT_FLOAT_EQ(calls.last_time, 1.0f);
    MouseButton(true);
    Tick();
    // The press alone does not close the popup; its release does.
    EXPECT_TRUE(open);
    MouseButton(false);
    Tick();
    EXPECT_FALSE(open);

    // It keeps calling its content while it fades: about a quarter second.
    int fading_frames = 0;
    // A draw count that rises within a tick means the content was still shown. At 60 ticks a
    // second a quarter second is 15 ticks, and a popup that never stopped fading would count 60.
    for (int i = 0; i < 60; i++) {
        int before = calls.draw;
        Tick();
        if (calls.draw > before) fading_frames++;
    }
    EXPECT_GE(fading_frames, 13);
    EXPECT_LE(fading_frames, 16);
}

TEST_F(IconWidgets, APopupIsDrawnInThePopupViewAtWhereItOpenedWhenDisplaced) {
    int id = 0;
    // A value well outside the expected range, so the checks fail if the content is never drawn.
    float origin[2] = {9, 9};
    boolean displace = TRUE;
    struct Seen {
        float *origin;
    } seen = {origin};
    // Without captures the lambda converts to a plain function pointer, so its result has to
    // travel through the user pointer. Projecting the zero point tells where the popup's own
    // origin lands in pointer space.
    auto content = [](HInputState *input, float, void *user) {
        if (input->mode != HAM_DRAW) return;
        const float zero[3] = {0, 0, 0};
        float out[3];
        quiver_element_project(zero, out);
        static_cast<Seen *>(user)->origin[0] = out[0];
        static_cast<Seen *>(user)->origin[1] = out[1];
    };
    OMatrix *caller_after = nullptr, *caller_before = nullptr;
    ui = [&](HInputState *input) {
        // The current matrix is compared by address before and after the call: the popup may
        // switch to another one for its content but must put the caller's back.
        caller_before = o_matrix_get();
        quiver_popup_detect_icon(input, &id, 38, kX, kY, kScale, 1, content, &seen, displace,
                                 nullptr);
        caller_after = o_matrix_get();
    };
    Tick();
    // Pressed 0.01 beside the icon's point, more than the tolerance of 0.002, so the check can
    // tell the place of the press from the place of the icon.
    MouseTo(kX + 0.01f, kY);
    MouseButton(true);
    Tick(2);
    EXPECT_NEAR(origin[0], kX + 0.01f, 2e-3f);  // the press, to the nearest pixel
    EXPECT_NEAR(origin[1], kY, 2e-3f);
    EXPECT_EQ(caller_after, caller_before);
    // The popup is already open and stays so; the changed flag takes effect in the next frame, and
    // the content's origin falls at the middle of pointer space.
    displace = FALSE;
    Tick();
    EXPECT_NEAR(origin[0], 0, 1e-4f);
    EXPECT_NEAR(origin[1], 0, 1e-4f);
}

TEST_F(IconWidgets, AFocusedUserOpensAPopupWithFaceAAndClosesItByLettingGo) {
    int id = 0, other = 0;
    PopupCalls calls;
    boolean open = FALSE, other_open = FALSE;
    ui = [&](HInputState *input) {
        open = quiver_popup_detect_icon(input, &id, 38, kX, kY, kScale, 1, popup_content, &calls,
                                        FALSE, nullptr);
        // A second popup with its own id, mirrored to the other side, shows that Face A reaches
        // the focused one alone.
        other_open = quiver_popup_detect_icon(input, &other, 38, -kX, kY, kScale, 1, popup_content,
                                              &calls, FALSE, nullptr);
    };
    // The mouse is kept off both icons, so only the gamepad's user can open them.
    MouseTo(-0.7f, 0.35f);
    Tick();
    TestGamepad gamepad;  // a plug-in's user
    const float at[3] = {kX, kY, 0};
    // The focus names the popup by the same id address and part 0, at the icon's point.
    quiver_element_user_focus_set(gamepad.user(), &id, 0, QUIVER_ELEMENT_POINT, at);
    gamepad.Press(HATCH_BUTTON_FACE_A);
    Tick();
    EXPECT_TRUE(open);
    EXPECT_FALSE(other_open);
    Tick(10);  // held: no events, still open
    EXPECT_TRUE(open);
    // Here the release that ends the opening press closes the popup, after eleven ticks of
    // holding; in the mouse test above, a release one tick after opening leaves it open.
    gamepad.Release(HATCH_BUTTON_FACE_A);
    Tick();
    EXPECT_FALSE(open);
}

}  // namespace
