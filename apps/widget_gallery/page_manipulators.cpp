// The manipulators: each on a small 3D scene of its own (a ground grid seen
// from above and aside), with its value shown below it and reported as
// "<name> x y z" whenever a drag changes it.
#include "gallery.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Four columns by two rows: cell i stands at kColumnX[i % 4], kRowY[i / 4], so cell 6 is at 0.18,
// -0.32. The index also picks the manipulator and the drawing, so reordering the cells means
// changing the tests on the index as well.
constexpr int kCells = 8;
constexpr float kDistance = 8;                             // the camera from the scenes' plane
const float kColumnX[4] = {-0.54f, -0.18f, 0.18f, 0.54f};  // cell centres in pointer space
const float kRowY[2] = {0.2f, -0.32f};

struct Cell {
    const char *name;
    float value[3];
    // The value as last reported; report_changes compares against it.
    float reported[3];
    // Handed to gallery_scene_camera at each page call, before the passes. Drawing and dragging
    // both use it, so the pointer acts on the scene as it is seen.
    OMatrix matrix;
};

struct ManipulatorsPage {
    Cell cells[kCells] = {
        {"point", {0.4f, 0.3f, 0}, {}, {}}, {"pos_xyz", {0, 0.2f, 0}, {}, {}},
        {"plane", {0.3f, 0, 0.3f}, {}, {}}, {"axis", {0, 0.3f, 0}, {}, {}},
        {"vector", {0, 0.2f, 0}, {}, {}},   {"normal", {0, 1, 0}, {}, {}},
        {"radius", {0.8f, 0, 0}, {}, {}},   {"scale", {0.6f, 0.6f, 0.6f}, {}, {}},
    };
    // False until report_changes has run once, which makes that first run report every starting
    // value.
    bool started = false;
};
ManipulatorsPage page;

const float kOrigin[3] = {0, 0, 0};
const float kVectorDirection[3] = {1, 1, 0};

// The ground grid and, for the point kinds, a line from the centre to the point.
void scene_draw(int index) {
    Cell &cell = page.cells[index];
    o_matrix_set(&cell.matrix);
    gallery_scene_grid();
    const float *v = cell.value;
    // Cells 0 to 4 hold a position and get a blue line; cell 5 holds a direction and gets a yellow
    // one. The radius, cell 6, gets neither.
    if (index <= 4) o_primitive_line_3d(0, 0, 0, v[0], v[1], v[2], 0.3f, 0.5f, 0.8f, 1);
    if (index == 5) o_primitive_line_3d(0, 0, 0, v[0], v[1], v[2], 0.9f, 0.7f, 0.2f, 1);
    if (index == 7) {  // the box the size spans, its four edges along each axis
        for (int axis = 0; axis < 3; axis++) {
            // The other two axes, wrapping round: for axis 2 they are 0 and 1. The two bits of
            // corner pick their signs, giving 3 x 4 = 12 edges. With a size of 0.6, axis 0 and
            // corner 1 draw from (-0.6, 0.6, -0.6) to (0.6, 0.6, -0.6).
            const int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
            for (int corner = 0; corner < 4; corner++) {
                float p[3], q[3];
                p[axis] = -v[axis];
                q[axis] = v[axis];
                p[o1] = q[o1] = (corner & 1) ? v[o1] : -v[o1];
                p[o2] = q[o2] = (corner & 2) ? v[o2] : -v[o2];
                o_primitive_line_3d(p[0], p[1], p[2], q[0], q[1], q[2], 0.5f, 0.5f, 0.6f, 1);
            }
        }
    }
    // Flushed for each cell, because the next scene_draw sets another matrix.
    o_primitive_line_flush();
}

// Passes the cell's value as both source and target, so a drag edits it in place. The result is
// not used by manipulators(); report_changes finds changes by comparing values.
boolean manipulator(int index, HInputState *input) {
    Cell &cell = page.cells[index];
    OMatrix *m = &cell.matrix;
    float *v = cell.value;
    switch (index) {
        case 0:
            return quiver_manipulator_point(input, m, v, v, 1);
        case 1:
            return quiver_manipulator_pos_xyz(input, m, v, v, 1, 1);
        case 2:
            return quiver_manipulator_point_plane(input, m, v, v, 1, 1);
        case 3:
            return quiver_manipulator_point_axis(input, m, v, v, 1, 0);
        case 4:
            return quiver_manipulator_point_vector(input, m, v, v, 1, kVectorDirection);
        case 5:
            return quiver_manipulator_normal(input, m, kOrigin, v, 0.3f, 1);
        case 6:
            // A radius is one number: value[0] is edited and the other two stay 0, which is why
            // reports and labels treat cell 6 apart.
            return quiver_manipulator_radius(input, m, kOrigin, &v[0], 1);
        default:
            return quiver_manipulator_scale(input, m, kOrigin, v, 1, 1);
    }
}

void report_changes() {
    for (Cell &cell : page.cells) {
        if (page.started && std::memcmp(cell.value, cell.reported, sizeof cell.value) == 0)
            continue;
        std::memcpy(cell.reported, cell.value, sizeof cell.value);
        if (&cell == &page.cells[6])
            gallery_report("%s %.3f", cell.name, cell.value[0]);
        else
            gallery_report("%s %.3f %.3f %.3f", cell.name, cell.value[0], cell.value[1],
                           cell.value[2]);
    }
    page.started = true;
}

void labels_draw() {
    for (int i = 0; i < kCells; i++) {
        const Cell &cell = page.cells[i];
        const float x = kColumnX[i % 4] - 0.15f, y = kRowY[i / 4];
        gallery_label(x, y + 0.2f, cell.name);
        char line[64];
        if (i == 6)
            std::snprintf(line, sizeof line, "%.3f", cell.value[0]);
        else
            std::snprintf(line, sizeof line, "%.2f %.2f %.2f", cell.value[0], cell.value[1],
                          cell.value[2]);
        gallery_text(x, y - 0.2f, line);
    }
}

void scenes_draw() {
    for (int i = 0; i < kCells; i++) scene_draw(i);
}

void manipulators(HInputState *input) {
    for (int i = 0; i < kCells; i++) manipulator(i, input);
}

}  // namespace

void gallery_page_manipulators(GalleryContext *context) {
    // The cameras are placed again at each call, so they follow a change of the window's aspect.
    for (int i = 0; i < kCells; i++)
        gallery_scene_camera(&page.cells[i].matrix, kColumnX[i % 4], kRowY[i / 4], kDistance,
                             context->aspect);
    gallery_scenes_pass(context->input, {scenes_draw, manipulators, labels_draw, report_changes});
}
