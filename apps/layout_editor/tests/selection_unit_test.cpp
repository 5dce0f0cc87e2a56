// The selection and the edits of several widgets: the set follows the model's
// selected record, a rectangle picks what it meets, and nudge, align,
// distribute, duplicate, delete and the clipboard act on the whole set, on
// the grid, each one undo step.
#include <cmath>
#include <cstring>

#include "editor_clipboard.h"
#include "editor_file.h"
#include "editor_history.h"
#include "editor_message.h"
#include "editor_selection.h"
#include "editor_test_support.h"

namespace {

using SelectionTest = EditorTest;

// Copies the set out, so a later edit can't change a result already taken. Comparing the vectors
// checks the order of the indexes as well as which ones are in the set.
std::vector<uint> selected() {
    uint count = 0;
    const uint *s = q_editor_selection(&count);
    return std::vector<uint>(s, s + count);
}

// Three text buttons and a background square, none selected.
void four() {
    // Tests refer to these widgets by their order of adding: buttons 0, 1 and 2, square 3.
    q_editor_do_add(Q_ET_TEXT_BUTTON, -0.4f, 0.2f);
    q_editor_do_add(Q_ET_TEXT_BUTTON, 0.1f, 0.3f);
    q_editor_do_add(Q_ET_TEXT_BUTTON, 0.28f, -0.1f);
    q_editor_do_add(Q_ET_BACKGROUND_SQUARE, -0.6f, -0.4f);
    // Without these two clears the four adds would count as undo steps, and the last one added
    // would still be selected.
    q_editor_history_clear();
    q_editor_selection_clear();
}

// The tolerance absorbs float rounding but stays far below one grid step, so a widget that is a
// step off still fails.
void expect_at(uint index, float x, float y) {
    EXPECT_NEAR(q_editor_widgets[index].pos[0], x, 1e-5f) << "widget " << index;
    EXPECT_NEAR(q_editor_widgets[index].pos[1], y, 1e-5f) << "widget " << index;
}

TEST_F(SelectionTest, TheSetFollowsTheModelsSelectionAndTogglesAndRectanglesBuildIt) {
    four();
    EXPECT_TRUE(selected().empty());
    q_editor_selection_toggle(0);
    q_editor_selection_toggle(2);
    EXPECT_EQ(selected(), (std::vector<uint>{0, 2}));
    EXPECT_EQ(q_editor_selected_index(), 2u);  // the panel shows the last added
    // Toggling a member again takes it out, and the model's selected record falls back to one
    // still in the set.
    q_editor_selection_toggle(2);
    EXPECT_EQ(selected(), (std::vector<uint>{0}));
    EXPECT_EQ(q_editor_selected_index(), 0u);
    // Selected elsewhere (a handle drag, an add): that record alone.
    q_editor_select(3);
    EXPECT_EQ(selected(), (std::vector<uint>{3}));
    q_editor_do_add(Q_ET_TEXT_BUTTON, 0.8f, 0.5f);
    EXPECT_EQ(selected(), (std::vector<uint>{4}));
    // A rectangle around the first two buttons only.
    q_editor_selection_rectangle(-0.45f, 0.15f, 0.15f, 0.35f, false);
    // The buttons at (-0.4, 0.2) and (0.1, 0.3) lie inside; the one at (0.28, -0.1) does not.
    // Record 4, selected until now, drops out, so the rectangle replaced the set.
    EXPECT_EQ(selected(), (std::vector<uint>{0, 1}));
    // The corners run from high to low here, and record 4 at (0.8, 0.5) is still out of reach.
    q_editor_selection_rectangle(0.5f, 0.5f, 0.45f, 0.45f, false);  // nothing there
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(q_editor_widget_selected, nullptr);
    // Records that went leave the set.
    q_editor_selection_only(0);
    q_editor_selection_toggle(4);
    q_editor_selection_toggle(2);
    // The set holds 0, 4 and 2. Keeping three records removes 3 and 4, so only index 4 has to
    // leave it.
    q_editor_widget_truncate(3);
    EXPECT_EQ(selected(), (std::vector<uint>{0, 2}));
}

TEST_F(SelectionTest, AClickFindsTheTopmostWidgetUnderIt) {
    four();
    EXPECT_EQ(q_editor_widget_at(-0.39f, 0.205f), 0u);  // on the first button's text
    EXPECT_EQ(q_editor_widget_at(-0.55f, -0.35f), 3u);  // inside the square
    // ~0u is the answer for a point with no widget under it.
    EXPECT_EQ(q_editor_widget_at(0.9f, -0.6f), ~0u);
    // Both buttons cover the point now; the later record, with the higher index, wins.
    q_editor_do_add(Q_ET_TEXT_BUTTON, -0.4f, 0.2f);  // on top of the first
    EXPECT_EQ(q_editor_widget_at(-0.39f, 0.205f), 4u);
}

TEST_F(SelectionTest, NudgeAlignAndDistributeMoveTheWholeSetOnTheGrid) {
    four();
    q_editor_selection_toggle(0);
    q_editor_selection_toggle(1);
    q_editor_selection_toggle(2);
    q_editor_selection_nudge(Q_EDITOR_GRID, 0);
    expect_at(0, -0.38f, 0.2f);
    expect_at(1, 0.12f, 0.3f);
    expect_at(2, 0.30f, -0.1f);
    expect_at(3, -0.6f, -0.4f);  // not selected
    // Ten steps of 0.02 take 0.2 off each y, leaving 0.0, 0.1 and -0.3. The cases below are worked
    // out from these.
    q_editor_selection_nudge(0, -10 * Q_EDITOR_GRID);
    expect_at(0, -0.38f, 0.0f);
    // Left and bottom take the smallest coordinate in the set, right and top the largest. Centre
    // is the midpoint of the extremes, (-0.38 + 0.30) / 2 = -0.04, not the mean of the three.
    const struct {
        QEditorAlign edge;
        int axis;
        float at[3];
    } cases[] = {{Q_EA_LEFT, 0, {-0.38f, -0.38f, -0.38f}},
                 {Q_EA_RIGHT, 0, {0.30f, 0.30f, 0.30f}},
                 {Q_EA_TOP, 1, {0.1f, 0.1f, 0.1f}},
                 {Q_EA_BOTTOM, 1, {-0.3f, -0.3f, -0.3f}},
                 {Q_EA_CENTRE, 0, {-0.04f, -0.04f, -0.04f}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.edge));
        const std::string before = save_bytes();
        // Each case ends with one undo, so the next starts from the same positions. Had an align
        // recorded two steps, that single undo would leave the count one too high.
        const uint steps = q_editor_history_undo_count();
        q_editor_selection_align(c.edge);
        for (uint i = 0; i < 3; i++)
            EXPECT_NEAR(q_editor_widgets[i].pos[c.axis], c.at[i], 1e-5f) << i;
        // The other axis is left as it was.
        q_editor_undo();
        EXPECT_EQ(save_bytes(), before);
        EXPECT_EQ(q_editor_history_undo_count(), steps);
    }
    // Distribute: x at -0.38, 0.12, 0.30: the middle one goes halfway, to -0.04.
    q_editor_selection_distribute(false);
    // The outer two stay where they are, and every y is unchanged: false spreads the set along x.
    expect_at(0, -0.38f, 0.0f);
    expect_at(1, -0.04f, 0.1f);
    expect_at(2, 0.30f, -0.3f);
    for (uint i = 0; i < 3; i++)
        for (float p : q_editor_widgets[i].pos) EXPECT_NEAR(p, q_editor_snap(p), 1e-6f);
    // A square lines up by its edges: its right one, then its left one.
    q_editor_selection_only(3);
    q_editor_selection_toggle(2);
    // The square spans x -0.6 to -0.5. Its right edge has to reach the button at 0.30, so both
    // edges shift by 0.8 and the width of 0.1 is kept.
    q_editor_selection_align(Q_EA_RIGHT);
    EXPECT_NEAR(q_editor_widgets[3].pos[2], 0.30f, 1e-5f);
    EXPECT_NEAR(q_editor_widgets[3].pos[0], 0.20f, 1e-5f);
    // Now the square's left edge, 0.20, is the smallest x, so the button moves and the square
    // stays.
    q_editor_selection_align(Q_EA_LEFT);
    expect_at(2, 0.20f, -0.3f);
    EXPECT_NEAR(q_editor_widgets[3].pos[0], 0.20f, 1e-5f);
}

