/* A whole program on the SDK: a window, the renderer, one white line across
 * the middle; in the third frame it reads two pixels back, prints them and
 * ends with 0 when the line is lit where it should be and nowhere else. */
#include "hatch.h"
#include "opal.h"

#include <stdio.h>
#include <stdlib.h>

static OMatrix view;
static uint frames;

static unsigned char red_at(int x, int y) {
    unsigned char pixel[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return pixel[0];
}

static void action(HInputState *input, void *user) {
    (void)user;
    if (input->mode != HAM_DRAW) return;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    o_matrix_set(&view);
    o_primitive_line_3d(-1, 0, 0, 1, 0, 0, 1, 1, 1, 1);
    o_primitive_line_flush();
    if (++frames < 3) return;

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    int middle = viewport[3] / 2;
    unsigned char on = 0;
    for (int y = middle - 2; y <= middle + 2; y++) {
        unsigned char red = red_at(viewport[2] / 2, y);
        if (red > on) on = red;
    }
    unsigned char off = red_at(viewport[2] / 2, viewport[3] / 8);
    printf("line_window: line %u, background %u\n", on, off);
    fflush(stdout);
    exit(on > 200 && off < 50 ? 0 : 1);
}

int main(int argc, char **argv) {
    hatch_init(0, argc, argv, 400, 300, 0, FALSE, "SDK consumer");
    o_init((OProcLookup)hatch_gl_proc_address_get());
    o_matrix_identity(&view);
    o_matrix_frustum(&view, -1, 1, -0.75f, 0.75f, 1, 100);
    o_matrix_translate(&view, 0, 0, -2);
    hatch_action_func_set(action, NULL);
    hatch_launch_main_loop();
    return 0;
}
