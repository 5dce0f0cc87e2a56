// The radial slider's three rings of marks while they open, frame by frame
// on the fake window system: each ring tilts up into the view plane about an
// axis of its own (x, then (1, 1, 0), then y) by the same (1 - time) x 72
// degrees, and lies flat once open.
#include "quiver.h"

#include "q_radial.h"
#include "q_text_edit.h"
#include "q_widget.h"
#include "widget_frames.h"

#include <cmath>
#include <vector>

namespace {

constexpr float kX = -0.3f, kY = 0.1f, kScale = 0.05f, kSize = 0.5f;

struct Mark {
    uint icon;
    float z_axis[3];  // the mark's z axis in the popup view, normalised
};
std::vector<Mark> g_marks;

void mark_seen(uint icon, const float *m, float, const float *) {
    if (icon != 12 && icon != 13) return;
    const float l = std::sqrt(m[8] * m[8] + m[9] * m[9] + m[10] * m[10]);
    g_marks.push_back({icon, {m[8] / l, m[9] / l, m[10] / l}});
}

class SliderRings : public WidgetFrames {
protected:
    void SetUp() override {
        WidgetFrames::SetUp();
        quiver_text_edit_init();
        q_slider_radial_reset();
        q_widget_icon_observer_set(mark_seen);
        ui = [this](HInputState *input) {
            quiver_widget_slider_radial(input, &id_, &value_, kX, kY, kScale, kSize, 0, 1, 1,
                                        nullptr);
        };
    }
    void TearDown() override {
        q_widget_icon_observer_set(nullptr);
        for (uint u = 0; u < QUIVER_EDIT_USERS; u++) q_text_edit_end(u);
        WidgetFrames::TearDown();
    }
    int id_ = 0;
    float value_ = 0.3f;
};

TEST_F(SliderRings, EachRingTiltsAboutItsOwnAxisWhileOpeningAndLiesFlatOnceOpen) {
    Frame();
    MouseTo(kX, kY);
    MouseButton(true);
    bool all_three_seen = false;
    for (int frame = 0; frame < 40; frame++) {
        g_marks.clear();
        Tick();
        std::vector<Mark> round, long_marks;
        for (const Mark &m : g_marks) (m.icon == 13 ? round : long_marks).push_back(m);
        if (long_marks.size() != 12 || round.size() != 26) continue;  // rings 1 and 3 not yet out
        all_three_seen = true;
        // ring 1: the first ten round marks, about x: z axis (0, -sin a, cos a)
        const float cos_a = round[0].z_axis[2], sin_a = std::sqrt(1 - cos_a * cos_a);
        for (int k = 0; k < 10; k++) {
            EXPECT_NEAR(round[k].z_axis[0], 0, 1e-4f) << frame << " ring 1 mark " << k;
            EXPECT_NEAR(round[k].z_axis[1], -sin_a, 1e-4f) << frame << " ring 1 mark " << k;
        }
        // ring 2, about (1, 1, 0): (sin a / sqrt 2, -sin a / sqrt 2, cos a)
        for (const Mark &m : long_marks) {
            EXPECT_NEAR(m.z_axis[0], sin_a / std::sqrt(2.0f), 1e-4f) << frame << " ring 2";
            EXPECT_NEAR(m.z_axis[1], -sin_a / std::sqrt(2.0f), 1e-4f) << frame << " ring 2";
            EXPECT_NEAR(m.z_axis[2], cos_a, 1e-4f) << frame << " ring 2";
        }
        // ring 3: the sixteen after, about y: (sin a, 0, cos a)
        for (int k = 10; k < 26; k++) {
            EXPECT_NEAR(round[k].z_axis[0], sin_a, 1e-4f) << frame << " ring 3 mark " << k;
            EXPECT_NEAR(round[k].z_axis[1], 0, 1e-4f) << frame << " ring 3 mark " << k;
            EXPECT_NEAR(round[k].z_axis[2], cos_a, 1e-4f) << frame << " ring 3 mark " << k;
        }
        // no more than (1 - 0.6) x 72 degrees once the third ring is out
        EXPECT_LE(std::acos(std::fmin(cos_a, 1.0f)) * 57.29578f, 28.8f + 1e-2f) << frame;
    }
    EXPECT_TRUE(all_three_seen);
    ASSERT_FALSE(g_marks.empty());
    for (const Mark &m : g_marks) EXPECT_NEAR(m.z_axis[2], 1, 1e-5f) << "open: flat";
    MouseButton(false);
    Tick();
}

}  // namespace
