// The canvas: the grid, a preview of every widget, and the handles that move
// its points on the 0.02 grid. Handle ids are addresses inside the record:
// the record itself for the centre handle, point k's y for point k's handle,
// the second point's x for a square's or image's corners, so that no handle
// shares an id with the record's background preview (its point array) and a
// press on a panel never grabs a corner.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor_app.h"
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

void backgrounds(HInputState *input, float timer) {
    for (uint i = 0; i < q_editor_widget_count; i++) {
        QEditorWidget &w = q_editor_widgets[i];
        const float *p = w.pos;
        switch (w.type) {
            case Q_ET_BACKGROUND_SQUARE:
                quiver_background_square_draw(input, w.pos, p[0], p[1], p[2] - p[0], p[3] - p[1],
                                              0.5f, 0.1f, timer);
                break;
            case Q_ET_BACKGROUND_SHAPE: {
                const float t = w.data.surface.transparancy;
                printf("q_editor_widgets[i].data.surface.transparancy %f\n", double(t));
                quiver_background_shape_draw(input, w.pos, p[0], p[1], p[2], p[3], p[4], p[5], p[6],
                                             p[7], timer, w.data.surface.normal[0],
                                             w.data.surface.normal[1], nullptr, t);
                printf("q_editor_widgets[i].data.surface.transparancy %f\n", double(t));
                break;
            }
            case Q_ET_BACKGROUND_IMAGE: {
                const auto &im = w.data.image;
                quiver_background_image_draw(input, w.pos, p[0], p[1], p[2] - p[0], p[3] - p[1],
                                             im.u_start, im.v_start, im.u_end, im.v_end, timer,
                                             nullptr, ~0u);
                break;
            }
            default:
                break;
        }
    }
    quiver_background_polygon_flush(input);
}

