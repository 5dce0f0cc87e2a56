// A program that started the renderer but not a toolkit part gets one line
// in my_stdout.txt naming the init to call, however many frames try to draw.
#include "quiver.h"

#include "gl_session.h"
#include "stdout_capture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int Occurrences(const std::string &text, const std::string &part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

TEST(InitCheck, EachPartNotStartedIsNamedOnceWhenDrawingIsTried) {
    ASSERT_TRUE(gl_session_start({"quiver init check", 200, 150, nullptr}));
    StdoutCapture capture;
    HInputState *input = hatch_get_input_state();
    const float triangle[9] = {0, 0, 0, 0.5f, 0, 0, 0, 0.5f, 0};
    for (int frame = 0; frame < 3; frame++) {
        input->mode = HAM_DRAW;
        quiver_text_line_draw(-0.5f, 0, 0.05f, QUIVER_T_SPACE, "hello", 1, 1, 1, 1, uint(-1));
        quiver_object_draw(input, 3, 0, 0, 0, 0.1f, 0, nullptr);
        quiver_background_surface_draw(input, triangle, 3);
    }
    const std::string said = capture.text();
    for (const char *line :
         {"QUIVER Error: quiver_text_line_draw draws nothing until quiver_text_init has run",
          "QUIVER Error: quiver_object_draw draws nothing until quiver_object_init has run",
          "QUIVER Error: quiver_background_surface_draw draws nothing until "
          "quiver_background_init has run"})
        EXPECT_EQ(Occurrences(said, line), 1) << said;
    EXPECT_EQ(Occurrences(said, "QUIVER Error:"), 3) << said;
}

}  // namespace
