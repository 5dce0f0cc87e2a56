// Undo and redo: every kind of change is one step that undo takes back to the
// exact layout before it (the save bytes are equal) and redo forward again.
#include <cstring>
#include <functional>

#include "editor_clipboard.h"
#include "editor_file.h"
#include "editor_history.h"
#include "editor_selection.h"
#include "editor_recovery.h"
#include "editor_test_support.h"

namespace {

using HistoryTest = EditorTest;

// A few widgets of the kinds that differ in what a record holds.
void base_layout() {
    // The changes below rely on these positions: 0 is a text button, 1 a select radial, 2 a
    // background shape and 3 a button list.
    q_editor_do_add(Q_ET_TEXT_BUTTON, 0.1f, 0.1f);
    q_editor_do_add(Q_ET_SELECT_RADIAL, -0.2f, 0.3f);
    q_editor_do_add(Q_ET_BACKGROUND_SHAPE, 0.4f, -0.4f);
    q_editor_do_add(Q_ET_TEXT_BUTTON_LIST, 0, 0);
    strcpy(q_editor_widgets[3].data.options.array[1], "second");
    // Each add above was a step of its own, and the text was written without one. Clearing comes
    // last, so that a test starts with no steps and its first undo cannot reach into the setup.
    q_editor_history_clear();
}

// A handle drag over several frames: press, moves, release.
void drag(uint index, int frames) {
    for (int f = 0; f < frames; f++) {
        // Called before the record is touched, in every frame: the first call of a drag has to see
        // the record as it was, and the later ones carry on the same edit. Only the call with
        // FALSE after the loop ends it and makes the step.
        q_editor_edit_track(index, TRUE);
        q_editor_widget_centre_move(&q_editor_widgets[index], 0.01f * f, -0.013f * f);
        q_editor_widget_points_settle(&q_editor_widgets[index]);
    }
    q_editor_edit_track(index, FALSE);
}

// One row of the table: the name shown when it fails, and the change itself. The directory is for
// changes that need a file.
struct Change {
    const char *name;
    std::function<void(const std::string &dir)> make;
};

TEST_F(HistoryTest, EachChangeIsOneStepThatUndoAndRedoWalkExactly) {
    const Change changes[] = {
        {"add", [](const std::string &) { q_editor_do_add(Q_ET_WHEEL_RADIAL, 0.3f, 0.3f); }},
        {"add options",
         [](const std::string &) { q_editor_do_add(Q_ET_SELECT_RADIAL, 0.3f, 0.3f); }},
        {"delete middle", [](const std::string &) { q_editor_do_delete(1); }},
        {"delete first", [](const std::string &) { q_editor_do_delete(0); }},
        {"delete last", [](const std::string &) { q_editor_do_delete(3); }},
        {"handle drag", [](const std::string &) { drag(2, 12); }},
        {"property: option count and text",
         [](const std::string &) {
             // An edit within one frame: begin and end enclose the writes, so the count and the
             // text become one step.
             q_editor_edit_begin(1);
             q_editor_widgets[1].data.options.count = 9;
             strcpy(q_editor_widgets[1].data.options.array[7], "typed");
             q_editor_edit_end();
         }},
        {"property: slider dragged over frames",
         [](const std::string &) {
             for (int f = 1; f <= 5; f++) {
                 q_editor_edit_track(0, TRUE);
                 q_editor_widgets[0].data.text.center = 0.1f * f;
             }
             q_editor_edit_track(0, FALSE);
         }},
        {"property: name typed until the edit ends",
         [](const std::string &) {
             const char *typed = "Start";
             // The size n + 1 lets snprintf write the first n letters and a zero, so the frames
             // hold "S", "St" and so on up to "Start", as in typing. The five frames must still be
             // one step.
             for (size_t n = 1; n <= strlen(typed); n++) {
                 q_editor_edit_track(2, TRUE);
                 snprintf(q_editor_widgets[2].name, n + 1, "%s", typed);
             }
             q_editor_edit_track(2, FALSE);
         }},
        {"nudge of a selection",
         [](const std::string &) {
             q_editor_selection_only(0);
             q_editor_selection_toggle(2);
             q_editor_selection_nudge(0, -10 * Q_EDITOR_GRID);
         }},
        {"align left",
         [](const std::string &) {
             q_editor_selection_all();
             q_editor_selection_align(Q_EA_LEFT);
         }},
        {"distribute",
         [](const std::string &) {
             q_editor_selection_all();
             q_editor_selection_distribute(true);
         }},
        {"duplicate",
         [](const std::string &) {
             q_editor_selection_only(1);
             q_editor_selection_toggle(3);
             q_editor_selection_duplicate();
         }},
        {"paste",
         [](const std::string &) {
             // Picked out of order and from two options widgets, so the strings in the records
             // have to pass through the text as well.
             const uint pick[] = {3, 1};
             std::string text;
             ASSERT_TRUE(q_editor_clipboard_text(pick, 2, &text));
             ASSERT_EQ(q_editor_clipboard_paste(text.c_str()), 2u);
         }},
        {"delete of a selection",
         [](const std::string &) {
             q_editor_selection_only(0);
             q_editor_selection_toggle(2);
             q_editor_selection_toggle(3);
             q_editor_selection_delete();
         }},
        {"drag of a selection over frames",
         [](const std::string &) {
             const uint group[] = {0, 2};
             // Opens one edit for both records before either moves. The tracking of record 0
             // inside the loop must not replace it with an edit of that record alone.
             q_editor_group_edit_begin(group, 2);
             for (int f = 1; f <= 4; f++) {
                 q_editor_edit_track(0, TRUE);  // the dragged one: still the group's step
                 for (uint i : group) q_editor_widgets[i].pos[0] += Q_EDITOR_GRID;
             }
             q_editor_edit_track(0, FALSE);
         }},
        {"load",
         [](const std::string &dir) {
             std::string file = dir + "/two.layout";
             uint count = q_editor_widget_count;
             q_editor_do_add(Q_ET_ICON_POPUP, 0, 0);
             // The file gets the four base widgets and these two. Both adds are then undone, which
             // leaves two steps to redo; the load has to drop them and append six widgets as one
             // step, from 4 to 10.
             q_editor_do_add(Q_ET_SELECT_RADIAL, 0, 0);
             q_editor_save_quiet(file.c_str());
             q_editor_undo();
             q_editor_undo();
             ASSERT_EQ(q_editor_widget_count, count);
             ASSERT_TRUE(q_editor_do_load(file.c_str()));
         }},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.name);
        q_editor_layout_clear();
        base_layout();
        std::string before = save_bytes();
        c.make(scratch().path().string());
        std::string after = save_bytes();
        // A change that did nothing would make all the comparisons below pass without testing
        // anything.
        ASSERT_NE(after, before);
        EXPECT_EQ(q_editor_history_redo_count(), 0u);
        // The load case walked its own steps first; every case leaves one on top.
        ASSERT_TRUE(q_editor_undo());
        EXPECT_EQ(save_bytes(), before);
        ASSERT_TRUE(q_editor_redo());
        EXPECT_EQ(save_bytes(), after);
        // Undone a second time, because redo has to leave a step that can be taken back again.
        ASSERT_TRUE(q_editor_undo());
        EXPECT_EQ(save_bytes(), before);
        q_editor_history_clear();
    }
}

