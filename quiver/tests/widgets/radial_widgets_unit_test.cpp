// The radial slider, colour wheel and select frame by frame on the fake
// window system: the angle rule and its snap rings, the dead zone, the still
// ring and its number entry, the opening rings, the fill-level icon, a
// gamepad user's stick; the wheel's rim, centre and opening spot; the
// select's closing release.
#include "quiver.h"

#include "q_radial.h"
#include "q_text_edit.h"
#include "q_widget.h"
#include "widget_frames.h"

#include <cmath>
#include <vector>

namespace {

constexpr float kScale = 0.05f, kSize = 0.5f;
constexpr float kX = -0.3f, kY = 0.1f;
constexpr float kTwoPi = 6.283185306f;

struct IconDraw {
    uint icon;
    float scale;
    bool tinted;
};
std::vector<IconDraw> g_draws;
std::vector<std::vector<float>> g_discs;

void icon_seen(uint icon, const float *, float scale, const float *color) {
    g_draws.push_back(
        {icon, scale,
         color != nullptr && color[0] == Q_WIDGET_TINT[0] && color[1] == Q_WIDGET_TINT[1]});
}
void disc_seen(const float *m) { g_discs.emplace_back(m, m + 16); }

class RadialWidgets : public WidgetFrames {
protected:
    void SetUp() override {
        WidgetFrames::SetUp();
        quiver_text_edit_init();
        q_slider_radial_reset();
        q_wheel_radial_reset();
        q_select_radial_reset();
        q_widget_icon_observer_set(icon_seen);
        q_wheel_radial_disc_observer_set(disc_seen);
        g_draws.clear();
        g_discs.clear();
    }
    void TearDown() override {
        q_widget_icon_observer_set(nullptr);
        q_wheel_radial_disc_observer_set(nullptr);
        // Edit states and gamepad users' focus are process-wide: none is
        // left for the next test to meet.
        const float nowhere[3] = {0, 0, 0};
        for (uint u = 0; u < QUIVER_EDIT_USERS; u++) {
            q_text_edit_end(u);
            quiver_element_user_focus_set(u, nullptr, 0, QUIVER_ELEMENT_POINT, nowhere);
        }
        WidgetFrames::TearDown();
    }
    // The slider on value, reporting in open whether its ring is open.
    void Slider(float *value, bool *open = nullptr) {
        ui = [this, value, open](HInputState *input) {
            boolean r = quiver_widget_slider_radial(input, &id_, value, kX, kY, kScale, kSize, 0, 1,
                                                    1, nullptr);
            if (open != nullptr && input->mode == HAM_EVENT) *open = r;
        };
        Frame();
    }
    // The mouse pressed on the widget, for one frame.
    void PressOnWidget() {
        MouseTo(kX, kY);
        MouseButton(true);
        Tick();
    }
    int Count(uint icon) const {
        int n = 0;
        for (const IconDraw &d : g_draws) n += d.icon == icon;
        return n;
    }
    int id_ = 0;
};

TEST_F(RadialWidgets, TheAngleRuleSnapsToTheFirstRingThatCapturesAndNeverJumpsAcrossTheTop) {
    auto at = [](float degrees, float r) {
        return std::pair<float, float>{r * std::sin(degrees * kTwoPi / 360),
                                       r * std::cos(degrees * kTwoPi / 360)};
    };
    struct Case {
        float degrees, radius, before, value;
        int snap;
    };
    const Case cases[] = {
        {90, 0.4f, 0.5f, 0.25f, 13},       // mark 3 of the 12-mark ring
        {36, 0.3f, 0.5f, 0.1f, 1},         // mark 1 of the 10-mark ring
        {22.5f, 0.5f, 0.5f, 0.0625f, 23},  // mark 1 of the 16-mark ring
        {100, 0.7f, 0.5f, 100.0f / 360, -1},
        {10, 0.7f, 0.9f, 1, -1},   // just clockwise of the top from a high value
        {350, 0.7f, 0.1f, 0, -1},  // just anticlockwise of the top from a low value
        {350, 0.7f, 0.9f, 350.0f / 360, -1},
        {0, 0.3f, 0.1f, 0, 0},  // the top mark is 0 from below ...
        {0, 0.3f, 0.9f, 1, 0},  // ... and 1 from above
    };
    for (const Case &c : cases) {
        auto [dx, dy] = at(c.degrees, c.radius);
        QSliderPick pick = q_slider_radial_pick(dx, dy, c.before);
        EXPECT_NEAR(pick.value, c.value, 1e-5f) << c.degrees << " " << c.radius;
        EXPECT_EQ(pick.snap, c.snap) << c.degrees << " " << c.radius;
    }
}

TEST_F(RadialWidgets, ADragToAMarkGivesItsValueExactly) {
    float value = 0.5f;
    Slider(&value);
    struct Case {
        float dx, dy, value;
    };
    const float s36 = std::sin(36 * kTwoPi / 360), c36 = std::cos(36 * kTwoPi / 360);
    const Case cases[] = {{0.4f * kSize, 0, 0.25f}, {0.3f * kSize * s36, 0.3f * kSize * c36, 0.1f}};
    for (const Case &c : cases) {
        MouseTo(kX, kY);
        MouseButton(true);
        Tick();
        MouseTo(kX + c.dx, kY + c.dy);
        Tick(2);
        EXPECT_EQ(value, c.value);  // exactly: the mark's own value
        MouseButton(false);
        Tick(20);
    }
}

TEST_F(RadialWidgets, InsideTheDeadZoneTheValueIsBackAtItsStart) {
    float value = 0.3f;
    Slider(&value);
    PressOnWidget();
    MouseTo(kX + 0.495f * kSize, kY - 0.495f * kSize);  // beyond the rings, at 135 degrees
    Tick();
    EXPECT_NEAR(value, 0.375f, 0.01f);
    MouseTo(kX + 0.1f * kSize, kY);
    Tick();
    EXPECT_EQ(value, 0.3f);
}

TEST_F(RadialWidgets, AReleaseWithoutMovingKeepsTheRingOpenForTheNumberEntry) {
    float value = 0.5f;
    bool open = false;
    Slider(&value, &open);
    PressOnWidget();
    EXPECT_TRUE(open);
    EXPECT_EQ(q_text_edit_state(0)->id, &id_);  // the press began the number entry
    MouseButton(false);
    Tick(30);
    EXPECT_TRUE(open);
    Key(HATCH_BUTTON_END);
    for (int i = 0; i < 8; i++) Key(HATCH_BUTTON_BACK);
    Tick();
    Type("0.75");
    Tick();
    ASSERT_NE(q_text_edit_state(0)->text, nullptr);
    EXPECT_STREQ(q_text_edit_state(0)->text, "0.75");
    Key(HATCH_BUTTON_RETURN);
    Tick(2);
    EXPECT_FLOAT_EQ(value, 0.75f);
    EXPECT_FALSE(open);  // the entry ended, and with it the still ring
}

TEST_F(RadialWidgets, ADragEndsTheNumberEntryAndTheReleaseClosesTheRing) {
    float value = 0.5f;
    bool open = false;
    Slider(&value, &open);
    PressOnWidget();
    ASSERT_NE(q_text_edit_state(0)->text, nullptr);  // the entry's private text
    MouseTo(kX + 0.4f * kSize, kY);
    Tick();
    EXPECT_EQ(q_text_edit_state(0)->id, nullptr);
    EXPECT_EQ(q_text_edit_state(0)->text, nullptr);
    EXPECT_TRUE(open);
    MouseButton(false);
    Tick();
    EXPECT_FALSE(open);
    EXPECT_EQ(value, 0.25f);
}

TEST_F(RadialWidgets, TheRingsComeInOrderAsTheSlotOpensAtTwoAndAHalfPerSecond) {
    float value = 0.5f, other = 0.5f;
    int other_id = 0;
    ui = [&](HInputState *input) {
        quiver_widget_slider_radial(input, &id_, &value, kX, kY, kScale, kSize, 0, 1, 1, nullptr);
        // A second slider of the family does not speed the slots up.
        quiver_widget_slider_radial(input, &other_id, &other, 0.5f, -0.3f, kScale, kSize, 0, 1, 1,
                                    nullptr);
    };
    Frame();
    MouseTo(kX, kY);
    MouseButton(true);
    // Frame n after the press: time 0.1 + n / 24. Ring 1 (10 marks of icon 13)
    // shows above 0.2, ring 2 (12 of icon 12) at once, ring 3 (16 of icon 13)
    // above 0.6.
    struct Case {
        int frames, round_marks, long_marks;
    };
    const Case cases[] = {{1, 0, 12}, {4, 10, 12}, {14, 26, 12}, {30, 26, 12}};
    int done = 0;
    for (const Case &c : cases) {
        Tick(c.frames - done - 1);
        g_draws.clear();
        Tick();
        done = c.frames;
        EXPECT_EQ(Count(13), c.round_marks) << c.frames;
        EXPECT_EQ(Count(12), c.long_marks) << c.frames;
        EXPECT_EQ(Count(68), 1) << c.frames;  // the knob
    }
    // Open, the widget's own icon (fill level 60) has grown to half the
    // ring's size; the other slider's stays at its scale.
    int grown = 0;
    for (const IconDraw &d : g_draws) grown += d.icon == 60 && d.scale == kSize * 0.5f;
    EXPECT_EQ(grown, 1);
}

TEST_F(RadialWidgets, TheSnappedMarkIsDrawnLargerInTheHighlight) {
    float value = 0.5f;
    Slider(&value);
    MouseTo(kX, kY);
    MouseButton(true);
    Tick(30);
    MouseTo(kX + 0.4f * kSize, kY);
    Tick();
    g_draws.clear();
    Tick();
    int lit = 0;
    for (const IconDraw &d : g_draws)
        if (d.tinted) {
            lit++;
            EXPECT_EQ(d.icon, 12u);
            EXPECT_FLOAT_EQ(d.scale, 1.5f * kScale);
        }
    EXPECT_EQ(lit, 1);
}

TEST_F(RadialWidgets, TheIconShowsTheFillLevelAndTheNeedleBelowFull) {
    float value = 0;
    Slider(&value);
    struct Case {
        float value;
        uint icon;
        bool needle;
    };
    const Case cases[] = {{0, 64, true},    {0.13f, 63, true}, {0.3f, 65, true},
                          {0.5f, 60, true}, {0.99f, 57, true}, {1, 57, false}};
    for (const Case &c : cases) {
        value = c.value;
        g_draws.clear();
        Frame();
        ASSERT_FALSE(g_draws.empty());
        EXPECT_EQ(g_draws[0].icon, c.icon) << c.value;
        EXPECT_EQ(Count(2), c.needle ? 1 : 0) << c.value;
    }
}

TEST_F(RadialWidgets, AFocusedUserOpensTheRingWithFaceAAndLeansTheStick) {
    float value = 0.5f;
    bool open = false;
    Slider(&value, &open);
    TestGamepad gamepad;
    const float at[3] = {kX, kY, 0};
    quiver_element_user_focus_set(gamepad.user(), &id_, 0, QUIVER_ELEMENT_POINT, at);
    gamepad.Press(HATCH_BUTTON_FACE_A);
    Tick();
    EXPECT_TRUE(open);
    gamepad.Stick(0.4f, 0);
    Tick(2);
    EXPECT_EQ(value, 0.25f);
    EXPECT_TRUE(open);  // held, though the user edits no number
    gamepad.Stick(0.05f, 0);
    Tick();
    EXPECT_EQ(value, 0.5f);  // the dead zone
    gamepad.Release(HATCH_BUTTON_FACE_A);
    Tick();
    EXPECT_FALSE(open);
}

class Wheel : public RadialWidgets {
protected:
    void Run(float *color, bool *carried = nullptr) {
        ui = [this, color, carried](HInputState *input) {
            boolean r = quiver_widget_wheel_radial(input, &id_, color, kX, kY, kScale, kSize, 1);
            if (carried != nullptr && input->mode == HAM_EVENT) *carried = r;
        };
        Frame();
    }
};

TEST_F(Wheel, ThePointerStartsOnTheColoursSpotAndTheRimIsFullSaturation) {
    float color[3] = {0.5f, 0.25f, 0.25f};  // hue 0, saturation 0.5, brightness 0.5
    bool carried = true;
    Run(color, &carried);
    EXPECT_FALSE(carried);
    PressOnWidget();
    EXPECT_TRUE(carried);
    Tick();  // held still: the colour stays what it was
    EXPECT_NEAR(color[0], 0.5f, 0.01f);
    EXPECT_NEAR(color[1], 0.25f, 0.01f);
    EXPECT_NEAR(color[2], 0.25f, 0.01f);
    // The disc's centre is a quarter of its size below the press point.
    struct Case {
        float dx, dy;
        float saturation;
    };
    const Case cases[] = {{0, -0.125f, 0}, {0.25f, -0.125f, 1}, {0.5f, -0.125f, 1}};
    for (const Case &c : cases) {
        MouseTo(kX + c.dx, kY + c.dy);
        Tick();
        float hsv[3];
        ambit_rgb_to_hsv(hsv, color[0], color[1], color[2]);
        EXPECT_NEAR(hsv[1], c.saturation, 0.01f) << c.dx;
        EXPECT_NEAR(hsv[2], 0.5f, 0.01f) << c.dx;  // the start brightness
        if (c.saturation == 1) {
            EXPECT_NEAR(hsv[0], 0.25f, 0.01f);  // to the right
        }
    }
    MouseButton(false);
    Tick(30);
    EXPECT_TRUE(carried);  // the closed slot keeps the id
}

TEST_F(Wheel, TheDiscOpensFromTheIconToTheSlotAndLiesFlatOnceOpen) {
    float color[3] = {1, 0, 0};
    Run(color);
    MouseTo(kX, kY);
    MouseButton(true);
    Tick(30);
    ASSERT_FALSE(g_discs.empty());
    const std::vector<float> &m = g_discs.back();
    // The popup view's model-view is a move by -1.2 along z; then the disc
    // at the slot centre, kSize / 2 across and flat.
    EXPECT_NEAR(m[0], kSize * 0.5f, 1e-4f);
    EXPECT_NEAR(m[5], kSize * 0.5f, 1e-4f);
    EXPECT_NEAR(m[10], 0, 1e-4f);
    EXPECT_NEAR(m[12], kX, 1e-3f);
    EXPECT_NEAR(m[13], kY - 0.25f, 1e-2f);  // red is straight up: the centre is below
}

TEST_F(Wheel, AFocusedUserLeansTheStickToAHueAtFullBrightness) {
    float color[3] = {0.5f, 0.25f, 0.25f};  // brightness 0.5
    Run(color);
    TestGamepad gamepad;
    const float at[3] = {kX, kY, 0};
    quiver_element_user_focus_set(gamepad.user(), &id_, 0, QUIVER_ELEMENT_POINT, at);
    gamepad.Press(HATCH_BUTTON_FACE_A);
    Tick();
    gamepad.Stick(0.6f, 0);  // right, past the rim
    Tick(2);
    float hsv[3];
    ambit_rgb_to_hsv(hsv, color[0], color[1], color[2]);
    EXPECT_NEAR(hsv[0], 0.25f, 0.01f);
    EXPECT_NEAR(hsv[1], 1, 0.01f);
    EXPECT_NEAR(hsv[2], 1, 0.01f);  // the stick path sets full brightness, not the start's 0.5
    gamepad.Release(HATCH_BUTTON_FACE_A);
    Tick();
    gamepad.Stick(0, 0.6f);  // closed: the stick changes nothing
    Tick(2);
    ambit_rgb_to_hsv(hsv, color[0], color[1], color[2]);
    EXPECT_NEAR(hsv[0], 0.25f, 0.01f);
}

class Select : public RadialWidgets {
protected:
    const char *labels_[4] = {"up", "right", "down", "left"};
    uint selected_ = 0;
    int reports_ = 0;
    void Run() {
        ui = [this](HInputState *input) {
            reports_ += quiver_widget_select_radial(input, &id_, &selected_, labels_, 4, kX, kY,
                                                    kScale, nullptr, 1);
        };
        Frame();
    }
};

TEST_F(Select, AReleasePointingAtAnItemStoresItOnce) {
    Run();
    MouseTo(kX, kY);
    MouseButton(true);
    Tick(10);
    MouseTo(kX + 0.2f, kY);
    Tick(2);
    EXPECT_EQ(reports_, 0);
    MouseButton(false);
    Tick(10);
    EXPECT_EQ(reports_, 1);
    EXPECT_EQ(selected_, 1u);
}

TEST_F(Select, AReleaseNearTheCentreClosesWithoutChoosing) {
    selected_ = 3;
    Run();
    MouseTo(kX, kY);
    MouseButton(true);
    Tick(10);
    MouseTo(kX + 0.05f, kY + 0.05f);
    Tick();
    MouseButton(false);
    Tick(10);
    EXPECT_EQ(reports_, 1);
    EXPECT_EQ(selected_, 3u);
}

}  // namespace
