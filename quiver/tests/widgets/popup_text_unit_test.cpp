// The radial text popup frame by frame: opening time, the item under user
// 0's pointer and stick, the dead zone at the centre, the item layout rules,
// nothing drawn once closed, and its view lying on pointer space.
#include "quiver.h"

#include "q_background.h"
#include "q_popup_text.h"
#include "q_widget.h"
#include "widget_frames.h"

#include <cmath>
#include <vector>

namespace {

const char *const kFour[] = {"up", "right", "down", "left"};

int g_surface_draws = 0;
void count_surface(const float *, uint) { g_surface_draws++; }

class PopupText : public WidgetFrames {
protected:
    void SetUp() override {
        WidgetFrames::SetUp();
        q_background_state_reset();
        g_surface_draws = 0;
        q_background_surface_observer_set(count_surface);
    }
    void TearDown() override {
        q_background_surface_observer_set(nullptr);
        WidgetFrames::TearDown();
    }
    // The popup at (cx, cy) in every pass; the event pass's result is kept.
    void Run(float cx, float cy, const char *const *texts, uint count) {
        ui = [=, this](HInputState *input) {
            uint r = quiver_popup_text(input, cx, cy, const_cast<const char **>(texts), count,
                                       &time, open, 0, 0, 0, 1, 1, 1);
            if (input->mode == HAM_EVENT)
                item = r;
            else
                other_passes_all_none = other_passes_all_none && r == uint(-1);
        };
    }
    void Advance(double seconds) { h_fake().counter += uint64_t(seconds * 1e9); }