TEST_F(HistoryTest, AWholeDragIsOneStepAndAnUnchangedEditIsNone) {
    base_layout();
    drag(2, 30);
    EXPECT_EQ(q_editor_history_undo_count(), 1u);
    // Ten frames of an edit whose record stays equal, then a begin and end with nothing between:
    // neither adds to the one step of the drag.
    for (int f = 0; f < 10; f++) q_editor_edit_track(1, TRUE);  // held without moving
    q_editor_edit_track(1, FALSE);
    q_editor_edit_begin(0);
    q_editor_edit_end();
    EXPECT_EQ(q_editor_history_undo_count(), 1u);
    // Changing the edited record ends the edit of the one before.
    q_editor_edit_track(0, TRUE);
    q_editor_widgets[0].pos[0] = 0.5f;
    q_editor_edit_track(1, TRUE);
    q_editor_widgets[1].pos[0] = 0.5f;
    q_editor_edit_track(1, FALSE);
    // The drag, the edit of record 0 that ended when record 1 was tracked, and the edit of record
    // 1.
    EXPECT_EQ(q_editor_history_undo_count(), 3u);
}

TEST_F(HistoryTest, TheEndsDoNothingAndANewChangeDropsTheRedoSteps) {
    base_layout();
    std::string start = save_bytes();
    EXPECT_FALSE(q_editor_undo());
    EXPECT_EQ(save_bytes(), start);
    q_editor_do_add(Q_ET_TEXT_BUTTON, 0, 0);
    q_editor_do_add(Q_ET_ICON_TOGGLE, 0, 0);
    std::string end = save_bytes();
    EXPECT_FALSE(q_editor_redo());
    EXPECT_EQ(save_bytes(), end);
    EXPECT_TRUE(q_editor_undo());
    EXPECT_TRUE(q_editor_undo());
    EXPECT_FALSE(q_editor_undo());
    EXPECT_EQ(save_bytes(), start);
    // One of the two undone adds is redone and one is left, so the delete that follows has a redo
    // step to drop.
    EXPECT_TRUE(q_editor_redo());
    EXPECT_EQ(q_editor_history_redo_count(), 1u);
    q_editor_do_delete(0);
    EXPECT_EQ(q_editor_history_redo_count(), 0u);
    EXPECT_FALSE(q_editor_redo());
    // Undo while an edit is under way ends the edit first: the edit is what goes.
    q_editor_edit_track(0, TRUE);
    // Taken while the edit is open but before the record changes, so these are the bytes that undo
    // has to bring back.
    std::string before_edit = save_bytes();
    q_editor_widgets[0].pos[1] = 0.9f;
    EXPECT_TRUE(q_editor_undo());
    EXPECT_EQ(save_bytes(), before_edit);
}

