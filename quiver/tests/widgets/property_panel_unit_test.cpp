// The property panel frame by frame on the fake window system: nothing at
// timer 0, where the controls stand, a section folding over half a second
// with the card, the hue of a grey, and sections nested past the scale stack.
#include "quiver.h"

#include "q_radial.h"
#include "q_text_edit.h"
#include "q_widget.h"
#include "stdout_capture.h"
#include "widget_frames.h"

#include <vector>

namespace {

std::vector<float> g_icon_scales;
void icon_seen(uint, const float *, float scale, const float *) { g_icon_scales.push_back(scale); }

class PropertyPanel : public WidgetFrames {
protected:
    void SetUp() override {
        WidgetFrames::SetUp();
        quiver_text_edit_init();
        // Nothing an earlier test left open may draw under an id that, with
        // its memory reused, is one of these rows.
        for (uint u = 0; u < QUIVER_EDIT_USERS; u++) q_text_edit_end(u);
        q_slider_radial_reset();
        q_wheel_radial_reset();
        q_select_radial_reset();
        q_popup_icon_reset();
        q_widget_icon_observer_set(icon_seen);
        g_icon_scales.clear();
    }
    void TearDown() override {
        q_widget_icon_observer_set(nullptr);
        for (uint u = 0; u < QUIVER_EDIT_USERS; u++) q_text_edit_end(u);
        WidgetFrames::TearDown();
    }
    void Panel(float timer = 1) {
        ui = [this, timer](HInputState *input) {
            quiver_property_panel(input, rows_.data(), uint(rows_.size()), 0, timer);
        };
        Frame();
    }
    // The elements the last draw pass registered for an id.
    std::vector<QElement> ElementsOf(const void *id) const {
        uint count = 0;
        const QElement *list = quiver_element_list_get(&count);
        std::vector<QElement> found;
        for (uint i = 0; i < count; i++)
            if (list[i].id == id) found.push_back(list[i]);
        return found;
    }
    // The card's height, from the left quad it registers (its outer corners).
    float CardHeight() const {
        std::vector<QElement> quads = ElementsOf(&rows_[0].name);
        if (quads.empty()) return 0;
        return quads[0].geometry[10] - quads[0].geometry[1];
    }
    static QProperty Row(uint type, const char *name) {
        QProperty row = {};
        row.type = type;
        row.name = name;
        return row;
    }
    std::vector<QProperty> rows_;
};

TEST_F(PropertyPanel, AtTimerZeroItDrawsAndChangesNothing) {
    rows_ = {Row(Q_PT_TOGGLE, "on"), Row(Q_PT_SLIDER, "level")};
    rows_[1].value.slider = 0.5f;
    Panel(0);
    Click(0.115f, 0.02f);  // where the toggle would be
    Tick(5);
    for (const void *id :
         {static_cast<const void *>(&rows_[0]), static_cast<const void *>(&rows_[1]),
          static_cast<const void *>(&rows_[0].name)})
        EXPECT_TRUE(ElementsOf(id).empty());
    EXPECT_TRUE(g_icon_scales.empty());
    EXPECT_EQ(rows_[0].value.toggle, FALSE);
    EXPECT_EQ(rows_[1].value.slider, 0.5f);
}

TEST_F(PropertyPanel, IconControlsAlternateColumnsAndATextRowStartsThemAgain) {
    static char text[16] = "abc";
    rows_ = {Row(Q_PT_SLIDER, "a"), Row(Q_PT_SLIDER, "b"), Row(Q_PT_TEXT, "t"),
             Row(Q_PT_SLIDER, "c"), Row(Q_PT_TOGGLE, "d"), Row(Q_PT_LABEL, "e"),
             Row(Q_PT_BUTTON, "f")};
    rows_[2].value.text = {text, sizeof text};
    Panel();
    const float expected[] = {0.115f, 0.065f, 0.04f, 0.115f, 0.065f, 0, 0.115f};
    // Rows 0.04 apart from the top at H / 2; the text edit 0.0035 up.
    const float height = 7 * 0.04f;
    for (size_t i = 0; i < rows_.size(); i++) {
        std::vector<QElement> e = ElementsOf(&rows_[i]);
        if (rows_[i].type == Q_PT_LABEL) {
            EXPECT_TRUE(e.empty());
            continue;
        }
        ASSERT_FALSE(e.empty()) << i;
        EXPECT_NEAR(e[0].geometry[0], expected[i], 1e-4f) << i;
        const float y = height / 2 - 0.04f * float(i);
        const float lift = rows_[i].type == Q_PT_TEXT ? 0.0035f + 0.0035f : 0;  // + size / 2
        EXPECT_NEAR(e[0].geometry[1], y + lift, 1e-4f) << i;
    }
    EXPECT_NEAR(CardHeight(), height + 0.1f, 1e-3f);
}

TEST_F(PropertyPanel, HiddenRowsTakeNoColumnTurn) {
    // A closed section between two icon rows: the second takes the turn after
    // the first as if the hidden rows were not there.
    rows_ = {Row(Q_PT_SECTION_START, "more"), Row(Q_PT_SLIDER, "a"), Row(Q_PT_SECTION_END, nullptr),
             Row(Q_PT_TOGGLE, "after")};
    rows_[0].value.section = {FALSE, 0};
    Panel();
    const std::vector<QElement> hidden = ElementsOf(&rows_[1]);
    ASSERT_TRUE(hidden.empty()) << hidden.size() << " elements, the first of type "
                                << hidden[0].kind << ", part " << hidden[0].part << " at "
                                << hidden[0].geometry[0] << ", " << hidden[0].geometry[1];
    ASSERT_FALSE(ElementsOf(&rows_[0]).empty());
    ASSERT_FALSE(ElementsOf(&rows_[3]).empty());
    EXPECT_NEAR(ElementsOf(&rows_[0])[0].geometry[0], 0.115f, 1e-4f);
    EXPECT_NEAR(ElementsOf(&rows_[3])[0].geometry[0], 0.065f, 1e-4f);
}

TEST_F(PropertyPanel, AStartOfThePlatformAgainKeepsNoElementOfTheEarlierOne) {
    // Each start draws in its frame 0, on rows at the same addresses, as a
    // test's rows may sit where the test before it kept its own. The earlier
    // one's text row registers a line, which the later card does not hide.
    static char text[8] = "t";
    rows_.reserve(4);
    rows_ = {Row(Q_PT_SLIDER, "a"), Row(Q_PT_TEXT, "b")};
    rows_[1].value.text = {text, sizeof text};
    Panel();
    ASSERT_FALSE(ElementsOf(&rows_[1]).empty());
    TearDown();
    SetUp();
    rows_ = {Row(Q_PT_SECTION_START, "more"), Row(Q_PT_SLIDER, "a"),
             Row(Q_PT_SECTION_END, nullptr)};
    rows_[0].value.section = {FALSE, 0};
    Panel();
    EXPECT_TRUE(ElementsOf(&rows_[1]).empty());
}

TEST_F(PropertyPanel, AnRgbRowRunsOneSliderPerComponentOnThreeRowsAndAColourRowTheWheel) {
    float rgb[3] = {0.2f, 0.5f, 0.8f}, wheel[3] = {0.5f, 0.25f, 0.25f};
    rows_ = {Row(Q_PT_RGB, "rgb"), Row(Q_PT_COLOR, "colour")};
    rows_[0].value.color = rgb;
    rows_[1].value.color = wheel;
    Panel();
    // H = 4 rows of 0.04: the RGB rows at 0.08, 0.04, 0, the colour row at -0.04
    const uint8_t *base = reinterpret_cast<const uint8_t *>(&rows_[0]);
    const float xs[3] = {0.115f, 0.065f, 0.115f};
    for (uint k = 0; k < 3; k++) {
        std::vector<QElement> e = ElementsOf(base + k);
        ASSERT_FALSE(e.empty()) << k;
        EXPECT_NEAR(e[0].geometry[0], xs[k], 1e-4f) << k;
        EXPECT_NEAR(e[0].geometry[1], 0.08f - 0.04f * float(k), 1e-4f) << k;
    }
    std::vector<QElement> w = ElementsOf(&rows_[1]);
    ASSERT_FALSE(w.empty());
    EXPECT_NEAR(w[0].geometry[0], 0.065f, 1e-4f);
    EXPECT_NEAR(w[0].geometry[1], -0.04f, 1e-4f);
    // a quarter turn of slider k (0.4 of the ring size to the right) sets component k alone
    for (uint k = 0; k < 3; k++) {
        const float before[3] = {rgb[0], rgb[1], rgb[2]};
        const float x = xs[k], y = 0.08f - 0.04f * float(k);
        MouseTo(x, y);
        MouseButton(true);
        Tick();
        MouseTo(x + 0.4f * 0.5f, y);
        Tick(2);
        MouseButton(false);
        Tick(30);
        for (uint c = 0; c < 3; c++) EXPECT_EQ(rgb[c], c == k ? 0.25f : before[c]) << k << " " << c;
    }
    // the wheel row edits its colour
    MouseTo(0.065f, -0.04f);
    MouseButton(true);
    Tick();
    MouseTo(0.065f + 0.1f, -0.04f - 0.1f);
    Tick(2);
    MouseButton(false);
    Tick();
    EXPECT_FALSE(wheel[0] == 0.5f && wheel[1] == 0.25f && wheel[2] == 0.25f);
}

TEST_F(PropertyPanel, EachControlRunsOnItsRowsValueWithTheRecordAsItsId) {
    rows_ = {Row(Q_PT_BUTTON, "go"), Row(Q_PT_TOGGLE, "on"), Row(Q_PT_SECTION_START, "more"),
             Row(Q_PT_SECTION_END, nullptr)};
    rows_[0].value.button.icon = 22;
    rows_[2].value.section = {TRUE, 1};
    std::vector<uint> pressed;
    ui = [&](HInputState *input) {
        quiver_property_panel(input, rows_.data(), uint(rows_.size()), 0, 1);
        if (input->mode == HAM_EVENT && rows_[0].value.button.result) pressed.push_back(1);
    };
    Frame();
    auto at = [&](uint i) {
        const QElement e = ElementsOf(&rows_[i]).at(0);
        return std::pair<float, float>{e.geometry[0], e.geometry[1]};
    };
    const auto b = at(0), t = at(1), s = at(2);
    Click(b.first, b.second);
    EXPECT_EQ(pressed.size(), 1u);
    EXPECT_EQ(rows_[0].value.button.result, FALSE);  // only in the pass of the click
    Click(t.first, t.second);
    EXPECT_EQ(rows_[1].value.toggle, TRUE);
    Click(s.first, s.second);
    EXPECT_EQ(rows_[2].value.section.open, FALSE);
    EXPECT_EQ(pressed.size(), 1u);
}

TEST_F(PropertyPanel, ClosingASectionShrinksItsRowsAndTheCardOverHalfASecond) {
    rows_ = {Row(Q_PT_SECTION_START, "more"), Row(Q_PT_SLIDER, "a"), Row(Q_PT_TOGGLE, "b"),
             Row(Q_PT_SECTION_END, nullptr), Row(Q_PT_TOGGLE, "after")};
    rows_[0].value.section = {TRUE, 1};
    Panel();
    EXPECT_NEAR(CardHeight(), 4 * 0.04f + 0.1f, 1e-3f);
    rows_[0].value.section.open = FALSE;
    Tick(15);  // a quarter of a second
    EXPECT_NEAR(rows_[0].value.section.openness, 0.5f, 0.01f);
    // The card was drawn before this frame's main pass moved the openness.
    const float drawn = rows_[0].value.section.openness + 2.0f / 60;
    EXPECT_NEAR(CardHeight(), (2 + 2 * drawn) * 0.04f + 0.1f, 1e-3f);
    g_icon_scales.clear();
    Frame();
    // The section's two icons at ease3(0.5) of their size, the others whole.
    int half = 0, whole = 0;
    for (float s : g_icon_scales) {
        half += std::fabs(s - q_radial_ease3(rows_[0].value.section.openness) * 0.05f) < 1e-4f;
        whole += std::fabs(s - 0.05f) < 1e-5f;
    }
    EXPECT_EQ(half, 2);   // the slider's fill level and needle
    EXPECT_EQ(whole, 3);  // toggles appear through their matrix, at their scale
    Tick(16);
    EXPECT_EQ(rows_[0].value.section.openness, 0);
    EXPECT_NEAR(CardHeight(), 2 * 0.04f + 0.1f, 1e-3f);
    EXPECT_TRUE(ElementsOf(&rows_[1]).empty());  // shrunk to nothing: no input
    EXPECT_TRUE(ElementsOf(&rows_[2]).empty());
    EXPECT_FALSE(ElementsOf(&rows_[4]).empty());
}

TEST_F(PropertyPanel, TheHueSliderOfAGreyLeavesItGrey) {
    float grey[3] = {0.4f, 0.4f, 0.4f};
    rows_ = {Row(Q_PT_HUE, "hue")};
    rows_[0].value.color = grey;
    Panel();
    std::vector<QElement> e = ElementsOf(&rows_[0]);
    ASSERT_FALSE(e.empty());
    const float x = e[0].geometry[0], y = e[0].geometry[1];
    MouseTo(x, y);
    MouseButton(true);
    Tick();
    for (float dx : {0.2f, 0.1f, -0.2f}) {
        MouseTo(x + dx, y - 0.1f);
        Tick();
        EXPECT_FLOAT_EQ(grey[0], 0.4f);
        EXPECT_FLOAT_EQ(grey[1], 0.4f);
        EXPECT_FLOAT_EQ(grey[2], 0.4f);
    }
    MouseButton(false);
    Tick();
}

TEST_F(PropertyPanel, SectionsNestedPastEightLevelsStayAtTheEighthWithOneMessage) {
    constexpr int kDepth = 10;
    for (int i = 0; i < kDepth; i++) {
        rows_.push_back(Row(Q_PT_SECTION_START, "s"));
        rows_.back().value.section = {TRUE, 0.9f};
    }
    rows_.push_back(Row(Q_PT_SLIDER, "deep"));
    for (int i = 0; i < kDepth; i++) rows_.push_back(Row(Q_PT_SECTION_END, nullptr));
    rows_.push_back(Row(Q_PT_SLIDER, "outside"));
    StdoutCapture out;
    ui = [this](HInputState *input) {
        quiver_property_panel(input, rows_.data(), uint(rows_.size()), 0, 1);
    };
    g_icon_scales.clear();
    Frame(3);
    const std::string text = out.text();
    const std::string line =
        "quiver_property_panel: sections nested deeper than 7 levels are drawn at the eighth "
        "level.\n";
    EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find(line), text.rfind(line)) << text;
    // The deep slider at the eighth level, 0.9 to the seventh; the one after
    // the ends back at the panel's own scale (its fill icon after the deep
    // one's fill icon and needle).
    float eighth = 1;
    for (int i = 0; i < 7; i++) eighth *= 0.9f;
    ASSERT_GE(g_icon_scales.size(), size_t(kDepth + 3));
    g_icon_scales.erase(g_icon_scales.begin(), g_icon_scales.end() - (kDepth + 4));
    EXPECT_NEAR(g_icon_scales[kDepth], q_radial_ease3(eighth) * 0.05f, 1e-5f);
    EXPECT_FLOAT_EQ(g_icon_scales[kDepth + 2], 0.05f);
}

}  // namespace
