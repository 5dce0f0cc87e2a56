// What the manipulator pages share: small 3D scenes side by side, each seen by
// a camera of its own at the window's perspective, a ground grid in each, and
// the order of a pass (scenes, then handles depth-tested among themselves,
// then the flat labels).
#include "gallery.h"

#include <GL/gl.h>

void gallery_scene_camera(OMatrix *m, float x, float y, float distance, float aspect) {
    o_matrix_identity(m);
    o_matrix_frustum(m, -0.05f, 0.05f, -0.05f * aspect, 0.05f * aspect, 0.05f, 100);
    o_matrix_translate(m, x * distance, y * distance, -distance);
    o_matrix_rotate(m, 25, 1, 0, 0);
    o_matrix_rotate(m, -30, 0, 1, 0);
}

void gallery_scene_grid() {
    for (int i = -2; i <= 2; i++) {
        const float f = 0.5f * float(i), shade = i == 0 ? 0.45f : 0.25f;
        o_primitive_line_3d(f, 0, -1, f, 0, 1, shade, shade, shade + 0.05f, 1);
        o_primitive_line_3d(-1, 0, f, 1, 0, f, shade, shade, shade + 0.05f, 1);
    }
}

void gallery_scenes_pass(HInputState *input, const GalleryScenes &scenes) {
    OMatrix *page_view = o_matrix_get();
    if (input->mode == HAM_DRAW) {
        scenes.draw();
        o_matrix_set(page_view);
        // handles are solids: depth-test them against each other, not against the page
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    }
    scenes.manipulators(input);
    o_matrix_set(page_view);
    if (input->mode == HAM_DRAW) {
        glDisable(GL_DEPTH_TEST);
        o_blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        scenes.labels();
    }
    if (input->mode == HAM_EVENT) scenes.report();
}
