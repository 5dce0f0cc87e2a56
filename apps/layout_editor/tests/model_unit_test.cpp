// The widget list: defaults per type, the grid, deleting, growing.
#include <cmath>
#include <cstring>

#include "editor_test_support.h"

namespace {

using ModelTest = EditorTest;

// The grid step is 0.02. The tolerance is a ten-thousandth of a step, about 0.000002 in position,
// which lets float rounding through but no real offset: 0.3f gives 15.0000006 steps and passes,
// 0.31f gives 15.5 and fails.
bool on_grid(float v) {
    double steps = double(v) / 0.02;
    return std::fabs(steps - std::round(steps)) < 1e-4;
}

// Adds one widget of each type in numeric order and checks the record as the add leaves it, before
// any settling. The table is indexed by type number, so its order has to follow the enum.
TEST_F(ModelTest, EveryTypeStartsWithItsNameAndDefaults) {
    const char *names[Q_ET_COUNT] = {
        "text line draw",    "text line edit",       "text password edit",  "text double edit",
        "text float edit",   "text int edit",        "text uint edit",      "text block draw",
        "text button",       "text button list",     "widget icon button",  "widget icon toggle",
        "widget icon popup", "widget slider radial", "widget wheel radial", "widget select radial",
        "background square", "background shape",     "background image"};
    // The type also serves as the expected index, which holds only while the list starts empty and
    // each add appends one record.
    for (uint type = 0; type < Q_ET_COUNT; type++) {
        SCOPED_TRACE(names[type]);
        uint i = q_editor_widget_add(type, 0.3f, -0.4f);
        ASSERT_EQ(i, type);
        const QEditorWidget &w = q_editor_widgets[i];
        EXPECT_EQ(q_editor_widget_selected, &w);
        EXPECT_EQ(w.type, type);
        EXPECT_STREQ(w.name, names[type]);
        EXPECT_STREQ(q_editor_type_name(type), names[type]);
        EXPECT_STREQ(w.comment, "");
        // The case labels are the raw type numbers, the same ones that index the names above: 9 is
        // the text button list, 15 the select radial. Renumbering the types means changing both.
        switch (type) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 5:
            case 6:
            case 8:
                EXPECT_FLOAT_EQ(w.data.text.size, 0.007f);
                EXPECT_FLOAT_EQ(w.data.text.spacing, 0.2f);
                EXPECT_EQ(w.data.text.center, 0);
                for (float c : w.data.text.color) EXPECT_EQ(c, 1);
                EXPECT_FLOAT_EQ(w.data.text.color_active[0], 0.2f);
                EXPECT_FLOAT_EQ(w.data.text.color_active[1], 0.6f);
                EXPECT_EQ(w.data.text.color_active[2], 1);
                EXPECT_EQ(w.data.text.color_active[3], 1);
                break;
            case 4:
            case 7:  // no type-specific defaults
                EXPECT_EQ(w.data.text.size, 0);
                EXPECT_EQ(w.data.text.color[0], 0);
                break;
            case 9:
            case 15:
                EXPECT_EQ(w.data.options.count, 4u);
                EXPECT_FLOAT_EQ(w.data.options.scale, 0.05f);
                // Goes over the whole array, not just the four options counted, so a slot that a
                // higher count brings into use already has its text.
                for (char *option : w.data.options.array) EXPECT_STREQ(option, "option");
                break;
            case 10:
            case 11:
            case 12:
            case 13:
            case 14:
                EXPECT_EQ(w.data.icon.icon, 38u);
                EXPECT_FLOAT_EQ(w.data.icon.scale, 0.05f);
                EXPECT_FALSE(w.data.icon.color_active);
                for (float c : w.data.icon.color) EXPECT_EQ(c, 1);
                break;
            case 16:
                // The second corner lies 0.1 from the first on both axes: 0.3 + 0.1 = 0.4 and -0.4
                // + 0.1 = -0.3.
                EXPECT_FLOAT_EQ(w.pos[2], 0.4f);
                EXPECT_FLOAT_EQ(w.pos[3], -0.3f);
                EXPECT_FLOAT_EQ(w.data.window.split, 0.5f);
                break;
            case 17:
                EXPECT_FLOAT_EQ(w.data.surface.transparancy, 0.5f);
                EXPECT_EQ(w.data.surface.normal[0], 0);
                EXPECT_EQ(w.data.surface.normal[1], 0);
                break;
            case 18:
                EXPECT_FLOAT_EQ(w.pos[2], 0.4f);
                EXPECT_FLOAT_EQ(w.pos[3], -0.3f);
                EXPECT_EQ(w.data.image.u_start, 0);
                EXPECT_EQ(w.data.image.v_start, 0);
                EXPECT_EQ(w.data.image.u_end, 1);
                EXPECT_EQ(w.data.image.v_end, 1);
                break;
        }
        // The other types get four points on a diagonal, 0.2 apart: (0.3, -0.4), (0.5, -0.2),
        // (0.7, 0), (0.9, 0.2). Text edits start this way too, so their ends are not level until
        // the points are settled.
        if (type != 16 && type != 17 && type != 18) {
            for (int k = 0; k < 4; k++) {
                EXPECT_FLOAT_EQ(w.pos[k * 2], 0.3f + 0.2f * k);
                EXPECT_FLOAT_EQ(w.pos[k * 2 + 1], -0.4f + 0.2f * k);
            }
        }
    }
    // 19 is one past the last type; the answer is an empty string, not null.
    EXPECT_STREQ(q_editor_type_name(19), "");
}

