// The export text: its exact lines for the Part's cases, the numbering of
// variables, and the files it goes to.
#include <cmath>
#include <cstring>

#include "editor_export.h"
#include "editor_test_support.h"
#include "quiver.h"

namespace {

using ExportTest = EditorTest;

// Exports the layout as it stands at the moment of the call. The result is a snapshot, so a widget
// changed afterwards needs another call to show up.
std::string exported() {
    std::string text;
    q_editor_export_text(&text);
    return text;
}

// Stops before the matrix lines because variables of the widgets and the Backgrounds heading stand
// between the two; only an empty layout has them side by side. In m, an identity matrix otherwise,
// element 14 is -0.3.
const char *const kHead =
    "#include <math.h>\n#include <stdlib.h>\n#include <stdio.h>\n#include \"hatch.h\"\n#include "
    "\"quiver.h\"\n\n"
    "void test_function(HInputState *input, void *user_pointer)\n{\n"
    "\tfloat timer = 1.0;\n"
    "\tstatic float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -0.3, 1};\n"
    "\tOMatrix *matrix;\n";
// The push comes before the multiplication, so that the pop in kTail takes m off again and leaves
// the caller's matrix as it was.
const char *const kMatrix =
    "\tmatrix = o_matrix_get();\n\to_matrix_push(matrix);\n\to_matrix_matrix_mult(matrix, m);\n";
// The interact call still runs under the pushed matrix; the pop must be the last call of the
// function.
const char *const kTail =
    "\tquiver_background_shape_matrix_interact(input, m, m);\n\to_matrix_pop(matrix);\n}\n";

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa". The tests use it to show that a text occurs once, which a plain find can't tell.
size_t count(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

// Compares the whole text, so a stray heading, variable or blank line fails here, where the find
// checks of other tests would let it pass.
TEST_F(ExportTest, AnEmptyLayoutIsTheHeadTheMatrixAndTheTail) {
    EXPECT_EQ(exported(), std::string(kHead) + kMatrix + kTail);
}

TEST_F(ExportTest, AWheelAndAButtonListAreNumberedFromZero) {
    q_editor_widget_add(Q_ET_WHEEL_RADIAL, 0.1f, 0.2f);
    q_editor_widget_add(Q_ET_TEXT_BUTTON_LIST, -0.1f, 0);
    std::string t = exported();
    // Both variables get the number 0 although the button list is the second widget, because each
    // kind of variable has its own counter.
    EXPECT_NE(t.find("\tstatic float color_0[3] = {0.2, 0.6, 1.0};\n"), std::string::npos) << t;
    EXPECT_NE(t.find("\tstatic const char *buttons_0[4] = {NULL};\n"), std::string::npos);
    // A static array in C takes only constant initialisers, so the translated texts can't stand in
    // the declaration. The exported function fills the array on its first run, when element 0 is
    // still NULL. A new list has four options, each reading "option".
    EXPECT_NE(t.find("\tif(buttons_0[0] == NULL)\n\t{\n"
                     "\t\tbuttons_0[0] = quiver_translate(\"option\");\n"
                     "\t\tbuttons_0[1] = quiver_translate(\"option\");\n"
                     "\t\tbuttons_0[2] = quiver_translate(\"option\");\n"
                     "\t\tbuttons_0[3] = quiver_translate(\"option\");\n\t}\n"),
              std::string::npos);
    EXPECT_NE(t.find("\tquiver_widget_wheel_radial(input, color_0, color_0, 0.100, 0.200, 0.050, "
                     "0.5, timer);\n"),
              std::string::npos);
    // The case numbers are the option indices; the option's text appears only as a comment behind
    // them.
    EXPECT_NE(
        t.find(
            "\tswitch(quiver_text_button_list(input, buttons_0, -0.100, 0.000, 0, QUIVER_T_SIZE, "
            "QUIVER_T_SPACE, buttons_0, 4, 1, 1, 1, 1, 1, 1, 1, 1))\n\t{\n"
            "\t\tcase 0 : /* option */\n\t\tbreak;\n"),
        std::string::npos);
    // A block heading is written only when the layout has something for that block: two widgets
    // give the Widgets heading and no Backgrounds heading.
    EXPECT_NE(t.find("\n\t\t/* Widgets */\n\n"), std::string::npos);
    EXPECT_EQ(t.find("Backgrounds"), std::string::npos);
}

// A button hands its centre to the toolkit as an argument, the 0.500 after the position, and x
// stays at 0.100. A drawn text line has no such argument, and its x is shifted instead. The name
// goes through t because the call needs it twice.
TEST_F(ExportTest, APlayButtonCentredAtAHalf) {
    QEditorWidget *w = added(Q_ET_TEXT_BUTTON, 0.1f, -0.2f);
    strcpy(w->name, "Play");
    w->data.text.center = 0.5f;
    std::string t = exported();
    EXPECT_NE(t.find("\tchar *t;\n"), std::string::npos);
    EXPECT_NE(t.find("\n\tt = \"Play\";\n\tif(quiver_text_button(input, t, 0.100, -0.200, 0.500, "
                     "0.007, 0.200, t, "
                     "1.000, 1.000, 1.000, 1.000, 0.200, 0.600, 1.000, 1.000))\n\t{\n\t}\n\n"),
              std::string::npos)
        << t;
}

TEST_F(ExportTest, EachTypeIsNumberedOnItsOwnInListOrder) {
    q_editor_widget_add(Q_ET_SLIDER_RADIAL, 0, 0);
    q_editor_widget_add(Q_ET_ICON_BUTTON, 0, 0);
    q_editor_widget_add(Q_ET_SLIDER_RADIAL, 0, 0);
    q_editor_widget_add(Q_ET_ICON_BUTTON, 0, 0);
    q_editor_widget_add(Q_ET_ICON_BUTTON, 0, 0);
    q_editor_widget_add(Q_ET_TEXT_INT_EDIT, 0, 0);
    std::string t = exported();
    // The three icon buttons are the second, fourth and fifth widgets but take ids 0, 1 and 2 of
    // one shared array, sized by their number.
    EXPECT_NE(t.find("\tstatic boolean ids[3] = {TRUE, TRUE, TRUE};\n"), std::string::npos) << t;
    // Declarations don't follow the list: the integer edit was added last, yet its variable comes
    // before those of both sliders. Only the calls keep list order.
    EXPECT_NE(t.find("\tstatic int ivalue_0 = 0;\n\tstatic float slider_0 = 0.5;\n\tstatic float "
                     "slider_1 = 0.5;\n"),
              std::string::npos);
    size_t s0 = t.find("quiver_widget_slider_radial(input, &slider_0, &slider_0,");
    size_t i2 = t.find("quiver_widget_icon_button(input, &ids[2], 38,");
    size_t s1 = t.find(
        "quiver_widget_slider_radial(input, &slider_1, &slider_1, 0.000, 0.000, 0.050, 0.5, 0, 1, "
        "timer, NULL);");
    // These two comparisons and the npos check belong together. npos is the largest size_t, so
    // once i2 is known to be found, s0 < s1 < i2 proves that the other two were found as well.
    EXPECT_LT(s0, s1);
    EXPECT_LT(s1, i2);
    EXPECT_NE(i2, std::string::npos);
    EXPECT_NE(t.find("\tquiver_text_int_edit(input, &ivalue_0, &ivalue_0, 0.000, 0.000, 0.200, "
                     "0.007, NULL, NULL,  "
                     "1.000, 1.000, 1.000, 1.000,  0.200, 0.600, 1.000, 1.000);\n"),
              std::string::npos);
}

TEST_F(ExportTest, ASelectRadialStoresItsChoiceAndSwitchesWhenItCloses) {
    QEditorWidget *w = added(Q_ET_SELECT_RADIAL, 0.3f, 0.1f);
    w->data.options.count = 2;
    strcpy(w->data.options.array[0], "Red");
    strcpy(w->data.options.array[1], "Blue");
    // Without options there is nothing to choose, but C99 has no arrays of length zero, so lable_1
    // is still declared with one element.
    added(Q_ET_SELECT_RADIAL, 0, 0)->data.options.count = 0;
    std::string t = exported();
    EXPECT_NE(t.find("\tstatic uint selec_0 = 0;\n\tstatic const char *lable_0[2] = {NULL};\n"
                     "\tstatic uint selec_1 = 0;\n\tstatic const char *lable_1[1] = {NULL};\n"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("\tif(lable_0[0] == NULL)\n\t{\n\t\tlable_0[0] = quiver_translate(\"Red\");\n"
                     "\t\tlable_0[1] = quiver_translate(\"Blue\");\n\t}\n"),
              std::string::npos);
    // The call's result only tells whether to act; the choice itself is in selec_0, which the
    // inner switch reads. Switching on the result directly would mix up the two.
    EXPECT_NE(t.find("\tif(quiver_widget_select_radial(input, &selec_0, &selec_0, lable_0, 2, "
                     "0.300, 0.100, 0.050, 0, "
                     "timer))\n\t{\n\t\tswitch(selec_0)\n\t\t{\n"
                     "\t\t\tcase 0 : /* Red */\n\t\t\tbreak;\n\t\t\tcase 1 : /* Blue "
                     "*/\n\t\t\tbreak;\n\t\t}\n\t}\n\n"),
              std::string::npos);
    // The opening parenthesis keeps the function name quiver_widget_select_radial from matching;
    // only a variable starting with select_ as the first argument would.
    EXPECT_EQ(t.find("(input, select_"), std::string::npos);
}

TEST_F(ExportTest, BackgroundsAndTextsComeFirstInTheirOwnBlocks) {
    // The text is added first on purpose: the export must still put it after the three
    // backgrounds, which keep their own list order.
    QEditorWidget *text = added(Q_ET_TEXT_LINE_DRAW, 0.2f, 0.1f);
    strcpy(text->name, "Title");
    text->data.text.center = 0.5f;
    added(Q_ET_BACKGROUND_SHAPE, 0.1f, 0.2f)->data.surface.normal[0] = 0.2f;
    added(Q_ET_BACKGROUND_SQUARE, -0.5f, -0.5f);
    added(Q_ET_BACKGROUND_IMAGE, 0.5f, 0.5f)->data.image.v_end = 0.5f;
    std::string t = exported();
    // Measured with the toolkit rather than written as a number, so that the expected x follows
    // the font.
    float length = quiver_text_line_length(1, 0.2f, "Title", ~0u);
    char x[32];
    // Centring moves x left by size times length times centre. With a length of 2 it would be 0.2
    // - 0.007 * 2 * 0.5 = 0.193.
    snprintf(x, sizeof x, "%.3f", double(0.2f - 0.007f * length * 0.5f));
    std::string expected =
        std::string(kHead) + "\n\t\t/* Backgrounds */\n\n" + kMatrix +
        "\tquiver_background_shape_draw(input, m, 0.100, 0.200, 0.200, 0.200, 0.200, 0.300, 0.100, "
        "0.300, timer, 0.200, 0.000, NULL, 0.500);\n"
        "\tquiver_background_square_draw(input, m, -0.500, -0.500, 0.100, 0.100, 0.5, 0.1, "
        "timer);\n"
        "\tquiver_background_image_draw(input, m, 0.500, 0.500, 0.100, 0.100, 0.000, 0.000, 1.000, "
        "0.500, timer, NULL, -1);\n"
        "\tquiver_background_polygon_flush(input);\n"
        "\n\t\t/* Text */\n\n\tif(input->mode == HAM_DRAW)\n\t{\n"
        "\t\tquiver_text_line_draw(" +
        x +
        ", 0.100, 0.007, 0.200, quiver_translate(\"Title\"), "
        "1.000, 1.000, 1.000, 1.000, -1);\n\t}\n"
        "\n\n\n\n" +
        kTail;
    EXPECT_EQ(t, expected);
    // Guards the expected x itself: a length between 1 and 10 moves it by 0.0035 to 0.035, enough
    // to show in three decimals, so a missing shift can't pass unseen.
    EXPECT_LT(length, 10.f);
    EXPECT_GT(length, 1.f);
}

TEST_F(ExportTest, ACommentStandsBeforeItsWidgetsCallAndNowhereElse) {
    strcpy(added(Q_ET_ICON_TOGGLE, 0, 0)->comment, "switches the lamp");
    strcpy(added(Q_ET_BACKGROUND_SQUARE, 0, 0)->comment, "the panel");
    std::string t = exported();
    EXPECT_EQ(count(t, "switches the lamp"), 1u);
    EXPECT_NE(t.find("\n\t\t/* switches the lamp */\n\tquiver_widget_icon_toggle(input, &toggle_0, "
                     "&toggle_0, 38,"),
              std::string::npos)
        << t;
    EXPECT_EQ(count(t, "the panel"), 1u);
    // A background's comment goes to the interact call near the end, not to its draw call; the
    // count of 1 shows that it isn't written at both.
    EXPECT_NE(t.find("\n\t\t/* the panel */\n\tquiver_background_shape_matrix_interact"),
              std::string::npos);
}

// printf would write such values as nan and inf, which C doesn't know. NAN and INFINITY are macros
// of math.h, which the exported head includes, and the sign is kept in front.
TEST_F(ExportTest, NumbersThatAreNotFiniteStayNumbers) {
    QEditorWidget *w = added(Q_ET_WHEEL_RADIAL, 0, 0);
    w->pos[0] = NAN;
    w->pos[1] = -INFINITY;
    w->data.icon.scale = INFINITY;
    EXPECT_NE(exported().find("color_0, color_0, NAN, -INFINITY, INFINITY, 0.5, timer);"),
              std::string::npos);
}

TEST_F(ExportTest, TheExportGoesToItsPathOrToOutputTxt) {
    q_editor_widget_add(Q_ET_TEXT_BUTTON, 0, 0);
    std::string text = exported();
    ASSERT_TRUE(q_editor_export(path("chosen.c").c_str()));
    EXPECT_EQ(read_file(path("chosen.c")), text);
    // A null path selects output.txt, a relative name, so the file lands in the current directory.
    ASSERT_TRUE(q_editor_export(nullptr));
    EXPECT_EQ(read_file("output.txt"), text);
    EXPECT_FALSE(q_editor_export(path("no/such/folder/x.c").c_str()));
    EXPECT_FALSE(file_exists(path("no/such/folder/x.c")));
}

}  // namespace
