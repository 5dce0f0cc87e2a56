// The program's action function, frame by frame with real X input: the add
// popup, handle drags on the grid, Delete, the middle button, Play, undo and
// redo from the keyboard, and Save / Export / Load through the requesters.
#include <chrono>
#include <cstring>
#include <string>

#include "editor_export.h"
#include "editor_file.h"
#include "editor_frames.h"
#include "editor_history.h"
#include "editor_model.h"

namespace {

using Program = EditorFrames;

// The handles' ids as the canvas gives them (see editor_canvas.cpp).
bool handle_registered(const void *id) {
    uint count = 0;
    const QElement *list = quiver_element_list_get(&count);
    for (uint i = 0; i < count; i++)
        if (list[i].id == id) return true;
    return false;
}

TEST_F(Program, TheAddPopupAddsTheItemPointedAtWhereTheRightButtonWentDown) {
    const struct {
        uint item;
        float x, y;
    } cases[] = {{Q_ET_BACKGROUND_SHAPE, 0.1f, 0.2f},
                 {Q_ET_TEXT_BUTTON, -0.4f, 0.3f},
                 {Q_ET_TEXT_LINE_DRAW, 0.5f, -0.2f}};
    for (const auto &c : cases) {
        AddByPopup(c.item, c.x, c.y);
        ASSERT_NE(q_editor_widget_selected, nullptr);
        EXPECT_EQ(q_editor_widget_selected->type, c.item);
    }
    ASSERT_EQ(q_editor_widget_count, 3u);
    // The shape's corners from (0.1, 0.2), on the grid.
    const float corners[8] = {0.1f, 0.2f, 0.2f, 0.2f, 0.2f, 0.3f, 0.1f, 0.3f};
    for (int k = 0; k < 8; k++) EXPECT_NEAR(q_editor_widgets[0].pos[k], corners[k], 1e-5f) << k;
    EXPECT_NEAR(q_editor_widgets[1].pos[0], -0.4f, 1e-5f);
    EXPECT_NEAR(q_editor_widgets[1].pos[1], 0.3f, 1e-5f);
    EXPECT_EQ(q_editor_history_undo_count(), 3u);
}

TEST_F(Program, AReleaseWithinATenthOfThePressAddsNothing) {
    Drag(1, 0.2f, 0.1f, 0.2f + 0.06f, 0.1f + 0.05f);
    Frames(40);
    EXPECT_EQ(q_editor_widget_count, 0u);
    Drag(1, 0.2f, 0.1f, 0.2f, 0.1f);
    EXPECT_EQ(q_editor_widget_count, 0u);
}

TEST_F(Program, ATextEditsSecondHandleDraggedUpKeepsBothEndsLevelAndIsOneStep) {
    // Left of the property panel, which covers the middle of the window.
    q_editor_do_add(Q_ET_TEXT_LINE_EDIT, -0.8f, -0.3f);
    Frames(2);
    const std::string before = save_bytes();
    // The second end was levelled at once: (-0.6, -0.3).
    EXPECT_NEAR(q_editor_widgets[0].pos[3], -0.3f, 1e-5f);
    Drag(0, -0.6f, -0.3f, -0.465f, -0.05f);
    const QEditorWidget &w = q_editor_widgets[0];
    EXPECT_NEAR(w.pos[2], -0.46f, 1e-5f);  // -0.465 on the grid
    EXPECT_NEAR(w.pos[3], -0.3f, 1e-5f);   // level with the first end
    EXPECT_NEAR(w.pos[0], -0.8f, 1e-5f);
    EXPECT_NEAR(w.pos[1], -0.3f, 1e-5f);
    EXPECT_EQ(q_editor_widget_selected, &w);
    ASSERT_EQ(q_editor_history_undo_count(), 2u);  // the add and the whole drag
    const std::string dragged = save_bytes();
    Key("z", true);  // Ctrl+Z: "Undo"
    EXPECT_EQ(save_bytes(), before);
    Key("y", true);  // Ctrl+Y
    EXPECT_EQ(save_bytes(), dragged);
    Key("y");  // Y alone redoes nothing (and there is nothing left)
    EXPECT_EQ(q_editor_history_redo_count(), 0u);
}

TEST_F(Program, TheCentreHandleMovesAllFourPointsOnTheGrid) {
    q_editor_do_add(Q_ET_TEXT_BUTTON, 0.2f, 0.1f);
    Frames(2);
    // The mean of the points (0.2, 0.1) ... (0.8, 0.7) is (0.5, 0.4).
    Drag(0, 0.5f, 0.4f, 0.203f, 0.196f);
    const float expected[8] = {-0.1f, -0.1f, 0.1f, 0.1f, 0.3f, 0.3f, 0.5f, 0.5f};
    for (int k = 0; k < 8; k++) EXPECT_NEAR(q_editor_widgets[0].pos[k], expected[k], 1e-5f) << k;
    EXPECT_EQ(q_editor_history_undo_count(), 2u);
}

TEST_F(Program, DeleteRemovesTheSelectedWidgetTheLastTakingItsPlace) {
    q_editor_do_add(Q_ET_TEXT_LINE_DRAW, -0.5f, 0);
    q_editor_do_add(Q_ET_TEXT_BUTTON, 0, 0);
    q_editor_do_add(Q_ET_ICON_BUTTON, 0.5f, 0);
    q_editor_select(1);
    Key("Delete");
    ASSERT_EQ(q_editor_widget_count, 2u);
    EXPECT_EQ(q_editor_widgets[1].type, uint(Q_ET_ICON_BUTTON));
    EXPECT_EQ(q_editor_widget_selected, nullptr);
    Key("Delete");  // nothing selected: nothing goes
    EXPECT_EQ(q_editor_widget_count, 2u);
    Key("z", true);
    ASSERT_EQ(q_editor_widget_count, 3u);
    EXPECT_EQ(q_editor_widgets[1].type, uint(Q_ET_TEXT_BUTTON));
}

TEST_F(Program, HoldingTheMiddleButtonHidesTheHandlesAndItsReleaseWritesOutputTxt) {
    q_editor_do_add(Q_ET_TEXT_BUTTON, 0.2f, 0.1f);
    Frames(2);
    QEditorWidget *w = &q_editor_widgets[0];
    EXPECT_TRUE(handle_registered(w));
    EXPECT_TRUE(handle_registered(w->pos + 1));
    EXPECT_TRUE(handle_registered(q_editor_app.canvas_matrix));
    MouseTo(-0.6f, 0.3f);
    Button(2, true);
    Frames(3);
    EXPECT_FALSE(handle_registered(w));
    EXPECT_FALSE(handle_registered(w->pos + 1));
    EXPECT_FALSE(handle_registered(q_editor_app.canvas_matrix));
    EXPECT_FALSE(file_exists("output.txt"));
    Button(2, false);
    Frames(2);
    std::string expected;
    q_editor_export_text(&expected);
    EXPECT_EQ(read_file("output.txt"), expected);
    EXPECT_TRUE(handle_registered(w));
}

TEST_F(Program, PlayHidesThePreviewsWithinHalfASecondAndShowsThemAfterOneAndAHalf) {
    EXPECT_FLOAT_EQ(q_editor_app.play_value, 1);
    MouseTo(0.18f, -0.5f);  // Play on the menu bar
    Frames(2);
    Button(0, true);
    Frames();
    Button(0, false);
    for (int i = 0; i < 30 && q_editor_app.play_time > 1; i++) Frames();
    ASSERT_LT(q_editor_app.play_time, 1.0f);
    // Seconds of the platform's frame clock since the press.
    double since = q_editor_app.play_time / 2;
    auto frame = [&] {
        Frames();
        since += hatch_get_input_state()->delta_time;
    };
    while (since < 0.5) frame();
    EXPECT_FLOAT_EQ(q_editor_app.play_value, 0);  // hidden, and still so until 1 s
    while (since < 1.5) {
        if (since < 1.0) {
            EXPECT_FLOAT_EQ(q_editor_app.play_value, 0);
        }
        frame();
    }
    EXPECT_FLOAT_EQ(q_editor_app.play_value, 1);
}

TEST_F(Program, SaveAndExportShareTheRequesterAndTheLastPressedDecides) {
    q_editor_do_add(Q_ET_TEXT_BUTTON, 0.2f, 0.1f);
    const struct {
        float first, last;  // the buttons pressed, Save at -0.06, Export at 0.06
        bool exported;
    } cases[] = {{-0.06f, 0.06f, true}, {0.06f, -0.06f, false}};
    int n = 0;
    for (const auto &c : cases) {
        const std::string name = "chosen_" + std::to_string(n++);
        RequesterAnswers(path(name));
        Click(c.first, -0.5f);
        Click(c.last, -0.5f);
        for (int i = 0; i < 400 && !file_exists(path(name)); i++) Frames();
        Seconds(1.5);  // a second dialog's answer too
        std::string text;
        q_editor_export_text(&text);
        if (c.exported)
            EXPECT_EQ(read_file(path(name)), text);
        else
            EXPECT_EQ(read_file(path(name)), save_bytes());
    }
    EXPECT_FALSE(q_editor_history_unsaved());  // the save marked the layout saved
    EXPECT_EQ(q_editor_app.save_path, path("chosen_1"));
}

TEST_F(Program, LoadThroughTheRequesterAppendsTheFileAsOneStep) {
    q_editor_do_add(Q_ET_TEXT_LINE_DRAW, -0.2f, 0.2f);
    q_editor_do_add(Q_ET_BACKGROUND_SQUARE, 0.3f, -0.2f);
    const std::string file = path("two.layout");
    ASSERT_TRUE(q_editor_save_quiet(file.c_str()));
    RequesterAnswers(file);
    Click(0, -0.5f);  // Load
    for (int i = 0; i < 400 && q_editor_widget_count < 4; i++) Frames();
    ASSERT_EQ(q_editor_widget_count, 4u);
    EXPECT_EQ(q_editor_widgets[3].type, uint(Q_ET_BACKGROUND_SQUARE));
    Key("z", true);
    EXPECT_EQ(q_editor_widget_count, 2u);
}

}  // namespace