    float time = 0;
    bool open = true;
    uint item = 0;
    bool other_passes_all_none = true;
};

TEST_F(PopupText, OpensAtOnceToAFifthThenAtTwoPerSecondAndClosesAsFast) {
    Run(0, 0, kFour, 4);
    Frame();
    EXPECT_FLOAT_EQ(time, 0.2f);
    Advance(0.1);
    Frame();
    EXPECT_NEAR(time, 0.4f, 1e-4f);
    for (int i = 0; i < 10; i++) {
        Advance(0.1);
        Frame();
    }
    EXPECT_FLOAT_EQ(time, 1.0f);
    open = false;
    Advance(0.25);
    Frame();
    EXPECT_NEAR(time, 0.5f, 1e-4f);
    Advance(0.3);
    Frame();
    EXPECT_FLOAT_EQ(time, 0.0f);
}

TEST_F(PopupText, FourItemsRightBelowLeftAndNothingNearTheCentre) {
    const float cx = 0.2f, cy = -0.1f;
    Run(cx, cy, kFour, 4);
    struct Case {
        float dx, dy;
        uint item;
    };
    const Case cases[] = {{0.3f, 0, 1},
                          {0, -0.3f, 2},
                          {-0.3f, 0, 3},
                          {0, 0.3f, 0},
                          {0.05f, 0.05f, uint(-1)},
                          {0.09f, 0, uint(-1)},
                          {0.11f, 0, 1},
                          {-0.02f, 0.3f, 0}};
    for (const Case &c : cases) {
        MouseTo(cx + c.dx, cy + c.dy);
        Frame();
        EXPECT_EQ(item, c.item) << c.dx << ", " << c.dy;
    }
    EXPECT_TRUE(other_passes_all_none);
}

TEST_F(PopupText, UserZerosStickPointsWhenItLeansFurtherThanThePointerIsAway) {
    Run(0, 0, kFour, 4);
    MouseTo(0.02f, 0.01f);  // in the dead zone
    Frame();
    EXPECT_EQ(item, uint(-1));
    // A one-dimensional axis and an axis of another user are not sticks; of
    // two sticks of user 0 the one of type 1 wins.
    uint trigger = hatch_plugin_axis_allocate(0, "trigger", 1, 1);
    uint other = hatch_plugin_axis_allocate(hatch_plugin_user_allocate(), "pad", 1, 2);
    uint plain = hatch_plugin_axis_allocate(0, "plain", 0, 2);
    uint stick = hatch_plugin_axis_allocate(0, "stick", 1, 2);
    hatch_plugin_axis_set(trigger, 1, 0, 0);
    hatch_plugin_axis_set(other, 0, -1, 0);
    hatch_plugin_axis_set(plain, -1, 0, 0);
    hatch_plugin_axis_set(stick, 0.8f, 0, 0);
    Frame();
    EXPECT_EQ(item, 1u);
    hatch_plugin_axis_set(stick, 0, -0.5f, 0);
    Frame();
    EXPECT_EQ(item, 2u);
    hatch_plugin_axis_set(stick, 0.05f, 0, 0);  // at rest
    Frame();
    EXPECT_EQ(item, uint(-1));
    // Without the type 1 stick the plain one counts.
    hatch_plugin_axis_free(stick);
    Frame();
    EXPECT_EQ(item, 3u);
    // A pointer further out than the stick leans wins over it.
    MouseTo(0, 0.9f);
    Frame();
    EXPECT_EQ(item, 0u);
}

TEST_F(PopupText, AClosedPopupDrawsNothingAndReportsNoneUnderThePointer) {
    Run(0, 0, kFour, 4);
    MouseTo(0.3f, 0);
    Frame();
    EXPECT_EQ(item, 1u);
    EXPECT_EQ(g_surface_draws, 1);  // the ring
    open = false;
    Advance(0.2);
    Frame();
    ASSERT_LT(time, 0.0001f);
    g_surface_draws = 0;
    Frame(2);
    EXPECT_EQ(item, uint(-1));
    EXPECT_EQ(g_surface_draws, 0);
    EXPECT_TRUE(other_passes_all_none);
}

TEST(PopupTextLayout, UpToEightItemsHaveATopAndEvenCountsABottom) {
    struct Case {
        uint count;
        std::vector<QPopupRule> rules;
    };
    const auto T = Q_POPUP_TOP, R = Q_POPUP_RIGHT, B = Q_POPUP_BOTTOM, L = Q_POPUP_LEFT;
    const Case cases[] = {
        {1, {T}},
        {2, {T, B}},
        {4, {T, R, B, L}},
        {5, {T, R, L, L, L}},
        {8, {T, R, R, R, B, L, L, L}},
        {9, {R, R, R, R, L, L, L, L, L}},
        {13, {R, R, R, R, R, R, L, L, L, L, L, L, L}},
    };
    for (const Case &c : cases)
        for (uint i = 0; i < c.count; i++)
            EXPECT_EQ(q_popup_item_place(i, c.count, 1, 1, false, 3).rule, c.rules[i])
                << c.count << " items, item " << i;
}

TEST(PopupTextLayout, ThirteenItemsStandAtTheirAnglesOpenAndFoldTowardsTheTopClosing) {
    // Open: item 0 points straight up on the right-side rule, the left side
    // reads outwards from the centre, every item at its final angle.
    const QPopupItemPlace first = q_popup_item_place(0, 13, 1, 1, false, 3);
    EXPECT_EQ(first.rule, Q_POPUP_RIGHT);
    EXPECT_FLOAT_EQ(first.angle, 90);
    EXPECT_FLOAT_EQ(first.x, 0.1f);
    EXPECT_FLOAT_EQ(first.size, 0.007f);
    for (uint i = 6; i < 13; i++) {
        const QPopupItemPlace at = q_popup_item_place(i, 13, 1, 1, false, 3);
        EXPECT_EQ(at.rule, Q_POPUP_LEFT);
        EXPECT_FLOAT_EQ(at.angle, -90 - float(i) * 360 / 13);
        EXPECT_FLOAT_EQ(at.x, -0.1f - 3 * 0.007f);
    }
    // Opening (t 0.5, open): double size shrinking to normal, angles final.
    const QPopupItemPlace opening = q_popup_item_place(3, 13, 0.5f, 1, false, 3);
    EXPECT_FLOAT_EQ(opening.scale_x, 1.5f);
    EXPECT_FLOAT_EQ(opening.angle, 90 - 3 * 360.0f / 13);
    // Closing (E = t = 0.5): the angle folds back half way towards the top.
    const QPopupItemPlace closing = q_popup_item_place(3, 13, 0.5f, 0.5f, false, 3);
    EXPECT_FLOAT_EQ(closing.angle, 90 - 3 * 360.0f * 0.5f / 13);
    // The highlighted item stands at its angle at the large size, unscaled.
    const QPopupItemPlace lit = q_popup_item_place(8, 13, 0.5f, 0.5f, true, 3);
    EXPECT_FLOAT_EQ(lit.angle, -90 - 8 * 360.0f / 13);
    EXPECT_FLOAT_EQ(lit.size, 2 * 0.0105f);
    EXPECT_FLOAT_EQ(lit.x, -0.1f - 3 * 2 * 0.0105f);
    EXPECT_FLOAT_EQ(lit.scale_x, 1);
}

TEST(PopupTextLayout, TopAndBottomAreCentredAndGrowIn) {
    const float length = 4;
    const QPopupItemPlace top = q_popup_item_place(0, 4, 1, 1, false, length);
    EXPECT_FLOAT_EQ(top.x, -length * 0.007f / 2);
    EXPECT_FLOAT_EQ(top.y, 0.143f);
    EXPECT_FLOAT_EQ(top.scale_x, 1);  // ease of 1.4 clamps to 1
    const QPopupItemPlace early = q_popup_item_place(0, 4, 0.25f, 1, false, length);
    const float a = 14 * 0.25f * 0.1f;
    EXPECT_FLOAT_EQ(early.scale_x, a + 2 * a * (1 - a));
    const QPopupItemPlace bottom = q_popup_item_place(2, 4, 1, 1, false, length);
    EXPECT_FLOAT_EQ(bottom.y, -0.15f);
    EXPECT_FLOAT_EQ(bottom.angle, 360);
    const QPopupItemPlace lit = q_popup_item_place(2, 4, 1, 1, true, length);
    EXPECT_FLOAT_EQ(lit.x, -length * 0.0105f / 2);  // centred at the large size
    EXPECT_FLOAT_EQ(lit.angle, 0);
}

TEST_F(PopupText, ThePopupViewPutsItsPlaneOnPointerSpace) {
    bool checked = false;
    ui = [&](HInputState *input) {
        if (input->mode != HAM_DRAW) return;
        OMatrix *caller = o_matrix_get();
        QWidgetView view;
        q_widget_popup_view_begin(&view);
        const float points[][3] = {{0, 0, 0}, {0.5f, -0.25f, 0}, {-0.9f, 0.6f, 0}};
        for (const auto &p : points) {
            float out[3];
            quiver_element_project(p, out);
            EXPECT_NEAR(out[0], p[0], 1e-4f);
            EXPECT_NEAR(out[1], p[1], 1e-4f);
        }
        q_widget_view_end(&view);
        EXPECT_EQ(o_matrix_get(), caller);
        checked = true;
    };
    Frame();
    EXPECT_TRUE(checked);
}

}  // namespace
