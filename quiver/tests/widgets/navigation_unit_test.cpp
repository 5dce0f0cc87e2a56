// Gamepad navigation frame by frame, driven by a test gamepad plug-in (its
// own user, a stick axis, Face A and Face B through the function table). The arrow and the target mark, the target ahead of the stick
// nearest to the aim point, the focus moved by Face B and the glide after it.
#include "quiver.h"

#include "q_widget.h"
#include "widget_frames.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

struct Drawn {
    uint icon;
    float x, y;  // where it lands in pointer space
};
std::vector<Drawn> g_drawn;

void icon_seen(uint icon, const float *model_view, float, const float *) {
    // The navigation's view puts z = 0 one unit in front of the eye.
    g_drawn.push_back({icon, model_view[12], model_view[13]});
}

class Navigation : public WidgetFrames {
protected:
    void SetUp() override {
        WidgetFrames::SetUp();
        g_drawn.clear();
        q_widget_icon_observer_set(icon_seen);
        gamepad_ = std::make_unique<TestGamepad>();
        user_ = gamepad_->user();
        ui = [this](HInputState *input) {
            for (uint i = 0; i < points.size() && input->mode == HAM_DRAW; i++)
                quiver_element_add_point(input, &points[i], 0, points[i].data());
            quiver_widget_navigation(input);
        };
    }
    void TearDown() override {
        gamepad_.reset();
        q_widget_icon_observer_set(nullptr);
        WidgetFrames::TearDown();
    }
    void BeforeTick() override { g_drawn.clear(); }
    void FocusOn(uint index) {
        quiver_element_user_focus_set(user_, &points[index], 0, QUIVER_ELEMENT_POINT,
                                      points[index].data());
        QUserFocus *f = focus();
        f->smooth[0] = f->pos[0];
        f->smooth[1] = f->pos[1];
    }
    void Stick(float x, float y) { gamepad_->Stick(x, y); }
    void FaceB() { gamepad_->Press(HATCH_BUTTON_FACE_B); }
    QUserFocus *focus() { return quiver_element_user_focus_get(user_); }
    // The target mark of this frame, or null.
    const Drawn *mark() {
        for (const Drawn &d : g_drawn)
            if (d.icon == 67) return &d;
        return nullptr;
    }

    std::vector<std::array<float, 3>> points;
    std::unique_ptr<TestGamepad> gamepad_;
    uint user_ = 0;
};

TEST_F(Navigation, AStickAtRestDrawsNothingAndKeepsTheFocus) {
    points = {{0, 0, 0}, {0.3f, 0, 0}};
    Tick();
    FocusOn(0);
    Stick(0.005f, -0.008f);
    FaceB();
    Tick(3);
    EXPECT_TRUE(g_drawn.empty());
    EXPECT_EQ(focus()->id, &points[0]);
}

TEST_F(Navigation, TheArrowRunsAlongTheStickFromTheFocusToTheAimPoint) {
    points = {{-0.2f, 0.1f, 0}, {0.4f, 0.1f, 0}};
    Tick();
    FocusOn(0);
    Stick(0, 0.5f);  // straight up
    Tick();
    std::vector<uint> icons;
    for (const Drawn &d : g_drawn) icons.push_back(d.icon);
    EXPECT_EQ(icons, (std::vector<uint>{1, 71, 71, 71, 71, 71, 71, 71, 70}));
    ASSERT_EQ(g_drawn.size(), 9u);
    EXPECT_NEAR(g_drawn[0].x, -0.2f, 1e-5f);
    EXPECT_NEAR(g_drawn[0].y, 0.1f, 1e-5f);
    EXPECT_NEAR(g_drawn[7].y, 0.1f + 0.4f * 0.5f + 0.025f, 1e-5f);  // the last dot
    EXPECT_NEAR(g_drawn[8].x, -0.2f, 1e-5f);                        // the tip
    EXPECT_NEAR(g_drawn[8].y, 0.1f + 0.4f * 0.5f, 1e-5f);
}

TEST_F(Navigation, TheTargetIsNearestToTheAimPointAndNeverBehindTheStick) {
    // Focus at 0; stick right: the aim point is at x 0.4. The element at
    // 0.2 is nearer the focus, the one at 0.45 nearer the aim point; the one
    // at -0.05 is nearest the aim of a small stick but behind it.
    points = {{0, 0, 0}, {0.2f, 0, 0}, {0.45f, 0.05f, 0}, {-0.05f, 0, 0}};
    Tick();
    FocusOn(0);
    Stick(1, 0);
    Tick();
    ASSERT_NE(mark(), nullptr);
    EXPECT_NEAR(mark()->x, 0.45f, 1e-5f);
    EXPECT_NEAR(mark()->y, 0.05f, 1e-5f);
    Stick(0.1f, 0);  // aim point at 0.04: -0.05 is nearer to it, but behind
    Tick();
    ASSERT_NE(mark(), nullptr);
    EXPECT_NEAR(mark()->x, 0.2f, 1e-5f);
    Stick(-1, 0);  // left: only -0.05 is ahead
    Tick();
    ASSERT_NE(mark(), nullptr);
    EXPECT_NEAR(mark()->x, -0.05f, 1e-5f);
    Stick(0, -1);  // down: nothing ahead, no mark
    Tick();
    EXPECT_EQ(mark(), nullptr);
    EXPECT_FALSE(g_drawn.empty());  // the arrow still shows
}

TEST_F(Navigation, FaceBMovesTheFocusAndTheArrowGlidesThereInATenthOfASecond) {
    points = {{0, 0, 0}, {0.45f, 0.05f, 0}};
    Tick();
    FocusOn(0);
    Stick(1, 0);
    FaceB();
    Tick();
    EXPECT_EQ(focus()->id, &points[1]);
    EXPECT_FLOAT_EQ(focus()->pos[0], 0.45f);
    // After a tenth of a second the shown focus has covered most of the way
    // (1 - e^-1 for a glide of rate 10), after half a second all of it.
    Tick(5);
    const float part = focus()->smooth[0] / 0.45f;
    EXPECT_GT(part, 0.55f);
    EXPECT_LT(part, 0.8f);
    Tick(24);
    EXPECT_NEAR(focus()->smooth[0], 0.45f, 0.01f);
    EXPECT_NEAR(focus()->smooth[1], 0.05f, 0.01f);
    // The arrow starts where the focus is shown (the main pass has glided
    // on by a step since).
    ASSERT_FALSE(g_drawn.empty());
    EXPECT_NEAR(g_drawn[0].x, focus()->smooth[0], 1e-3f);
}

TEST_F(Navigation, TheFocusedWidgetTakesFaceA) {
    int button = 0;
    int reports = 0;
    points = {{-0.5f, 0, 0}};
    ui = [&](HInputState *input) {
        if (input->mode == HAM_DRAW)
            quiver_element_add_point(input, &points[0], 0, points[0].data());
        if (quiver_widget_icon_button(input, &button, 5, 0.3f, 0, 0.1f, 1, nullptr)) reports++;
        quiver_widget_navigation(input);
    };
    Tick();
    FocusOn(0);
    Stick(1, 0);
    FaceB();
    Tick();
    ASSERT_EQ(focus()->id, &button);
    Stick(0, 0);
    gamepad_->Press(HATCH_BUTTON_FACE_A);
    Tick();
    EXPECT_EQ(reports, 1);
}

}  // namespace
