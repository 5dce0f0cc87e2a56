// The rule every widget with a slot cycle shares: a slot whose widget was
// not called in a whole frame is released, so the pointer that held it can
// open the next widget of the family. Run as a table over those widgets,
// each opened the way that keeps it open (a click, or a held button).
#include "quiver.h"

#include "q_radial.h"
#include "q_slot_cycle.h"
#include "q_text_edit.h"
#include "q_widget.h"
#include "widget_frames.h"

#include <cctype>
#include <string>

namespace {

constexpr float kScale = 0.05f, kSize = 0.5f, kY = 0.1f;
constexpr float kA = -0.4f, kB = 0.4f;  // where the two widgets of a row stand

struct State {
    float value = 0.5f;
    float color[3] = {1, 0, 0};
    uint selected = 0;
};

const QSlotCycle &slider_slots() { return q_radial_slots(Q_RADIAL_SLIDER); }
const QSlotCycle &wheel_slots() { return q_radial_slots(Q_RADIAL_WHEEL); }
const QSlotCycle &select_slots() { return q_radial_slots(Q_RADIAL_SELECT); }

const char *kLabels[3] = {"one", "two", "three"};
void no_popup(HInputState *, float, void *) {}

struct Family {
    const char *name;
    void (*widget)(HInputState *input, void *id, float x, State &state);
    const QSlotCycle &(*slots)(void);
    bool click;  // opened by a click and kept open after the release; else dragged, held
};

const Family kFamilies[] = {
    {"radial slider, its number entry",
     [](HInputState *input, void *id, float x, State &s) {
         quiver_widget_slider_radial(input, id, &s.value, x, kY, kScale, kSize, 0, 1, 1, nullptr);
     },
     slider_slots, true},
    {"radial slider, dragged",
     [](HInputState *input, void *id, float x, State &s) {
         quiver_widget_slider_radial(input, id, &s.value, x, kY, kScale, kSize, 0, 1, 1, nullptr);
     },
     slider_slots, false},
    {"colour wheel",
     [](HInputState *input, void *id, float x, State &s) {
         quiver_widget_wheel_radial(input, id, s.color, x, kY, kScale, kSize, 1);
     },
     wheel_slots, false},
    {"radial select",
     [](HInputState *input, void *id, float x, State &s) {
         quiver_widget_select_radial(input, id, &s.selected, kLabels, 3, x, kY, kScale, nullptr, 1);
     },
     select_slots, false},
    {"popup icon",
     [](HInputState *input, void *id, float x, State &) {
         quiver_popup_detect_icon(input, id, 38, x, kY, kScale, 1, no_popup, nullptr, TRUE,
                                  nullptr);
     },
     q_popup_icon_slots, true},
};

void PrintTo(const Family &f, std::ostream *out) { *out << f.name; }

class SlotCycle : public WidgetFrames, public ::testing::WithParamInterface<Family> {
protected:
    void SetUp() override {
        WidgetFrames::SetUp();
        quiver_text_edit_init();
        q_slider_radial_reset();
        q_wheel_radial_reset();
        q_select_radial_reset();
        q_popup_icon_reset();
    }
    void TearDown() override {
        for (uint u = 0; u < QUIVER_EDIT_USERS; u++) q_text_edit_end(u);
        WidgetFrames::TearDown();
    }
};

TEST_P(SlotCycle, ASlotWhoseWidgetIsGoneAWholeFrameIsReleasedAndThePointerOpensTheNext) {
    const Family &f = GetParam();
    int a = 0, b = 0;
    State sa, sb;
    bool a_called = true;
    ui = [&](HInputState *input) {
        if (a_called) f.widget(input, &a, kA, sa);
        f.widget(input, &b, kB, sb);
    };
    Tick();
    MouseTo(kA, kY);
    MouseButton(true);
    Tick();
    if (f.click) {
        MouseButton(false);
    } else {
        MouseTo(kA + 0.1f, kY + 0.1f);  // a drag
    }
    Tick(4);
    ASSERT_TRUE(f.slots().any_active(&a)) << f.name << ": called every frame, it stays open";

    a_called = false;  // its page changed: a is called no more
    Tick();
    Tick();
    EXPECT_FALSE(f.slots().any_active(&a)) << f.name;

    // The same pointer opens the other widget of the family.
    if (!f.click) {
        MouseButton(false);
        Tick();
    }
    MouseTo(kB, kY);
    MouseButton(true);
    Tick();
    EXPECT_TRUE(f.slots().any_active(&b)) << f.name;
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, SlotCycle, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family> &info) {
                             std::string name;
                             for (const char *c = info.param.name; *c; c++)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
