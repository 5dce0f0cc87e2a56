// Text buttons and the button list frame by frame on the fake window system:
// the element line covers exactly the drawn text, a click reports once in the
// release frame, the forced element and a focused gamepad user activate.
#include "quiver.h"

#include "q_widget.h"
#include "widget_frames.h"

#include <vector>

namespace {

constexpr float kSize = 0.04f;
const char *const kLabel = "ten letter";  // ten characters

// Tallies the passes in which a widget returned true, split into event passes and all others. The
// ui body runs in more than one pass of a frame, so a click that also showed up while drawing
// would land in other_true instead of hiding in a single total.
struct Results {
    int event_true = 0, other_true = 0;
    void take(const HInputState *input, bool result) {
        if (input->mode == HAM_EVENT)
            event_true += result;
        else
            other_true += result;
    }
};

class TextButtons : public WidgetFrames {
protected:
    // Only the position and center vary between tests. A center of 0 starts the text at x; 0.5
    // moves it left by half its measured length.
    boolean button(HInputState *input, void *id, float x, float y, float center) {
        return quiver_text_button(input, id, x, y, center, kSize, QUIVER_T_SPACE, kLabel, 1, 1, 1,
                                  1, 1, 1, 0, 1);
    }
    // Looks an element up by id and part, since the lines of a button list share one id and differ
    // only in part. Returns nullptr if nothing was registered. The pointer goes into the library's
    // own list, so callers read the geometry before they run another frame.
    const QElement *element_of(void *id, uint part = 0) {
        uint count = 0;
        const QElement *list = quiver_element_list_get(&count);
        for (uint i = 0; i < count; i++)
            if (list[i].id == id && list[i].part == part) return &list[i];
        return nullptr;
    }
};

TEST_F(TextButtons, TheElementLineCoversExactlyTheDrawnText) {
    int centred = 0, left = 0;
    ui = [&](HInputState *input) {
        button(input, &centred, 0.3f, 0.1f, 0.5f);
        button(input, &left, -0.6f, -0.2f, 0);
    };
    Frame();
    const float measured = quiver_text_line_length(kSize, QUIVER_T_SPACE, kLabel, uint(-1));
    // Drawing from x 0 makes the returned value directly comparable with a width.
    const float drawn =
        quiver_text_line_draw(0, 0, kSize, QUIVER_T_SPACE, kLabel, 1, 1, 1, 1, uint(-1));
    ASSERT_GT(measured, drawn);  // the measure holds the spacing, the drawn text does not

    // In the geometry, 0 and 1 are the x and y of the left end, 3 and 4 those of the right end.
    // Centring uses the measured length while the line's own length is the drawn one, so the two
    // must not be swapped.
    const QElement *c = element_of(&centred);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, uint(QUIVER_ELEMENT_LINE));
    EXPECT_NEAR(c->geometry[0], 0.3f - measured * 0.5f, 1e-5f);  // half the measure left
    EXPECT_NEAR(c->geometry[3] - c->geometry[0], drawn, 1e-5f);
    EXPECT_NEAR(c->geometry[1], 0.1f, 1e-5f);
    EXPECT_NEAR(c->geometry[4], 0.1f, 1e-5f);
    const QElement *l = element_of(&left);
    ASSERT_NE(l, nullptr);
    EXPECT_NEAR(l->geometry[0], -0.6f, 1e-5f);
    EXPECT_NEAR(l->geometry[3], -0.6f + drawn, 1e-5f);
}

TEST_F(TextButtons, AClickReportsOnceInTheReleaseFrameAndAReleaseElsewhereNothing) {
    int id = 0;
    Results results;
    std::vector<int> frames_true;
    int frame = 0;
    // Each pass that returns true adds an entry, so the expected {3} proves both the frame and
    // that only one pass of it reported.
    ui = [&](HInputState *input) {
        boolean clicked = button(input, &id, -0.2f, 0, 0);
        results.take(input, clicked);
        if (clicked) frames_true.push_back(frame);
    };
    // The button has to be drawn once before its element exists and can be aimed at.
    Frame();
    const QElement *e = element_of(&id);
    ASSERT_NE(e, nullptr);
    const float x = (e->geometry[0] + e->geometry[3]) / 2, y = e->geometry[1];

    MouseTo(x, y);
    MouseButton(true);
    frame = 1;
    Frame();
    frame = 2;
    Frame();  // held: nothing yet
    MouseButton(false);
    frame = 3;
    Frame();
    // One more frame after the release shows that the result does not linger.
    frame = 4;
    Frame();
    EXPECT_EQ(results.event_true, 1);
    EXPECT_EQ(results.other_true, 0);
    EXPECT_EQ(frames_true, std::vector<int>{3});

    // Pressed on it, dragged off and released elsewhere: nothing.
    MouseButton(true);
    Frame();
    MouseTo(x, y + 0.3f);
    Frame();
    MouseButton(false);
    Frame();
    EXPECT_EQ(results.event_true, 1);
    // Pressed elsewhere and released on it counts: the text button has no drag limit.
    MouseButton(true);
    Frame();
    MouseTo(x, y);
    Frame();
    MouseButton(false);
    Frame();
    EXPECT_EQ(results.event_true, 2);
}

