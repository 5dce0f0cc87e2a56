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
    q_editor_do_add(Q_ET_TEXT_LINE_EDIT, -0.3f, -0.1f);
    Frames(2);
    const std::string before = save_bytes();
    // The second end was levelled at once: (-0.1, -0.1).
    EXPECT_NEAR(q_editor_widgets[0].pos[3], -0.1f, 1e-5f);
    Drag(0, -0.1f, -0.1f, 0.135f, 0.15f);
    const QEditorWidget &w = q_editor_widgets[0];
    EXPECT_NEAR(w.pos[2], 0.14f, 1e-5f);  // 0.135 on the grid
    EXPECT_NEAR(w.pos[3], -0.1f, 1e-5f);  // level with the first end
    EXPECT_NEAR(w.pos[0], -0.3f, 1e-5f);
    EXPECT_NEAR(w.pos[1], -0.1f, 1e-5f);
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
        if (since < 1.0) EXPECT_FLOAT_EQ(q_editor_app.play_value, 0);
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