// The corners run round a square of side 0.1 from the given point. They are whole steps already
// (0.1 is 5, 0.3 is 15), so settling may change them by no more than rounding.
TEST_F(ModelTest, BackgroundShapeAtPointOneTwoHasItsCornersOnTheGrid) {
    QEditorWidget *w = added(Q_ET_BACKGROUND_SHAPE, 0.1f, 0.2f);
    const float corners[8] = {0.1f, 0.2f, 0.2f, 0.2f, 0.2f, 0.3f, 0.1f, 0.3f};
    for (int k = 0; k < 8; k++) EXPECT_FLOAT_EQ(w->pos[k], corners[k]) << k;
    q_editor_widget_points_settle(w);
    for (int k = 0; k < 8; k++) {
        EXPECT_NEAR(w->pos[k], corners[k], 1e-6) << k;
        EXPECT_TRUE(on_grid(w->pos[k])) << k << " " << w->pos[k];
    }
}

// The cases sit on both sides of half a step: 0.029 is 1.45 steps and goes to 1, 0.031 is 1.55 and
// goes to 2. The exact half 0.05 is 2.5 steps and goes to 3, giving 0.06, with the sign mirrored
// for -0.05.
TEST_F(ModelTest, SnapGoesToTheNearestGridPointHalvesAwayFromZero) {
    struct Case {
        float in, out;
    } const cases[] = {{0, 0},         {0.009f, 0},      {0.011f, 0.02f}, {-0.011f, -0.02f},
                       {0.05f, 0.06f}, {-0.05f, -0.06f}, {0.031f, 0.04f}, {0.029f, 0.02f},
                       {0.99f, 1.0f},  {-1.0f, -1.0f}};
    for (const Case &c : cases) EXPECT_NEAR(q_editor_snap(c.in), c.out, 1e-6) << c.in;
}

TEST_F(ModelTest, ATextEditsSecondEndStaysLevelWithTheFirst) {
    for (uint type : {Q_ET_TEXT_LINE_EDIT, Q_ET_TEXT_PASSWORD_EDIT, Q_ET_TEXT_DOUBLE_EDIT,
                      Q_ET_TEXT_INT_EDIT, Q_ET_TEXT_UINT_EDIT}) {
        QEditorWidget *w = added(type, 0.1f, 0.1f);
        w->pos[2] = 0.535f;
        w->pos[3] = 0.71f;  // the second handle dragged up and right
        q_editor_widget_points_settle(w);
        // Compared exactly, since the second y has to equal the first and not merely round near
        // it. The x is still free and snaps: 0.535 is 26.75 steps, so it goes to 27, which is
        // 0.54.
        EXPECT_EQ(w->pos[3], w->pos[1]) << type;
        EXPECT_NEAR(w->pos[1], 0.1f, 1e-6);
        EXPECT_NEAR(w->pos[2], 0.54f, 1e-6);
    }
    // Other types keep their second point where it went.
    QEditorWidget *w = added(Q_ET_BACKGROUND_SQUARE, 0.1f, 0.1f);
    // 0.7 is 35 whole steps, so snapping leaves it alone and only levelling could change it.
    w->pos[3] = 0.7f;
    q_editor_widget_points_settle(w);
    EXPECT_NEAR(w->pos[3], 0.7f, 1e-6);
}