TEST_F(TextButtons, ANullIdReportsInEveryEventPassAndIsNeverHovered) {
    Results results;
    bool hovered = false;
    // Hovering is accumulated over the frames, so a single hovered draw pass would be enough to
    // fail.
    ui = [&](HInputState *input) {
        results.take(input, button(input, nullptr, -0.2f, 0, 0));
        if (input->mode == HAM_DRAW) hovered = hovered || q_widget_active(input, nullptr);
    };
    MouseTo(0.7f, 0.3f);  // over nothing
    Frame(3);
    // Three frames with one event pass each give three reports, though the pointer touches
    // nothing.
    EXPECT_EQ(results.event_true, 3);
    EXPECT_EQ(results.other_true, 0);
    EXPECT_FALSE(hovered);
}

TEST_F(TextButtons, AFocusedUserPressingFaceAActivatesAndLights) {
    int id = 0, other = 0;
    Results results, others;
    bool active_in_draw = false;
    ui = [&](HInputState *input) {
        results.take(input, button(input, &id, -0.2f, 0, 0));
        others.take(input, button(input, &other, -0.2f, -0.3f, 0));
        if (input->mode == HAM_DRAW) active_in_draw = q_widget_active(input, &id);
    };
    // The mouse stays off both buttons, so whatever activates below comes from the gamepad user.
    MouseTo(0.8f, 0.4f);
    Frame();
    const QElement *e = element_of(&id);
    ASSERT_NE(e, nullptr);
    uint user = hatch_plugin_user_allocate();
    // The focus is given the kind and geometry the button itself registered in the frame before.
    quiver_element_user_focus_set(user, &id, 0, e->kind, e->geometry);
    // Focus alone, without a press, must neither report nor light the button.
    Frame();
    EXPECT_EQ(results.event_true, 0);
    EXPECT_FALSE(active_in_draw);

    const uint face_a = hatch_buttons[HATCH_BUTTON_FACE_A].code;
    // The last argument is the typed character; uint(-1) sends the button without one.
    hatch_plugin_button_set(user, face_a, TRUE, uint(-1));
    Frame();
    EXPECT_EQ(results.event_true, 1);
    EXPECT_TRUE(active_in_draw);
    EXPECT_EQ(others.event_true, 0);  // only the focused button
    // Face A of a user whose focus is elsewhere does nothing here.
    uint stranger = hatch_plugin_user_allocate();
    hatch_plugin_button_set(stranger, face_a, TRUE, uint(-1));
    // The first user's Face A got no release, so the unchanged count also shows that one press is
    // not reported again in later frames.
    Frame();
    EXPECT_EQ(results.event_true, 1);
    // Face B is not Face A.
    hatch_plugin_button_set(user, hatch_buttons[HATCH_BUTTON_FACE_B].code, TRUE, uint(-1));
    Frame();
    EXPECT_EQ(results.event_true, 1);
}

TEST_F(TextButtons, TheListReportsTheIndexOfTheLineClickedAndOtherwiseNone) {
    const char *texts[] = {"first", "second", "third"};
    int id = 0;
    std::vector<uint> event_results, other_results;
    ui = [&](HInputState *input) {
        // With three texts the results 0 to 2 name a line, and 3 or more means that none was
        // clicked.
        uint r = quiver_text_button_list(input, &id, -0.5f, 0.2f, 0, kSize, QUIVER_T_SPACE, texts,
                                         3, 1, 1, 1, 1, 1, 1, 0, 1);
        (input->mode == HAM_EVENT ? event_results : other_results).push_back(r);
    };
    Frame();
    // The lines are taken out of order, so a result that merely counted up with the clicks would
    // fail.
    for (uint line : {2u, 0u, 1u}) {
        const QElement *e = element_of(&id, line);
        ASSERT_NE(e, nullptr) << line;
        event_results.clear();
        Click((e->geometry[0] + e->geometry[3]) / 2, e->geometry[1]);
        // Click runs a press frame and a release frame, each with one event pass, hence two
        // results.
        ASSERT_EQ(event_results.size(), 2u);
        EXPECT_GE(event_results[0], 3u);  // the press frame
        EXPECT_EQ(event_results[1], line);
    }
    // These were collected over all the frames so far and never cleared: outside the event pass no
    // index is ever reported.
    for (uint r : other_results) EXPECT_GE(r, 3u);
    // A click beside the lines: nothing.
    event_results.clear();
    Click(0.8f, -0.4f);
    for (uint r : event_results) EXPECT_GE(r, 3u);
}

}  // namespace