TEST_F(SelectionTest, DuplicateAndDeleteActOnTheSet) {
    four();
    q_editor_selection_toggle(1);
    q_editor_selection_toggle(3);
    // The copies go to the end in the order of their originals and become the selection in their
    // place.
    q_editor_selection_duplicate();
    ASSERT_EQ(q_editor_widget_count, 6u);
    EXPECT_EQ(selected(), (std::vector<uint>{4, 5}));
    expect_at(4, 0.1f + Q_EDITOR_COPY_OFFSET, 0.3f - Q_EDITOR_COPY_OFFSET);
    expect_at(5, -0.6f + Q_EDITOR_COPY_OFFSET, -0.4f - Q_EDITOR_COPY_OFFSET);
    EXPECT_STREQ(q_editor_widgets[5].name, "background square");
    q_editor_selection_toggle(0);
    q_editor_selection_delete();  // 0, 4 and 5
    ASSERT_EQ(q_editor_widget_count, 3u);
    EXPECT_TRUE(selected().empty());
    // This is the result of removing from the highest index down: 5 and 4 come off the end, then 3
    // fills slot 0. Removing 0 first would move 5, itself due to go, into that slot.
    expect_at(0, -0.6f, -0.4f);  // the last left took the first's place
    expect_at(1, 0.1f, 0.3f);
    expect_at(2, 0.28f, -0.1f);
}