namespace {

const QProperty *rows(uint *count) { return q_editor_panel_rows(count); }

// Adds as the add popup does (one undo step); the record as it is after.
QEditorWidget *added_through_history(uint type, float x, float y) {
    const uint index = q_editor_do_add(type, x, y);
    return &q_editor_widgets[index];
}

TEST_F(Program, ThePanelShowsTheSelectedWidgetsRows) {
    const struct {
        uint type;
        uint options;  // for the options widgets
        uint rows;
    } cases[] = {{Q_ET_TEXT_BUTTON, 0, 11},      {Q_ET_TEXT_FLOAT_EDIT, 0, 2},
                 {Q_ET_ICON_TOGGLE, 0, 9},       {Q_ET_WHEEL_RADIAL, 0, 8},
                 {Q_ET_SELECT_RADIAL, 30, 28},   {Q_ET_TEXT_BUTTON_LIST, 6, 10},
                 {Q_ET_BACKGROUND_SQUARE, 0, 3}, {Q_ET_BACKGROUND_IMAGE, 0, 6}};
    for (const auto &c : cases) {
        QEditorWidget *w = added_through_history(c.type, 0.5f, 0.3f);
        if (c.options) w->data.options.count = c.options;
        Frames(2);
        uint count = 0;
        const QProperty *r = rows(&count);
        EXPECT_EQ(count, c.rows) << q_editor_type_name(c.type);
        EXPECT_STREQ(r[0].name, "Name");
        EXPECT_EQ(r[0].value.text.text, w->name);
        EXPECT_STREQ(r[1].name, "Comment");
        EXPECT_EQ(r[1].value.text.size, 1024u);
        if (c.options) {
            EXPECT_STREQ(r[count - 1].name, "Option");
        }
    }
    // A background shape with normal (0.2, -0.1) shows 0.7 and 0.4.
    QEditorWidget *shape = added_through_history(Q_ET_BACKGROUND_SHAPE, 0.5f, 0.3f);
    shape->data.surface.normal[0] = 0.2f;
    shape->data.surface.normal[1] = -0.1f;
    Frames(2);
    uint count = 0;
    const QProperty *r = rows(&count);
    ASSERT_EQ(count, 5u);
    EXPECT_STREQ(r[2].name, "X normal");
    EXPECT_FLOAT_EQ(r[2].value.slider, 0.7f);
    EXPECT_FLOAT_EQ(r[3].value.slider, 0.4f);
    EXPECT_FLOAT_EQ(r[4].value.slider, 0.5f);
    EXPECT_FLOAT_EQ(shape->data.surface.normal[1], -0.1f);  // written back unchanged
}

TEST_F(Program, APanelSliderDragIsWrittenBackAsOneStep) {
    QEditorWidget *shape = added_through_history(Q_ET_BACKGROUND_SHAPE, 0.5f, 0.3f);
    Frames(2);
    uint count = 0;
    const QProperty *r = rows(&count);
    float x = 0, y = 0;
    ASSERT_TRUE(row_at(&r[4], &x, &y));  // "Transparancy"
    const uint steps = q_editor_history_undo_count();
    // A quarter turn to the right of the press point.
    Drag(0, x, y, x + 0.12f, y);
    Seconds(1.2);  // the edit ends after a pause
    EXPECT_NEAR(shape->data.surface.transparancy, 0.25f, 0.03f);
    EXPECT_EQ(q_editor_history_undo_count(), steps + 1);
    Key("z", true);
    EXPECT_FLOAT_EQ(shape->data.surface.transparancy, 0.5f);
}

TEST_F(Program, TheOptionCountTypedAbove32IsClamped) {
    QEditorWidget *list = added_through_history(Q_ET_TEXT_BUTTON_LIST, 0.5f, 0.3f);
    Frames(2);
    uint count = 0;
    const QProperty *r = rows(&count);
    float x = 0, y = 0;
    ASSERT_TRUE(row_at(&r[3], &x, &y));  // "Option Count"
    Click(x, y);
    Key("End");
    Key("BackSpace");
    Key("4");
    Key("0");
    Key("Return");
    EXPECT_EQ(list->data.options.count, 32u);
    Frames(2);
    rows(&count);
    EXPECT_EQ(count, 4u + 24u);  // at most 24 option rows
}

TEST_F(Program, ASquaresCornerDragsOnTheGridAndIsOneStep) {
    QEditorWidget *square = added_through_history(Q_ET_BACKGROUND_SQUARE, -0.8f, -0.3f);
    Frames(2);
    // The corner handle (+, +) at the second corner (-0.7, -0.2).
    float x = 0, y = 0;
    bool found = false;
    uint count = 0;
    const QElement *list = quiver_element_list_get(&count);
    for (uint i = 0; i < count && !found; i++)
        if (list[i].id == square->pos + 2 && list[i].part == 4) {
            x = list[i].geometry[0];
            y = list[i].geometry[1];
            found = true;
        }
    ASSERT_TRUE(found);
    Drag(0, x, y, x + 0.1f, y + 0.1f);
    EXPECT_NEAR(square->pos[2], -0.6f, 1e-5f);
    EXPECT_NEAR(square->pos[3], -0.1f, 1e-5f);
    EXPECT_NEAR(square->pos[0], -0.8f, 1e-5f);
    EXPECT_NEAR(square->pos[1], -0.3f, 1e-5f);
    EXPECT_EQ(q_editor_history_undo_count(), 2u);
    Key("z", true);
    EXPECT_NEAR(square->pos[2], -0.7f, 1e-5f);
}

}  // namespace