TEST_F(ModelTest, TheCentreHandleMovesAllFourPointsOntoTheGrid) {
    QEditorWidget *w = added(Q_ET_BACKGROUND_SHAPE, 0.1f, 0.2f);
    // Mean (0.15, 0.25); dragged to about (0.33, -0.11), the mean lands on (0.34, -0.12).
    q_editor_widget_centre_move(w, 0.333f, -0.111f);
    // All points shift by the same (0.19, -0.37), which keeps the shape. It is the mean that is
    // snapped: the corners end on half steps, 0.29 being 14.5, because the old mean 0.15 was
    // itself 7.5 steps.
    const float expected[8] = {0.29f, -0.17f, 0.39f, -0.17f, 0.39f, -0.07f, 0.29f, -0.07f};
    for (int k = 0; k < 8; k++) EXPECT_NEAR(w->pos[k], expected[k], 1e-5) << k;
}

// Deleting fills the gap with the last record, so order is not kept and an index held for the last
// widget no longer fits.
TEST_F(ModelTest, DeletingAMiddleWidgetMovesTheLastIntoItsPlace) {
    q_editor_widget_add(Q_ET_TEXT_BUTTON, 0, 0);
    q_editor_widget_add(Q_ET_SELECT_RADIAL, 0.1f, 0);
    q_editor_widget_add(Q_ET_TEXT_BUTTON_LIST, 0.2f, 0);
    q_editor_widget_add(Q_ET_SELECT_RADIAL, 0.3f, 0);
    strcpy(q_editor_widgets[3].data.options.array[2], "kept");
    auto before = layout_images();
    // Selects the record about to go, so that the null check below shows the selection being
    // cleared with it.
    q_editor_select(1);
    q_editor_widget_delete(1);
    ASSERT_EQ(q_editor_widget_count, 3u);
    EXPECT_EQ(q_editor_widget_selected, nullptr);
    auto after = layout_images();
    EXPECT_TRUE(q_editor_widget_image_equal(&after[0], &before[0]));
    EXPECT_TRUE(q_editor_widget_image_equal(&after[1], &before[3]));  // the last, with its options
    EXPECT_TRUE(q_editor_widget_image_equal(&after[2], &before[2]));
    EXPECT_STREQ(q_editor_widgets[1].data.options.array[2], "kept");
    // Deleting the last one only drops it.
    q_editor_widget_delete(2);
    ASSERT_EQ(q_editor_widget_count, 2u);
    after = layout_images();
    EXPECT_TRUE(q_editor_widget_image_equal(&after[1], &before[3]));
    q_editor_widget_delete(7);  // no such record: nothing
    EXPECT_EQ(q_editor_widget_count, 2u);
}

TEST_F(ModelTest, The257thWidgetKeepsTheFirst256) {
    // Types repeat every Q_ET_COUNT records, so the numbered comment and the position tell apart
    // records of one type.
    for (uint i = 0; i < 256; i++) {
        uint index = q_editor_widget_add(i % Q_ET_COUNT, 0.001f * i, -0.001f * i);
        snprintf(q_editor_widgets[index].comment, Q_EDITOR_COMMENT_SIZE, "record %u", i);
    }
    // Moves the selection off the last record, so the check below shows that the add itself
    // selects the new one.
    q_editor_select(100);
    auto first = layout_images();
    uint index = q_editor_widget_add(Q_ET_SELECT_RADIAL, 0.5f, 0.5f);
    ASSERT_EQ(index, 256u);
    ASSERT_EQ(q_editor_widget_count, 257u);
    auto now = layout_images();
    for (uint i = 0; i < 256; i++)
        EXPECT_TRUE(q_editor_widget_image_equal(&now[i], &first[i])) << i;
    // The selection is a pointer into the list, so after growth it has to match the address of the
    // record where the list is now.
    EXPECT_EQ(q_editor_widget_selected, &q_editor_widgets[256]);
    // The list goes on growing: there is no limit at 256.
    for (uint i = 0; i < 300; i++) q_editor_widget_add(Q_ET_TEXT_LINE_DRAW, 0, 0);
    EXPECT_EQ(q_editor_widget_count, 557u);
}

TEST_F(ModelTest, AnOptionCountNeverGoesAbove32) {
    QEditorWidget *w = added(Q_ET_SELECT_RADIAL, 0, 0);
    struct Case {
        uint in, out;
    } const cases[] = {{0, 0}, {6, 6}, {32, 32}, {33, 32}, {~0u, 32}};
    // ~0u is the largest uint; a signed comparison would take it for -1 and let it past the limit.
    for (const Case &c : cases) {
        q_editor_widget_option_count_set(w, c.in);
        EXPECT_EQ(w->data.options.count, c.out) << c.in;
    }
    QEditorWidget *icon = added(Q_ET_ICON_BUTTON, 0, 0);
    q_editor_widget_option_count_set(icon, 40);
    EXPECT_EQ(icon->data.icon.icon, 38u);  // not an options widget: untouched
}

}  // namespace