TEST_F(SelectionTest, TheClipboardTextCarriesWidgetsToAnotherLayout) {
    four();
    // Set directly, to show that a widget's text fields travel with it.
    strcpy(q_editor_widgets[2].comment, "the third");
    const uint pick[] = {2, 3};
    std::string text;
    ASSERT_TRUE(q_editor_clipboard_text(pick, 2, &text));
    EXPECT_EQ(
        text.compare(0, strlen(Q_EDITOR_CLIPBOARD_HEADER) + 1, Q_EDITOR_CLIPBOARD_HEADER "\n"), 0);
    for (size_t line = text.find('\n') + 1; line < text.size();) {
        const size_t end = text.find('\n', line);
        EXPECT_LE(end - line, 76u);
        line = end + 1;
    }
    // The body is the save file of those two.
    std::string bytes;
    // Decoding starts at the newline that ends the header, so the decoder has to skip line breaks,
    // there and between the body's lines.
    ASSERT_TRUE(q_editor_base64_decode(text.c_str() + strlen(Q_EDITOR_CLIPBOARD_HEADER), &bytes));
    QEditorWidgetImage third, square;
    // The images must be taken before the clear, which empties the records they are read from.
    // Appending them alone and in picked order gives the layout whose save the body should equal.
    q_editor_widget_image_take(&q_editor_widgets[2], &third);
    q_editor_widget_image_take(&q_editor_widgets[3], &square);
    q_editor_layout_clear();
    q_editor_widget_image_append(&third);
    q_editor_widget_image_append(&square);
    EXPECT_EQ(bytes, save_bytes());
    // Another editor: an empty layout takes them, moved by the offset, as one step.
    q_editor_layout_clear();
    // With the history empty, a count of 1 below can only come from the paste.
    q_editor_history_clear();
    EXPECT_EQ(q_editor_clipboard_paste(text.c_str()), 2u);
    ASSERT_EQ(q_editor_widget_count, 2u);
    EXPECT_EQ(selected(), (std::vector<uint>{0, 1}));
    expect_at(0, 0.28f + Q_EDITOR_COPY_OFFSET, -0.1f - Q_EDITOR_COPY_OFFSET);
    expect_at(1, -0.6f + Q_EDITOR_COPY_OFFSET, -0.4f - Q_EDITOR_COPY_OFFSET);
    EXPECT_STREQ(q_editor_widgets[0].comment, "the third");
    EXPECT_EQ(q_editor_history_undo_count(), 1u);
    q_editor_undo();
    EXPECT_EQ(q_editor_widget_count, 0u);
}

TEST_F(SelectionTest, TextsThatAreNotOursPasteNothingAndSayWhy) {
    four();
    const std::string before = save_bytes();
    uint pick[] = {0};
    std::string good;
    ASSERT_TRUE(q_editor_clipboard_text(pick, 1, &good));
    // The version case keeps a good body under a changed first line, so only that line can be the
    // reason for refusing it.
    const struct {
        const char *name;
        std::string text;
    } cases[] = {
        {"plain text", "hello"},
        {"another version", "quiver-editor-widgets 2\n" + good.substr(good.find('\n') + 1)},
        {"not base64", std::string(Q_EDITOR_CLIPBOARD_HEADER) + "\n@@@@\n"},
        {"cut short", good.substr(0, good.size() / 2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The counter runs on across cases, so each one compares with its own starting value.
        const uint64_t messages = q_editor_message_count();
        printed([&] { EXPECT_EQ(q_editor_clipboard_paste(c.text.c_str()), 0u); });
        EXPECT_GT(q_editor_message_count(), messages);
        EXPECT_EQ(save_bytes(), before);
    }
}

TEST_F(SelectionTest, Base64IsTheStandardOne) {
    // RFC 4648's test vectors.
    const char *const vectors[][2] = {{"", ""},
                                      {"f", "Zg=="},
                                      {"fo", "Zm8="},
                                      {"foo", "Zm9v"},
                                      {"foob", "Zm9vYg=="},
                                      {"fooba", "Zm9vYmE="},
                                      {"foobar", "Zm9vYmFy"}};
    // Lengths 0 to 6 reach each kind of ending: one byte left over gives two padding signs, two
    // give one, none gives none. Empty text must decode successfully too.
    for (const auto &v : vectors) {
        std::string encoded, decoded;
        q_editor_base64_encode(v[0], &encoded);
        EXPECT_EQ(encoded, v[1]);
        ASSERT_TRUE(q_editor_base64_decode(v[1], &decoded));
        EXPECT_EQ(decoded, v[0]);
    }
    std::string all;
    // Every byte value, including zero, which would end a C string, and those above 127, which are
    // negative where char is signed.
    for (int b = 0; b < 256; b++) all.push_back(char(b));
    std::string encoded, decoded;
    // 256 bytes encode to 86 groups of four, 344 characters, more than one line of 76 holds, so
    // this round trip also covers line breaks.
    q_editor_base64_encode(all, &encoded, 76);
    ASSERT_TRUE(q_editor_base64_decode(encoded.c_str(), &decoded));
    EXPECT_EQ(decoded, all);
}

}  // namespace
