// The export as a programmer uses it: the text of a layout compiled with the C
// compiler in C99 beside a small host program, linked against the installed
// libraries, and run on the display for some frames. It must draw (a large
// background square covers the middle of the window) and end cleanly; an
// unbalanced matrix stack or a crash in a call would end it early.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "editor_export.h"
#include "editor_test_support.h"

namespace {

using ExportRunTest = EditorTest;

const char *const kHost = R"(#include <stdio.h>
#include <stdlib.h>
#include "hatch.h"
#include "opal.h"
#include "quiver.h"

void test_function(HInputState *input, void *user_pointer);

static OMatrix view;
static uint frames;

static void action(HInputState *input, void *user)
{
	if(input->mode == HAM_DRAW)
	{
		glClearColor(0.2, 0.2, 0.2, 0);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		glEnable(GL_BLEND);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		o_matrix_set(&view);
	}
	test_function(input, user);
	if(input->mode == HAM_DRAW && ++frames == 30)
	{
		GLint viewport[4];
		unsigned char pixel[4] = {0, 0, 0, 0};
		glGetIntegerv(GL_VIEWPORT, viewport);
		glReadPixels(viewport[2] / 2, viewport[3] / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
		printf("export host: %u frames, middle %u %u %u\n", frames, pixel[0], pixel[1], pixel[2]);
		fflush(stdout);
		exit(pixel[0] == 51 && pixel[1] == 51 && pixel[2] == 51 ? 2 : 0);
	}
}

int main(int argc, char **argv)
{
	quiver_translation_load();
	hatch_init(0, argc, argv, 600, 400, 0, FALSE, "export host");
	o_init((OProcLookup)hatch_gl_proc_address_get());
	quiver_object_init();
	quiver_font_tables_init();
	quiver_text_init();
	quiver_background_init();
	quiver_element_init();
	quiver_text_edit_init();
	o_matrix_identity(&view);
	o_matrix_frustum(&view, -0.01, 0.01, -0.01 * 400 / 600.0, 0.01 * 400 / 600.0, 0.01, 100);
	o_matrix_translate(&view, 0, 0, -1);
	hatch_action_func_set(action, NULL);
	hatch_launch_main_loop();
	return 1;
}
)";

TEST_F(ExportRunTest, TheExportOfTheDeclaredCallsRunsInAHostProgram) {
    // The types whose toolkit calls quiver.h declares now; the large square first.
    QEditorWidget *square = added(Q_ET_BACKGROUND_SQUARE, -0.3f, -0.2f);
    square->pos[2] = 0.3f;
    square->pos[3] = 0.2f;
    for (uint type : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 16u, 17u, 18u}) {
        QEditorWidget *w = added(type, -0.25f + 0.04f * type, 0.1f - 0.02f * type);
        strcpy(w->comment, "a comment */ with \"quotes\"");
    }
    std::string source;
    q_editor_export_text(&source);
    write_file("exported.c", source);
    write_file("host.c", kHost);

    std::string out;
    std::string prefix = path("prefix");
    ASSERT_EQ(run("cmake --install " LAYOUT_EDITOR_BUILD_DIR " --prefix " + prefix, &out), 0)
        << out;
    std::string pc =
        "PKG_CONFIG_PATH=" + prefix + "/lib/pkgconfig pkg-config --cflags --libs quiver hatch";
    ASSERT_EQ(run(std::string(LAYOUT_EDITOR_CC) +
                      " -std=c99 -pedantic-errors -Werror -Wno-unused-parameter -o host host.c "
                      "exported.c -rdynamic $(" +
                      pc + ")",
                  &out),
              0)
        << out;
    std::filesystem::create_directory(path("run"));
    int status = run("cd " + path("run") + " && timeout 120 ../host", &out);
    std::string printed_text = read_file(path("run/my_stdout.txt"));
    EXPECT_EQ(status, 0) << out << printed_text;
    EXPECT_NE(printed_text.find("export host: 30 frames, middle "), std::string::npos)
        << printed_text;
}

}  // namespace