void preview(HInputState *input, QEditorWidget &w, float timer) {
    const float x = w.pos[0], y = w.pos[1];
    const auto &t = w.data.text;
    switch (w.type) {
        case Q_ET_TEXT_LINE_DRAW: {
            const float length = quiver_text_line_length(1, t.spacing, w.name, ~0u);
            quiver_text_line_draw(x - t.size * length * t.center, y, t.size, t.spacing, w.name,
                                  t.color[0], t.color[1], t.color[2], t.color[3], ~0u);
            break;
        }
        case Q_ET_TEXT_LINE_EDIT:
        case Q_ET_TEXT_PASSWORD_EDIT:
        case Q_ET_TEXT_DOUBLE_EDIT:
        case Q_ET_TEXT_INT_EDIT:
        case Q_ET_TEXT_UINT_EDIT:
            quiver_text_line_draw(x, y, t.size, t.spacing, w.name, t.color[0], t.color[1],
                                  t.color[2], t.color[3], ~0u);
            o_primitive_line_3d(x, y, 0, w.pos[2], y, 0, 1, 1, 1, 0.3f);
            break;
        case Q_ET_TEXT_BUTTON:
            quiver_text_button(input, nullptr, x, y, t.center, t.size, t.spacing, w.name,
                               t.color[0], t.color[1], t.color[2], t.color[3], t.color_active[0],
                               t.color_active[1], t.color_active[2], t.color_active[3]);
            break;
        case Q_ET_ICON_BUTTON:
        case Q_ET_ICON_POPUP:
            quiver_widget_icon_button(input, nullptr, w.data.icon.icon, x, y, w.data.icon.scale,
                                      timer, w.data.icon.color);
            break;
        case Q_ET_ICON_TOGGLE:
            quiver_widget_icon_toggle(input, nullptr, nullptr, w.data.icon.icon, x, y,
                                      w.data.icon.scale, timer);
            break;
        case Q_ET_SLIDER_RADIAL: {
            float value = 0.5f;  // also its id
            quiver_widget_slider_radial(input, &value, &value, x, y, w.data.icon.scale, 0.5f, 0, 1,
                                        timer, nullptr);
            break;
        }
        case Q_ET_WHEEL_RADIAL: {
            // The wheel draws nothing without a colour: it shows the widget's.
            float color[3] = {w.data.icon.color[0], w.data.icon.color[1], w.data.icon.color[2]};
            quiver_widget_wheel_radial(input, nullptr, color, x, y, w.data.icon.scale, 0.5f, timer);
            break;
        }
        case Q_ET_SELECT_RADIAL:
            quiver_widget_select_radial(
                input, nullptr, nullptr, const_cast<const char **>(w.data.options.array),
                w.data.options.count, x, y, w.data.options.scale, nullptr, timer);
            break;
        default:  // no preview, or a background drawn before
            break;
    }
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
void label(const QEditorWidget &w) {
    if (w.name[0] == '\0') return;
    quiver_text_line_draw(w.pos[0], w.pos[1], kLabelScale, 0.2f, w.name, 1, 1, 1, 1, ~0u);
}

// The draw pass holds labels back while handles are drawn, so the handles
// (icons) and the labels (text) each come in runs that share their GL state
// instead of switching program, blend and arrays at every widget. A label
// is drawn before the first later handle whose screen box meets its own, so
// every pair that could overlap keeps the order it had; pairs that cannot
// overlap show the same pixels in either order.
struct ScreenBox {
    float x0, y0, x1, y1;
    bool meets(const ScreenBox &o) const {
        return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
    }
};

// Screen units (pointer space, 2 across the window) added around every
// box: more than a pixel at any window width over 1000.
constexpr float kBoxMargin = 0.002f;
// The point handle's mesh reaches 0.48 from its centre in x and y and 0.3
// in z (its near half looks at most a few thousandths larger in the overlay).
constexpr float kHandleReach = 0.5f * 0.025f * kHandleScale;
// A line's length (advances and spacing, the last glyph's right edge
// included) bounds its outlines on the right; glyphs start at their origin
// and reach from 0.33 below the baseline to 1.28 above it.
constexpr float kGlyphRight = 0.1f, kGlyphBelow = 0.4f, kGlyphAbove = 1.35f;
constexpr uint kLabelsHeld = 128;  // bounds the boxes each handle is checked against
constexpr ScreenBox kEverywhere = {-1e30f, -1e30f, 1e30f, 1e30f};

struct HeldLabels {
    uint widget[kLabelsHeld];
    ScreenBox box[kLabelsHeld];
    uint count;
};
HeldLabels held;

bool labels_in_order = [] {
    const char *path = std::getenv("QUIVER_DRAW");
    return path != nullptr && std::strcmp(path, "reference") == 0;
}();

// Where a label can draw: its text's box in the canvas, projected.
ScreenBox label_box(const QEditorWidget &w) {
    const float right = quiver_text_line_length(1, 0.2f, w.name, ~0u) + kGlyphRight;
    const float xs[2] = {0, right}, ys[2] = {-kGlyphBelow, kGlyphAbove};
    ScreenBox box = {1e30f, 1e30f, -1e30f, -1e30f};
    for (float gx : xs)
        for (float gy : ys) {
            const float at[3] = {w.pos[0] + kLabelScale * gx, w.pos[1] + kLabelScale * gy, 0};
            float screen[2];
            // Behind the eye the projection says nothing: the box is everything.
            if (!(o_matrix_screen_position(o_matrix_get(), at, screen) < 0)) return kEverywhere;
            box = {std::min(box.x0, screen[0]), std::min(box.y0, screen[1]),
                   std::max(box.x1, screen[0]), std::max(box.y1, screen[1])};
        }
    return {box.x0 - kBoxMargin, box.y0 - kBoxMargin, box.x1 + kBoxMargin, box.y1 + kBoxMargin};
}

bool box_meets_held(const ScreenBox &box) {
    for (uint i = 0; i < held.count; i++)
        if (held.box[i].meets(box)) return true;
    return false;
}

bool handle_meets_held(const float *at) {
    const float pos[3] = {at[0], at[1], 0};
    float screen[2];
    if (!(o_matrix_screen_position(o_matrix_get(), pos, screen) < 0)) return false;  // not drawn
    const float r = kHandleReach * 1.01f + kBoxMargin;
    return box_meets_held({screen[0] - r, screen[1] - r, screen[0] + r, screen[1] + r});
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
    const float xs[2] = {std::min(w.pos[0], w.pos[2]) - reach,
                         std::max(w.pos[0], w.pos[2]) + reach};
    const float ys[2] = {std::min(w.pos[1], w.pos[3]) - reach,
                         std::max(w.pos[1], w.pos[3]) + reach};
    const float zs[2] = {-reach, reach};
    ScreenBox box = {1e30f, 1e30f, -1e30f, -1e30f};
    for (float x : xs)
        for (float y : ys)
            for (float z : zs) {
                const float at[3] = {x, y, z};
                float screen[2];
                if (!(o_matrix_screen_position(matrix, at, screen) < 0)) return true;
                box = {std::min(box.x0, screen[0]), std::min(box.y0, screen[1]),
                       std::max(box.x1, screen[0]), std::max(box.y1, screen[1])};
            }
    return box_meets_held(
        {box.x0 - kBoxMargin, box.y0 - kBoxMargin, box.x1 + kBoxMargin, box.y1 + kBoxMargin});
}

// Whether the widget's handles (as widget_edit draws them) could cover a
// held label.
bool handles_meet_held(const QEditorWidget &w) {
    if (held.count == 0) return false;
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

void held_labels_draw() {
    for (uint i = 0; i < held.count; i++) label(q_editor_widgets[held.widget[i]]);
    held.count = 0;
}

void label_hold(uint index) {
    const QEditorWidget &w = q_editor_widgets[index];
    if (w.name[0] == '\0') return;
    held.widget[held.count] = index;
    held.box[held.count] = label_box(w);
    held.count++;
}

}  // namespace

void q_editor_canvas_labels_in_order(bool in_order) { labels_in_order = in_order; }

void q_editor_canvas_grid(HInputState *input) {
    glDepthMask(GL_FALSE);
    grid_lines();
    glDepthMask(GL_TRUE);
    const float a[3] = {-1, 1, 0}, b[3] = {1, 1, 0}, c[3] = {1, -1, 0}, d[3] = {-1, -1, 0};
    quiver_element_add_quad(input, q_editor_app.canvas_matrix, a, b, c, d);
}

void q_editor_canvas_previews(HInputState *input) {
    const float timer = q_editor_app.play_value;
    backgrounds(input, timer);
    for (uint i = 0; i < q_editor_widget_count; i++) preview(input, q_editor_widgets[i], timer);
    o_primitive_line_flush();
}

// The handles and labels draw only icons and text: one run of the draw
// queue, so equal neighbours go out as one draw.
void q_editor_canvas_edit(HInputState *input) {
    if (input->mode != HAM_DRAW) {
        for (uint i = 0; i < q_editor_widget_count; i++) widget_edit(input, i);
        return;
    }
    q_draw_run_begin();
    if (labels_in_order) {
        for (uint i = 0; i < q_editor_widget_count; i++) {
            widget_edit(input, i);
            label(q_editor_widgets[i]);
        }
    } else {
        held.count = 0;
        for (uint i = 0; i < q_editor_widget_count; i++) {
            if (held.count == kLabelsHeld || handles_meet_held(q_editor_widgets[i]))
                held_labels_draw();
            widget_edit(input, i);
            label_hold(i);
        }
        held_labels_draw();
    }
    q_draw_run_end();
}
