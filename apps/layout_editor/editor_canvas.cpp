// The canvas: the grid, and the handles that move every widget's points on
// the 0.02 grid (the previews are editor_preview.cpp). Handle ids are
// addresses inside the record: the record itself for the centre handle,
// point k's y for point k's handle, the second point's x for a square's or
// image's corners, so that no handle shares an id with the record's
// background preview (its point array) and a press on a panel never grabs a
// corner.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "editor_app.h"
#include "editor_held_text.h"
#include "editor_history.h"
#include "editor_model.h"
#include "editor_selection.h"
#include "q_draw_queue.h"

namespace {

constexpr float kHandleScale = 0.3f;
constexpr uint kPlaneZ = 2;  // handles move in the canvas plane

void grid_lines(void) {
    for (int i = 0; i <= 100; i++) {
        const float at = -1.0f + Q_EDITOR_GRID * float(i);
        const float alpha = i % 4 == 0 ? 0.15f : 0.05f;
        o_primitive_line_3d(at, -1, 0, at, 1, 0, 0, 0, 0, alpha);
        o_primitive_line_3d(-1, at, 0, 1, at, 0, 0, 0, 0, alpha);
    }
    o_primitive_line_3d(0, -1, 0, 0, 1, 0, 1, 1, 1, 0.15f);
    o_primitive_line_3d(-1, 0, 0, 1, 0, 0, 1, 1, 1, 0.15f);
    o_primitive_line_flush();
}

// A handle at point (x, y) of the canvas plane; TRUE while it is dragged,
// and *moved when this pass moved it.
boolean handle(HInputState *input, const float *at, void *id, float *out, bool *moved) {
    out[0] = at[0];
    out[1] = at[1];
    out[2] = 0;
    boolean dragged =
        quiver_manipulator_point_plane(input, nullptr, out, id, kHandleScale, kPlaneZ);
    *moved = out[0] != at[0] || out[1] != at[1];
    return dragged;
}

// The widget's edit begins before anything of it is written, so undo gives
// back the record as it was when the drag started.
// A handle of a record of a larger selection edits the whole selection.
void editing(HInputState *input, uint index) {
    if (input->mode != HAM_EVENT) return;
    q_editor_app.editing = index;
    uint count = 0;
    const uint *chosen = q_editor_selection(&count);
    if (count > 1 && q_editor_selection_has(index)) {
        if (!q_editor_group_editing()) q_editor_group_edit_begin(chosen, count);
        return;
    }
    q_editor_edit_track(index, TRUE);
}

// The rest of the selection follows a selected record that moved whole.
void selection_follow(uint index, float dx, float dy) {
    if ((dx == 0 && dy == 0) || !q_editor_selection_has(index)) return;
    uint count = 0;
    const uint *chosen = q_editor_selection(&count);
    for (uint k = 0; k < count; k++) {
        if (chosen[k] == index) continue;
        QEditorWidget &w = q_editor_widgets[chosen[k]];
        for (int p = 0; p < 4; p++) {
            w.pos[p * 2] += dx;
            w.pos[p * 2 + 1] += dy;
        }
        q_editor_widget_points_settle(&w);
    }
}

uint point_handle_count(uint type) {
    if (type == Q_ET_BACKGROUND_SHAPE) return 4;
    if (q_editor_type_is_text_edit(type)) return 2;
    if (type == Q_ET_BACKGROUND_SQUARE || type == Q_ET_BACKGROUND_IMAGE) return 0;
    return 1;
}

// Squares and images: their two corners on the box manipulator.
void corners_edit(HInputState *input, uint index) {
    QEditorWidget *w = &q_editor_widgets[index];
    float a[3] = {w->pos[0], w->pos[1], 0}, b[3] = {w->pos[2], w->pos[3], 0};
    if (quiver_manipulator_square_cornered(input, nullptr, a, b, &w->pos[2], kHandleScale, 1))
        editing(input, index);
    w->pos[0] = a[0];
    w->pos[1] = a[1];
    w->pos[2] = b[0];
    w->pos[3] = b[1];
}

void widget_edit(HInputState *input, uint index) {
    QEditorWidget *w = &q_editor_widgets[index];
    if (w->type == Q_ET_BACKGROUND_SQUARE || w->type == Q_ET_BACKGROUND_IMAGE)
        corners_edit(input, index);
    float mean[2] = {0, 0};
    for (int k = 0; k < 4; k++) {
        mean[0] += w->pos[k * 2] * 0.25f;
        mean[1] += w->pos[k * 2 + 1] * 0.25f;
    }
    float moved_to[3];
    bool moved = false;
    const float was[2] = {w->pos[0], w->pos[1]};
    bool whole = false;  // moved as a whole: the centre, or the one point of a one-point type
    if (handle(input, mean, w, moved_to, &moved)) editing(input, index);
    if (moved) q_editor_widget_centre_move(w, moved_to[0], moved_to[1]);
    whole = moved;

    const uint count = point_handle_count(w->type);
    for (uint k = 0; k < count; k++) {
        float *point = &w->pos[k * 2];
        if (handle(input, point, point + 1, moved_to, &moved)) editing(input, index);
        if (!moved) continue;
        point[0] = moved_to[0];
        point[1] = moved_to[1];
        whole |= count == 1;
        // Dragging a handle of a record outside the selection selects it alone.
        if (!q_editor_selection_has(index)) q_editor_widget_selected = w;
    }
    q_editor_widget_points_settle(w);
    if (whole) selection_follow(index, w->pos[0] - was[0], w->pos[1] - was[1]);
}

constexpr float kLabelScale = 0.007f;

// Placed by its origin and size under the canvas matrix, so that a run of
// labels is one draw.
void label(uint index) {
    const QEditorWidget &w = q_editor_widgets[index];
    if (w.name[0] == '\0') return;
    quiver_text_line_draw(w.pos[0], w.pos[1], kLabelScale, 0.2f, w.name, 1, 1, 1, 1, ~0u);
}

// The draw pass holds labels back while handles are drawn, so the handles
// (icons) and the labels (text) each come in runs that share their GL state
// instead of switching program, blend and arrays at every widget.
QEditorHeldText held;

// Screen units (pointer space, 2 across the window) around a handle's box.
constexpr float kBoxMargin = 0.002f;
// The point handle's mesh reaches 0.48 from its centre in x and y and 0.3
// in z (its near half looks at most a few thousandths larger in the overlay).
constexpr float kHandleReach = 0.5f * 0.025f * kHandleScale;

bool handle_meets_held(const float *at) {
    const float pos[3] = {at[0], at[1], 0};
    float screen[2];
    if (!(o_matrix_screen_position(o_matrix_get(), pos, screen) < 0)) return false;  // not drawn
    const float r = kHandleReach * 1.01f + kBoxMargin;
    return held.meets({screen[0] - r, screen[1] - r, screen[0] + r, screen[1] + r});
}

// The corner manipulator's eight icons stand on the square's corners and
// edge midpoints, each within 0.55 of its size (0.025 * kHandleScale times
// the square's view depth) in view units: the projection of the square's
// box grown by that much in the canvas's units holds them all.
bool corners_meet_held(const QEditorWidget &w) {
    OMatrix *matrix = o_matrix_get();
    const float *top = matrix->stack[matrix->depth];
    float scale = 1e30f;
    for (int c = 0; c < 3; c++)
        scale =
            std::min(scale, std::sqrt(top[c * 4] * top[c * 4] + top[c * 4 + 1] * top[c * 4 + 1] +
                                      top[c * 4 + 2] * top[c * 4 + 2]));
    const float centre[3] = {(w.pos[0] + w.pos[2]) / 2, (w.pos[1] + w.pos[3]) / 2, 0};
    const float depth = -o_matrix_screen_position(matrix, centre, nullptr);
    if (!(depth > 0) || !(scale > 0)) return true;
    const float reach = 0.55f * 0.025f * kHandleScale * depth / scale;
    const float lo[3] = {std::min(w.pos[0], w.pos[2]) - reach, std::min(w.pos[1], w.pos[3]) - reach,
                         -reach};
    const float hi[3] = {std::max(w.pos[0], w.pos[2]) + reach, std::max(w.pos[1], w.pos[3]) + reach,
                         reach};
    return held.meets(q_editor_screen_box(lo, hi));
}

// Whether the widget's handles (as widget_edit draws them) could cover a
// held label.
bool handles_meet_held(const QEditorWidget &w) {
    if ((w.type == Q_ET_BACKGROUND_SQUARE || w.type == Q_ET_BACKGROUND_IMAGE) &&
        corners_meet_held(w))
        return true;
    float mean[2] = {0, 0};
    for (int k = 0; k < 4; k++) {
        mean[0] += w.pos[k * 2] * 0.25f;
        mean[1] += w.pos[k * 2 + 1] * 0.25f;
    }
    if (handle_meets_held(mean)) return true;
    const uint count = point_handle_count(w.type);
    for (uint k = 0; k < count; k++)
        if (handle_meets_held(&w.pos[k * 2])) return true;
    return false;
}

void label_hold(uint index) {
    const QEditorWidget &w = q_editor_widgets[index];
    if (w.name[0] == '\0') return;
    held.hold(index, q_editor_text_box(w.pos[0], w.pos[1], kLabelScale, 0.2f, w.name));
}

}  // namespace

void q_editor_canvas_grid(HInputState *input) {
    glDepthMask(GL_FALSE);
    grid_lines();
    glDepthMask(GL_TRUE);
    const float a[3] = {-1, 1, 0}, b[3] = {1, 1, 0}, c[3] = {1, -1, 0}, d[3] = {-1, -1, 0};
    quiver_element_add_quad(input, q_editor_app.canvas_matrix, a, b, c, d);
}

// The handles and labels draw only icons and text: one run of the draw
// queue, so equal neighbours go out as one draw.
void q_editor_canvas_edit(HInputState *input) {
    if (input->mode != HAM_DRAW) {
        for (uint i = 0; i < q_editor_widget_count; i++) widget_edit(input, i);
        return;
    }
    q_draw_run_begin();
    held.begin(label);
    for (uint i = 0; i < q_editor_widget_count; i++) {
        if (handles_meet_held(q_editor_widgets[i])) held.flush();
        widget_edit(input, i);
        label_hold(i);
    }
    held.end();
    q_draw_run_end();
}