TEST_F(HistoryTest, TheBoundDropsTheOldestSteps) {
    // 64 MiB is far more than five adds need, so the bound of three steps is the one that acts.
    q_editor_history_limits_set(3, 64u << 20);
    for (uint i = 0; i < 5; i++) q_editor_do_add(Q_ET_TEXT_BUTTON, 0.1f * i, 0);
    EXPECT_EQ(q_editor_history_undo_count(), 3u);
    while (q_editor_undo()) {}
    EXPECT_EQ(q_editor_widget_count, 2u);  // the first two adds can no longer be undone
    while (q_editor_redo()) {}
    EXPECT_EQ(q_editor_widget_count, 5u);
    // A byte budget: room for about two adds.
    q_editor_history_clear();
    // The other way round: 1000 steps are out of reach and the bytes decide. The 600 are room for
    // what two steps hold besides their images.
    q_editor_history_limits_set(1000, 2 * sizeof(QEditorWidgetImage) + 600);
    for (uint i = 0; i < 6; i++) q_editor_do_add(Q_ET_TEXT_BUTTON, 0, 0);
    EXPECT_EQ(q_editor_history_undo_count(), 2u);
    EXPECT_LE(q_editor_history_bytes(), 2 * sizeof(QEditorWidgetImage) + 600);
    // One step larger than the budget stays, so that it can be undone.
    q_editor_history_limits_set(1000, 100);
    EXPECT_EQ(q_editor_history_undo_count(), 1u);
    EXPECT_TRUE(q_editor_undo());
    // The layout held 5 + 6 = 11 widgets, and the one step left takes back the last add. Dropped
    // steps stay done.
    EXPECT_EQ(q_editor_widget_count, 10u);
    EXPECT_FALSE(q_editor_undo());
}

TEST_F(HistoryTest, NothingIsAllocatedWhileNothingChanges) {
    base_layout();
    drag(1, 3);
    std::string save = path("menu.layout");
    q_editor_recovery_tick(save.c_str(), 10);  // the unsaved drag is in the recovery file now
    // Reading the counter also resets it, so this call throws away what the setup allocated.
    allocations_since_last_read();
    for (int frame = 0; frame < 100; frame++) {
        q_editor_edit_track(2, FALSE);
        q_editor_history_unsaved();
        q_editor_history_state();
        q_editor_recovery_tick(save.c_str(), 0.016f);
    }
    // Opening, holding and ending an edit that changes nothing must not allocate either, although
    // the edit needs a copy of the record to compare with.
    for (int frame = 0; frame < 100; frame++) q_editor_edit_track(2, TRUE);  // held, not moved
    q_editor_edit_track(2, FALSE);
    EXPECT_EQ(allocations_since_last_read(), 0u);
    drag(2, 3);
    EXPECT_GT(allocations_since_last_read(), 0u);  // the counter does count a step
    q_editor_recovery_remove(save.c_str());
}

TEST_F(HistoryTest, UnsavedChangesAreKnownAcrossUndoAndRedo) {
    base_layout();
    q_editor_history_saved_mark();
    EXPECT_FALSE(q_editor_history_unsaved());
    q_editor_do_add(Q_ET_TEXT_BUTTON, 0, 0);
    EXPECT_TRUE(q_editor_history_unsaved());
    q_editor_undo();
    EXPECT_FALSE(q_editor_history_unsaved());
    q_editor_redo();
    EXPECT_TRUE(q_editor_history_unsaved());
    q_editor_history_saved_mark();
    q_editor_undo();
    // The layout is again one step from the start, as when it was marked, but with another widget.
    // A comparison of step counts alone would call it saved.
    q_editor_do_add(Q_ET_ICON_TOGGLE, 0, 0);  // another change where the saved one was
    EXPECT_TRUE(q_editor_history_unsaved());
}

}  // namespace
