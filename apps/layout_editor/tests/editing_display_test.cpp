// The editing a user does on the canvas and in the panel, frame by frame with
// real X input: keys a text field has stay the field's; the panel moves by its
// background; the icon picker, the image's texture end and the active
// colour's alpha are written back; clicks, Shift+clicks and the rubber band
// select; arrows, align, Delete and a handle act on the whole selection.
#include <cmath>
#include <cstring>

#include "editor_frames.h"
#include "editor_history.h"
#include "editor_model.h"
#include "editor_selection.h"

namespace {

// Clicks that wait until this process has seen each step, however late the
// server's events arrive on a loaded machine.
class Editing : public EditorFrames {
protected:
    void SureClick(float x, float y) {
        MouseTo(x, y);
        Until([&](const HPointer &p) {
            return std::fabs(p.pointer_x - x) < 0.01f && std::fabs(p.pointer_y - y) < 0.01f;
        });
        Button(0, true);
        // Let go as soon as the press is seen: a popup held open for long
        // closes at the release.
        Until([](const HPointer &p) { return p.button[0]; }, 0);
        Button(0, false);
        Until([](const HPointer &p) { return !p.button[0]; });
    }
    template <typename Test>
    void Until(Test test, int settle = 2) {
        for (int i = 0; i < 3000 && !test(hatch_get_input_state()->pointers[0]); i++) Frames();
        Frames(settle);
    }
};

// The icon row's popup, run beside the editor while a test sets it.
decltype(QProperty{}.value.popup) picker;
void with_picker(HInputState *input, void *user) {
    q_editor_action(input, user);
    picker.func(input, 1, picker.user);
}

const QProperty *rows(uint *count) { return q_editor_panel_rows(count); }

std::vector<uint> selected() {
    uint count = 0;
    const uint *s = q_editor_selection(&count);
    return std::vector<uint>(s, s + count);
}

// A point on a text button's text, clear of its handle at the text's start.
void on_text(uint index, float *x, float *y) {
    const QEditorWidget &w = q_editor_widgets[index];
    const float length =
        quiver_text_line_length(w.data.text.size, w.data.text.spacing, w.name, ~0u);
    *x = w.pos[0] + length * 0.8f;
    *y = w.pos[1] + w.data.text.size * 0.5f;
}

TEST_F(Editing, KeysTypedIntoANameFieldNeverReachTheEditor) {
    q_editor_do_add(Q_ET_TEXT_BUTTON, -0.8f, 0.3f);
    q_editor_do_add(Q_ET_TEXT_BUTTON, -0.8f, -0.2f);
    Frames(2);
    uint count = 0;
    const QProperty *r = rows(&count);
    float x = 0, y = 0;
    ASSERT_TRUE(row_at(&r[0], &x, &y));  // "Name"
    const std::string before = save_bytes();
    Click(x, y);
    for (const char *key : {"Delete", "BackSpace", "Left", "Right", "Up", "Down", "Home", "End",
                            "l", "c", "d", "Delete"})
        Key(key);
    EXPECT_EQ(q_editor_widget_count, 2u);
    Key("d", true);  // Ctrl+D
    EXPECT_EQ(q_editor_widget_count, 2u);
    Key("z", true);  // Ctrl+Z
    EXPECT_EQ(q_editor_widget_count, 2u);
    EXPECT_NEAR(q_editor_widgets[0].pos[0], -0.8f, 1e-6f);
    EXPECT_NEAR(q_editor_widgets[1].pos[1], -0.2f, 1e-6f);
    EXPECT_NE(save_bytes(), before);  // the field took them
    // Once the field lets go, Delete is the editor's again.
    Key("Return");
    MouseTo(0.9f, 0.6f);
    Frames(2);
    Key("Delete");
    EXPECT_EQ(q_editor_widget_count, 1u);
}

TEST_F(Editing, ThePanelMovesWhenItsBackgroundIsDragged) {
    q_editor_do_add(Q_ET_TEXT_BUTTON, -0.8f, 0.3f);
    Frames(2);
    uint count = 0;
    const QElement *list = quiver_element_list_get(&count);
    float low = 1, left = 1;
    bool found = false;
    for (uint i = 0; i < count; i++) {
        if (list[i].id != q_editor_panel_id() || list[i].kind != QUIVER_ELEMENT_QUAD) continue;
        for (int c = 0; c < 4; c++) {
            left = std::min(left, list[i].geometry[c * 3]);
            low = std::min(low, list[i].geometry[c * 3 + 1]);
        }
        found = true;
    }
    ASSERT_TRUE(found);
    // The card's margin below its last row, on its left, clear of the controls
    // (the card reaches 0.05 below the rows, less where its corners slant).
    const float x = left + 0.03f, y = low + 0.05f - 0.011f;
    Drag(0, x, y, x + 0.3f, y + 0.1f);
    EXPECT_NEAR(q_editor_app.panel_matrix[12], 0.3f, 0.05f);
    EXPECT_NEAR(q_editor_app.panel_matrix[13], 0.1f, 0.05f);
    EXPECT_FLOAT_EQ(q_editor_app.canvas_matrix[12], 0);  // the canvas stayed
}

TEST_F(Editing, ThePanelWritesBackTheIconPickedTheImagesVEndAndTheActiveAlpha) {
    {
        SCOPED_TRACE("icon picker");
        const uint index = q_editor_do_add(Q_ET_ICON_BUTTON, -0.8f, 0.3f);
        Frames(2);
        uint count = 0;
        const QProperty *r = rows(&count);
        float x = 0, y = 0;
        ASSERT_TRUE(row_at(&r[2], &x, &y));  // "icon"
        // The picker as the open popup runs it (in every pass, at time 1), so
        // that no popup timing on a loaded machine decides the test.
        ASSERT_EQ(r[2].type, Q_PT_POPUP);
        picker = r[2].value.popup;
        ASSERT_EQ(picker.user, &q_editor_widgets[index].data.icon.icon);
        hatch_action_func_set(with_picker, nullptr);
        Frames(2);
        // Icon 5 of the picker, at ((5 mod 19 - 9) x 0.1, 0).
        SureClick(-0.4f, 0);
        hatch_action_func_set(q_editor_action, nullptr);
        Frames(2);
        ASSERT_EQ(q_editor_widget_count, 1u) << q_editor_history_undo_count();
        EXPECT_EQ(q_editor_widgets[index].data.icon.icon, 5u);
    }
    {
        SCOPED_TRACE("V End");
        QEditorWidget *w = &q_editor_widgets[q_editor_do_add(Q_ET_BACKGROUND_IMAGE, -0.8f, 0.3f)];
        Frames(2);
        uint count = 0;
        const QProperty *r = rows(&count);
        ASSERT_EQ(count, 6u);
        float x = 0, y = 0;
        ASSERT_TRUE(row_at(&r[5], &x, &y));  // "V End"
        Click(x, y);
        for (const char *key :
             {"Home", "Delete", "Delete", "Delete", "0", "period", "2", "5", "Return"})
            Key(key);
        Frames(2);
        EXPECT_FLOAT_EQ(w->data.image.v_end, 0.25f);
        EXPECT_FLOAT_EQ(w->data.image.u_end, 1);
    }
    {
        SCOPED_TRACE("active alpha");
        QEditorWidget *w = &q_editor_widgets[q_editor_do_add(Q_ET_TEXT_BUTTON, -0.8f, 0.3f)];
        Frames(2);
        uint count = 0;
        const QProperty *r = rows(&count);
        ASSERT_EQ(count, 11u);
        float x = 0, y = 0;
        ASSERT_TRUE(row_at(&r[10], &x, &y));  // the second "Alpha": color_active's
        Drag(0, x, y, x + 0.12f, y);          // pointing right: a quarter
        EXPECT_NEAR(w->data.text.color_active[3], 0.25f, 0.03f);
        EXPECT_FLOAT_EQ(w->data.text.color[3], 1);
    }
}

TEST_F(Editing, ClicksSelectShiftClicksAddAndAClickOnNothingClears) {
    q_editor_do_add(Q_ET_TEXT_BUTTON, -0.8f, 0.3f);
    q_editor_do_add(Q_ET_TEXT_BUTTON, -0.8f, 0.1f);
    q_editor_do_add(Q_ET_TEXT_BUTTON, 0.5f, 0.3f);
    q_editor_selection_clear();
    Frames(2);
    float x = 0, y = 0;
    on_text(0, &x, &y);
    Click(x, y);
    EXPECT_EQ(selected(), (std::vector<uint>{0}));
    on_text(2, &x, &y);
    xtest_send(display(), "+Shift_L");
    Frames(2);
    Click(x, y);
    on_text(1, &x, &y);
    Click(x, y);
    on_text(0, &x, &y);
    Click(x, y);  // out again
    xtest_send(display(), "-Shift_L");
    Frames(2);
    EXPECT_EQ(selected(), (std::vector<uint>{1, 2}));
    Click(0.8f, -0.3f);
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(q_editor_widget_selected, nullptr);
}

TEST_F(Editing, TheRubberBandSelectsAndTheKeysMoveAlignAndDeleteTheSelection) {
    q_editor_do_add(Q_ET_TEXT_BUTTON, -0.8f, 0.3f);
    q_editor_do_add(Q_ET_TEXT_BUTTON, -0.7f, 0.1f);
    q_editor_do_add(Q_ET_TEXT_BUTTON, 0.5f, 0.3f);
    q_editor_selection_clear();
    Frames(2);
    xtest_send(display(), "+Shift_L");
    Frames(2);
    Drag(0, -0.9f, 0.4f, -0.45f, 0.0f);
    xtest_send(display(), "-Shift_L");
    Frames(2);
    EXPECT_EQ(selected(), (std::vector<uint>{0, 1}));
    EXPECT_FLOAT_EQ(q_editor_app.canvas_matrix[12], 0);  // the band held the canvas
    EXPECT_FLOAT_EQ(q_editor_app.canvas_matrix[13], 0);
    const uint steps = q_editor_history_undo_count();
    Key("Right");
    EXPECT_NEAR(q_editor_widgets[0].pos[0], -0.78f, 1e-5f);
    EXPECT_NEAR(q_editor_widgets[1].pos[0], -0.68f, 1e-5f);
    EXPECT_NEAR(q_editor_widgets[2].pos[0], 0.5f, 1e-5f);
    xtest_send(display(), "+Shift_L +Down -Down -Shift_L");
    Frames(2);
    EXPECT_NEAR(q_editor_widgets[0].pos[1], 0.1f, 1e-5f);
    EXPECT_NEAR(q_editor_widgets[1].pos[1], -0.1f, 1e-5f);
    Key("l");
    EXPECT_NEAR(q_editor_widgets[1].pos[0], -0.78f, 1e-5f);
    EXPECT_EQ(q_editor_history_undo_count(), steps + 3);
    // A handle of one drags them both.
    Drag(0, -0.78f, 0.1f, -0.68f, 0.2f);
    EXPECT_NEAR(q_editor_widgets[0].pos[0], -0.68f, 1e-5f);
    EXPECT_NEAR(q_editor_widgets[1].pos[0], -0.68f, 1e-5f);
    EXPECT_NEAR(q_editor_widgets[1].pos[1], 0.0f, 1e-5f);
    EXPECT_EQ(q_editor_history_undo_count(), steps + 4);
    Key("z", true);
    EXPECT_NEAR(q_editor_widgets[1].pos[1], -0.1f, 1e-5f);
    Key("Delete");
    EXPECT_EQ(q_editor_widget_count, 1u);
}

TEST_F(Editing, FitShowsEveryWidgetLargeAndHomeGivesBackTheFirstView) {
    q_editor_do_add(Q_ET_TEXT_BUTTON, 0.2f, 0.1f);
    q_editor_do_add(Q_ET_TEXT_BUTTON, 0.3f, 0.2f);
    Frames(2);
    Key("f");
    const float *m = q_editor_app.canvas_matrix;
    EXPECT_GT(m[0], 4);  // a small layout is shown large
    // Both widgets' points land inside the window (x in -1..1, y within the aspect).
    for (uint i = 0; i < 2; i++) {
        const float x = m[0] * q_editor_widgets[i].pos[0] + m[12];
        const float y = m[5] * q_editor_widgets[i].pos[1] + m[13];
        EXPECT_GT(x, -1);
        EXPECT_LT(x, 1);
        EXPECT_GT(y, -float(kHeight) / kWidth);
        EXPECT_LT(y, float(kHeight) / kWidth);
    }
    EXPECT_EQ(q_editor_history_undo_count(), 2u);  // the view is not an undo step
    Key("Home");
    for (int i = 0; i < 16; i++) EXPECT_FLOAT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
}

}  // namespace
