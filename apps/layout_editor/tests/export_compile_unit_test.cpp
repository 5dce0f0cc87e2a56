// The export compiles as a user would compile it: the C compiler in C99 with
// strict diagnostics, against our public headers. What users typed is run
// through a small host program to show that it comes out byte for byte.
#include <cstdio>
#include <cstring>

#include "editor_export.h"
#include "editor_test_support.h"

namespace {

using ExportCompileTest = EditorTest;

const std::string kStrict =
    " -std=c99 -pedantic-errors -Wall -Wextra -Werror -Wno-unused-parameter -Wno-unused-variable"
    " -Wno-unused-but-set-variable";

// Compiles the export into an object; "" when it compiled, the diagnostics otherwise.
std::string compile_export(const std::string &source, const std::string &extra) {
    write_file("exported.c", source);
    std::string out;
    int status = run(std::string(LAYOUT_EDITOR_CC) + kStrict + LAYOUT_EDITOR_EXPORT_INCLUDES +
                         extra + " -c exported.c -o exported.o",
                     &out);
    return status == 0 ? "" : out.empty() ? "failed" : out;
}

const char *const kTexts[] = {
    "plain",
    "say \"hi\"",
    "back\\slash",
    "two\nlines",
    "tab\there",
    "cr\rhere",
    "what?\?= and ?\?/ and ?\?)",
    "end?",
    "caf\xe9 \xc3\xa9 \x80\xff",
    "\x01"
    "1 digit after a control byte",
    "%s %n %%",
    "*/ closes",
    "a /* nested */ b",
    "ends with a backslash \\",
    "ends with a backslash and blanks \\  ",
    "trigraph splice ?\?/",
    "line one */\nline two \\\nline three",
    "closes */ and ends with a backslash \\",
    "crlf\r\nnext",
    "",
};

TEST_F(ExportCompileTest, WhatUsersTypeComesOutAsTyped) {
    std::string program = "#include <stdio.h>\nint main(void)\n{\n\tint comments = 0;\n";
    for (const char *text : kTexts) {
        program += "\tfputs(\"";
        q_editor_c_string_append(&program, text);
        program += "\", stdout);\n\tputchar(0);\n\t";
        q_editor_c_comment_append(&program, "\t", text);
        program += "\tcomments++;\n";
    }
    program += "\tprintf(\"%d\", comments);\n\treturn 0;\n}\n";
    write_file("host.c", program);
    std::string out;
    ASSERT_EQ(run(std::string(LAYOUT_EDITOR_CC) + kStrict + " host.c -o host", &out), 0)
        << out << program;
    ASSERT_EQ(run("./host", &out), 0);
    std::string expected;
    for (const char *text : kTexts) expected += std::string(text) + '\0';
    expected += std::to_string(std::size(kTexts));
    EXPECT_EQ(out, expected) << program;
    // The comments show the texts: every line of each is in the source as it is.
    for (const char *text : kTexts) {
        std::string t = text;
        for (size_t start = 0; start <= t.size();) {
            size_t end = t.find_first_of("\r\n", start);
            std::string line =
                t.substr(start, end == std::string::npos ? std::string::npos : end - start);
            EXPECT_NE(program.find(line), std::string::npos) << line;
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
}

// A line comment (the line holds comment marks) that ends in a splice would
// join the next source line to itself: no such comment is written, and
// neither the compiler's strict warnings nor a swallowed statement show one.
TEST_F(ExportCompileTest, AMarkedLineEndingInASpliceSwallowsNoStatement) {
    const char *const texts[] = {"closes */ and ends with a backslash \\",
                                 "opens /* and ends with a blank after a backslash \\ ",
                                 "closes */ and splices ?\?/", "*/ \\\n/* \\\t\\"};
    std::string program = "#include <stdio.h>\nint main(void)\n{\n\tint statements = 0;\n";
    for (const char *text : texts) {
        program += "\t";
        q_editor_c_comment_append(&program, "\t", text);
        program += "\tstatements++;\n";
    }
    program += "\tprintf(\"%d\", statements);\n\treturn 0;\n}\n";
    write_file("splice.c", program);
    std::string out;
    // C99 reads trigraphs: ??/ is a backslash there.
    ASSERT_EQ(
        run(std::string(LAYOUT_EDITOR_CC) + kStrict + " -Wcomment -Wtrigraphs splice.c -o splice",
            &out),
        0)
        << out << program;
    ASSERT_EQ(run("./splice", &out), 0);
    EXPECT_EQ(out, std::to_string(std::size(texts))) << program;
    // Each text's lines are in the source as typed.
    for (const char *line : {"closes */ and ends with a backslash \\",
                             "opens /* and ends with a blank after a backslash \\ ",
                             "closes */ and splices ?\?/", "*/ \\", "/* \\\t\\"})
        EXPECT_NE(program.find(line), std::string::npos) << line;
}

// Names, comments and options of every text above in the widgets' places.
void hostile_texts_everywhere() {
    uint n = 0;
    for (uint i = 0; i < q_editor_widget_count; i++) {
        QEditorWidget *w = &q_editor_widgets[i];
        snprintf(w->name, sizeof w->name, "%s", kTexts[n++ % std::size(kTexts)]);
        snprintf(w->comment, sizeof w->comment, "%s", kTexts[n++ % std::size(kTexts)]);
        if (q_editor_type_group(w->type) == Q_EG_OPTIONS)
            for (uint k = 0; k < w->data.options.count; k++)
                snprintf(w->data.options.array[k], Q_EDITOR_OPTION_TEXT, "%s",
                         kTexts[n++ % std::size(kTexts)]);
    }
}

TEST_F(ExportCompileTest, EveryTypeCompilesAsC99AgainstQuiverH) {
    layout_of_every_type(5);
    layout_of_every_type(32);
    layout_of_every_type(0);
    for (uint type = 0; type < Q_ET_COUNT; type++) q_editor_widget_add(type, 0.1f * type, -0.05f);
    hostile_texts_everywhere();
    std::string source;
    q_editor_export_text(&source);
    EXPECT_EQ(compile_export(source, ""), "") << source;
}

TEST_F(ExportCompileTest, TheCallsAsFirstWrittenDoNotCompile) {
    // The fixture shows what the test catches: the matrix call with five
    // arguments, and a select radial switching on its boolean result with
    // mismatched names and its timer one place early.
    QEditorWidget *w = added(Q_ET_SELECT_RADIAL, 0, 0);
    w->data.options.count = 2;
    std::string source;
    q_editor_export_text(&source);
    ASSERT_EQ(compile_export(source, ""), "");
    struct Change {
        const char *now, *before;
    } const changes[] = {
        {"quiver_background_shape_matrix_interact(input, m, m);",
         "quiver_background_shape_matrix_interact(input, m, m, TRUE, TRUE);"},
        {"if(quiver_widget_select_radial(input, &selec_0, &selec_0, lable_0, 2, 0.000, 0.000, "
         "0.050, 0, timer))",
         "switch(quiver_widget_select_radial(input, select_0, lable_0, lable_0, 2, 0.000, 0.000, "
         "0.050, timer, TRUE))"},
        {"static const char *lable_0[2] = {NULL};", "static char *lable_0[] = {NULL};"},
    };
    for (const Change &c : changes) {
        std::string broken = source;
        size_t at = broken.find(c.now);
        ASSERT_NE(at, std::string::npos) << c.now;
        broken.replace(at, strlen(c.now), c.before);
        EXPECT_NE(compile_export(broken, ""), "") << c.before;
    }
}

}  // namespace
