/* A first program: a window with a text button, a lit panel and a point
 * manipulator. FIRST_PROGRAM_FRAMES=N ends it after N frames. */
#include "quiver.h"

#include <stdio.h>
#include <stdlib.h>

static OMatrix view;
static float point[3] = {0.4f, 0.0f, 0.0f};
static uint clicks, frames_to_run;

/* The view every widget program sets in every pass: pointer space (x -1..1
 * across the window, y +-height/width, up positive) onto the plane z = 0. */
static void view_set(void) {
    float aspect = (float)hatch_screen_mode_get(NULL, NULL, NULL);
    o_matrix_identity(&view);
    o_matrix_frustum(&view, -0.01f, 0.01f, -0.01f * aspect, 0.01f * aspect, 0.01f, 100.0f);
    o_matrix_translate(&view, 0, 0, -1);
    o_matrix_set(&view);
}

static void action(HInputState *input, void *user) {
    (void)user;
    view_set();
    if (input->mode == HAM_DRAW) {
        glClearColor(0.1f, 0.1f, 0.12f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        quiver_background_square_draw(input, &view, -0.9f, -0.35f, 0.9f, 0.7f, 0.5f, 0.1f, 1);
    }
    if (quiver_text_button(input, &clicks, -0.45f, 0, 0.5f, 0.03f, QUIVER_T_SPACE, "Click me", 0.1f,
                           0.1f, 0.15f, 1, 0.9f, 0.6f, 0.1f, 1))
        printf("first_program: clicked %u times\n", ++clicks);
    quiver_manipulator_point(input, &view, point, point, 4); /* drag the dot */
    if (input->mode == HAM_MAIN && frames_to_run && input->frame_number >= frames_to_run) {
        printf("first_program: %u frames\n", input->frame_number);
        hatch_main_loop_end(); /* the loop returns after this frame */
    }
}

int main(int argc, char **argv) {
    const char *frames = getenv("FIRST_PROGRAM_FRAMES");
    frames_to_run = frames ? (uint)atoi(frames) : 0;
    hatch_init(0, argc, argv, 800, 600, 4, FALSE, "First program");
    o_init((OProcLookup)hatch_gl_proc_address_get());
    quiver_object_init(); /* icons: the manipulator's handle */
    quiver_font_tables_init();
    quiver_text_init();
    quiver_element_init();
    quiver_background_init();
    printf("first_program: quiver family %s (built with %s)\n", ambit_version_get(NULL, NULL, NULL),
           QUIVER_FAMILY_VERSION_TEXT);
    hatch_action_func_set(action, NULL);
    hatch_launch_main_loop();
    return 0;
}
