// The first program in C++: a window with a text button, a lit panel and a
// point manipulator. FIRST_PROGRAM_FRAMES=N ends it after N frames.
#include "quiver.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct Program {
    OMatrix view;
    float point[3] = {0.4f, 0.0f, 0.0f};
    uint clicks = 0, frames_to_run = 0;
} program;

// The view every widget program sets in every pass: pointer space (x -1..1
// across the window, y +-height/width, up positive) onto the plane z = 0.
void view_set() {
    const float aspect = float(hatch_screen_mode_get(nullptr, nullptr, nullptr));
    o_matrix_identity(&program.view);
    o_matrix_frustum(&program.view, -0.01f, 0.01f, -0.01f * aspect, 0.01f * aspect, 0.01f, 100);
    o_matrix_translate(&program.view, 0, 0, -1);
    o_matrix_set(&program.view);
}

void action(HInputState *input, void *) {
    view_set();
    if (input->mode == HAM_DRAW) {
        glClearColor(0.1f, 0.1f, 0.12f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        quiver_background_square_draw(input, &program.view, -0.9f, -0.35f, 0.9f, 0.7f, 0.5f, 0.1f,
                                      1);
    }
    if (quiver_text_button(input, &program.clicks, -0.45f, 0, 0.5f, 0.03f, QUIVER_T_SPACE,
                           "Click me", 0.1f, 0.1f, 0.15f, 1, 0.9f, 0.6f, 0.1f, 1))
        std::printf("first_program: clicked %u times\n", ++program.clicks);
    quiver_manipulator_point(input, &program.view, program.point, program.point, 4);
    if (input->mode == HAM_MAIN && program.frames_to_run != 0 &&
        input->frame_number >= program.frames_to_run) {
        std::printf("first_program: %u frames\n", input->frame_number);
        hatch_main_loop_end();  // the loop returns after this frame
    }
}

}  // namespace

int main(int argc, char **argv) {
    if (const char *frames = std::getenv("FIRST_PROGRAM_FRAMES"))
        program.frames_to_run = uint(std::atoi(frames));
    hatch_init(0, argc, argv, 800, 600, 4, FALSE, "First program");
    o_init(reinterpret_cast<OProcLookup>(hatch_gl_proc_address_get()));
    quiver_object_init();  // icons: the manipulator's handle
    quiver_font_tables_init();
    quiver_text_init();
    quiver_element_init();
    quiver_background_init();
    std::printf("first_program: quiver family %s (built with %s)\n",
                ambit_version_get(nullptr, nullptr, nullptr), QUIVER_FAMILY_VERSION_TEXT);
    hatch_action_func_set(action, nullptr);
    hatch_launch_main_loop();
    return 0;
}
