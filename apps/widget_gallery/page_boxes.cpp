// The box and rotation manipulators, each on a small 3D scene of its own (a
// ground grid seen from above and aside) with the edited box drawn as lines,
// its value shown below it and reported whenever a drag changes it:
// "square_centered hx hy", "square_cornered ax ay bx by", "cube_centered hx
// hy hz", "cube_cornered min max", "rotate" with the matrix's first two
// columns.
#include "gallery.h"

#include <cstdio>
#include <cstring>

namespace {

// The cell number picks the branch in cell_values, scene_draw and manipulator, and the rotation
// takes the default branch in all three. A further cell needs its own branch in each, plus entries
// in the tables below.
constexpr int kCells = 5;
// At distance 4 the camera spans x -4..4, so one scene unit covers about a quarter of a page unit
// and a square half-width of 0.4 shows as roughly 0.1.
constexpr float kDistance = 4;
const float kCellX[kCells] = {-0.6f, -0.2f, 0.2f, 0.6f, -0.6f};
const float kCellY[kCells] = {0.2f, 0.2f, 0.2f, 0.2f, -0.32f};
const char *const kNames[kCells] = {"square_centered", "square_cornered", "cube_centered",
                                    "cube_cornered", "rotate"};

struct BoxesPage {
    // Shared by the centred square, the centred cube and the rotation; moving it would move the
    // handles of all three.
    float center[3] = {0, 0, 0};
    float square_half[2] = {0.4f, 0.3f};
    // The corners carry a z of 0 because box_lines reads three coordinates; reports and labels use
    // x and y alone.
    float square_a[3] = {-0.4f, -0.3f, 0}, square_b[3] = {0.4f, 0.3f, 0};
    float cube_half[3] = {0.3f, 0.3f, 0.3f};
    float cube_min[3] = {-0.3f, -0.3f, -0.3f}, cube_max[3] = {0.3f, 0.3f, 0.3f};
    float rotation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Eight floats per cell fit the longest value, the two matrix columns of the rotation.
    float reported[kCells][8] = {};
    bool started = false;
    // Refilled at the start of each pass by gallery_page_boxes, before a scene or manipulator
    // reads it.
    OMatrix matrix[kCells];
};
BoxesPage page;

// The values a cell reports, and how many.
int cell_values(int cell, float *v) {
    switch (cell) {
        case 0:
            std::memcpy(v, page.square_half, 2 * sizeof(float));
            return 2;
        case 1:
            v[0] = page.square_a[0], v[1] = page.square_a[1];
            v[2] = page.square_b[0], v[3] = page.square_b[1];
            return 4;
        case 2:
            std::memcpy(v, page.cube_half, 3 * sizeof(float));
            return 3;
        case 3:
            std::memcpy(v, page.cube_min, 3 * sizeof(float));
            std::memcpy(v + 3, page.cube_max, 3 * sizeof(float));
            return 6;
        default:
            // Elements 0..7 are the first two columns of four. The caller's array must have room
            // for these 8 floats, whichever cell it asks for.
            std::memcpy(v, page.rotation, 8 * sizeof(float));
            return 8;
    }
}

// Draws the 12 edges, four along each axis. When lo and hi agree in z, the top and bottom edges
// coincide and the box looks like a flat square, which is how the square cells use it.
void box_lines(const float *lo, const float *hi) {
    for (int axis = 0; axis < 3; axis++) {
        const int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
        for (int corner = 0; corner < 4; corner++) {
            float p[3], q[3];
            p[axis] = lo[axis];
            q[axis] = hi[axis];
            // The two bits of corner choose the low or high side on the other two axes: for axis 0
            // and corner 2 the edge runs along x at low y and high z.
            p[o1] = q[o1] = (corner & 1) ? hi[o1] : lo[o1];
            p[o2] = q[o2] = (corner & 2) ? hi[o2] : lo[o2];
            o_primitive_line_3d(p[0], p[1], p[2], q[0], q[1], q[2], 0.5f, 0.6f, 0.8f, 1);
        }
    }
}

void scene_draw(int cell) {
    o_matrix_set(&page.matrix[cell]);
    gallery_scene_grid();
    const float *c = page.center;
    float lo[3], hi[3];
    if (cell == 0) {
        const float *h = page.square_half;
        const float l[3] = {c[0] - h[0], c[1] - h[1], 0}, u[3] = {c[0] + h[0], c[1] + h[1], 0};
        box_lines(l, u);
    } else if (cell == 1) {
        box_lines(page.square_a, page.square_b);
    } else if (cell == 2) {
        for (int k = 0; k < 3; k++)
            lo[k] = c[k] - page.cube_half[k], hi[k] = c[k] + page.cube_half[k];
        box_lines(lo, hi);
    } else if (cell == 3) {
        box_lines(page.cube_min, page.cube_max);
    } else {
        // The grid is flushed before the matrix changes, so that the rotation turns the box and
        // not the ground under it.
        o_primitive_line_flush();
        o_matrix_push(nullptr);
        o_matrix_matrix_mult(nullptr, page.rotation);
        // The cube's size is fixed, as this cell edits nothing but the rotation.
        const float l[3] = {-0.25f, -0.25f, -0.25f}, u[3] = {0.25f, 0.25f, 0.25f};
        box_lines(l, u);
        o_primitive_line_flush();
        o_matrix_pop(nullptr);
    }
    // Empties the line queue while this cell's matrix is still current; the next cell sets another
    // one.
    o_primitive_line_flush();
}

// For the centred kinds and the rotation the edited array is passed twice, as the current value
// and as the place for the result, so a drag shows up directly in what the scene, labels and
// report read.
void manipulator(int cell, HInputState *input) {
    OMatrix *m = &page.matrix[cell];
    switch (cell) {
        case 0:
            quiver_manipulator_square_centered(input, m, page.center, page.square_half,
                                               page.square_half, 1, 1);
            break;
        case 1:
            quiver_manipulator_square_cornered(input, m, page.square_a, page.square_b,
                                               page.square_a, 1, 1);
            break;
        case 2:
            quiver_manipulator_cube_centered(input, m, page.center, page.cube_half, page.cube_half,
                                             1, 1);
            break;
        case 3:
            quiver_manipulator_cube_cornered(input, m, page.cube_min, page.cube_max, page.cube_min,
                                             1, 1);
            break;
        default:
            quiver_manipulator_rotate(input, m, page.center, page.rotation, page.rotation, 2, 1);
    }
}

void report_changes() {
    for (int cell = 0; cell < kCells; cell++) {
        float v[8];
        const int n = cell_values(cell, v);
        // Compares the floats' bytes, not the printed text, so a change below 0.001 can report a
        // line with the same digits as before. Until started is set, no cell is skipped and the
        // initial values are all reported.
        if (page.started && std::memcmp(v, page.reported[cell], size_t(n) * sizeof(float)) == 0)
            continue;
        std::memcpy(page.reported[cell], v, size_t(n) * sizeof(float));
        char line[160];
        int at = std::snprintf(line, sizeof line, "%s", kNames[cell]);
        // snprintf returns the length it wanted to write, so at can pass the buffer's end; the
        // test stops the loop before the remaining size would wrap. The rotation needs about 6 + 8
        // * 7 = 62 characters, well within 160.
        for (int k = 0; k < n && at < int(sizeof line); k++)
            at += std::snprintf(line + at, sizeof line - size_t(at), " %.3f", v[k]);
        gallery_report("%s", line);
    }
    // Set after the loop, so that the first call covers all the cells and not just cell 0.
    page.started = true;
}

void labels_draw() {
    for (int cell = 0; cell < kCells; cell++) {
        const float x = kCellX[cell] - 0.17f, y = kCellY[cell];
        gallery_label(x, y + 0.22f, kNames[cell]);
        float v[8];
        const int n = cell_values(cell, v);
        char line[96];
        int at = 0;
        // At most six numbers fit under a cell, so the rotation's label leaves out the last two
        // that its report includes.
        for (int k = 0; k < n && k < 6 && at < int(sizeof line); k++)
            at += std::snprintf(line + at, sizeof line - size_t(at), "%.2f ", v[k]);
        gallery_label(x, y - 0.22f, line);
    }
}

void scenes_draw() {
    for (int i = 0; i < kCells; i++) scene_draw(i);
}

void manipulators(HInputState *input) {
    for (int i = 0; i < kCells; i++) manipulator(i, input);
}

}  // namespace

void gallery_page_boxes(GalleryContext *context) {
    // The cameras are rebuilt in every pass, not just when drawing, because the manipulators use
    // these matrices in the other passes too and the aspect may have changed.
    for (int i = 0; i < kCells; i++)
        gallery_scene_camera(&page.matrix[i], kCellX[i], kCellY[i], kDistance, context->aspect);
    // The callbacks take no page argument, so they share their state through the static page.
    gallery_scenes_pass(context->input, {scenes_draw, manipulators, labels_draw, report_changes});
}
