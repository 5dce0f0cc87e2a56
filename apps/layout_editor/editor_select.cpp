// Selecting with the left button on the canvas, and showing the selection. A
// plain drag on the canvas moves it and a handle drag moves points; what is
// left is the click (press and release in place), which selects the widget
// under it, and the Shift+drag from empty canvas, which draws a rubber band.
#include <cmath>

#include "editor_app.h"
#include "editor_model.h"
#include "editor_selection.h"

namespace {

constexpr float kClickTravel = 0.01f;  // pointer units a click may wander

// The record an element id lies in (handles and background previews use
// addresses inside their record), -1 when none.
uint record_of(const void *id) {
    const char *at = static_cast<const char *>(id);
    const char *first = reinterpret_cast<const char *>(q_editor_widgets);
    if (at == nullptr || first == nullptr || at < first ||
        at >= first + sizeof(QEditorWidget) * q_editor_widget_count)
        return ~0u;
    return uint(size_t(at - first) / sizeof(QEditorWidget));
}

void rectangle(const float *min, const float *max, float r, float g, float b, float a) {
    o_primitive_line_3d(min[0], min[1], 0, max[0], min[1], 0, r, g, b, a);
    o_primitive_line_3d(max[0], min[1], 0, max[0], max[1], 0, r, g, b, a);
    o_primitive_line_3d(max[0], max[1], 0, min[0], max[1], 0, r, g, b, a);
    o_primitive_line_3d(min[0], max[1], 0, min[0], min[1], 0, r, g, b, a);
}

uint pressed_record = ~0u;  // a handle or background preview under the press

}  // namespace

void q_editor_canvas_point(float x, float y, float *out) {
    q_editor_view_set();
    OMatrix *matrix = o_matrix_get();
    o_matrix_push(matrix);
    o_matrix_matrix_mult(matrix, q_editor_app.canvas_matrix);
    float eye[3], direction[3];
    o_matrix_pointer_ray(matrix, x, y, eye, direction);
    o_matrix_pop(matrix);
    out[0] = x;
    out[1] = y;
    if (direction[2] == 0) return;
    const float t = -eye[2] / direction[2];
    out[0] = eye[0] + direction[0] * t;
    out[1] = eye[1] + direction[1] * t;
}

boolean q_editor_canvas_select(HInputState *input) {
    QEditorApp &app = q_editor_app;
    if (input->mode != HAM_EVENT || input->pointer_count == 0) return app.band;
    const HPointer &mouse = input->pointers[0];
    if (mouse.button[0] && !mouse.last_button[0]) {
        void *id = quiver_element_pointer_id(input, 0, nullptr);
        pressed_record = record_of(id);
        app.pressed_on_canvas = id == app.canvas_matrix || pressed_record != ~0u;
        app.press_moved = FALSE;
        app.press_at[0] = mouse.pointer_x;
        app.press_at[1] = mouse.pointer_y;
        app.band = id == app.canvas_matrix && app.shift_held;
        q_editor_canvas_point(mouse.pointer_x, mouse.pointer_y, app.band_from);
        app.band_to[0] = app.band_from[0];
        app.band_to[1] = app.band_from[1];
    }
    if (!app.pressed_on_canvas) return FALSE;
    if (std::hypot(mouse.pointer_x - app.press_at[0], mouse.pointer_y - app.press_at[1]) >
        kClickTravel)
        app.press_moved = TRUE;
    if (app.band) q_editor_canvas_point(mouse.pointer_x, mouse.pointer_y, app.band_to);
    if (mouse.button[0] || !mouse.last_button[0]) return app.band;

    // Released.
    app.pressed_on_canvas = FALSE;
    const bool band = app.band;
    app.band = FALSE;
    if (band && app.press_moved) {
        q_editor_selection_rectangle(app.band_from[0], app.band_from[1], app.band_to[0],
                                     app.band_to[1], false);
        return TRUE;
    }
    if (app.press_moved) return band;
    uint hit = pressed_record;
    if (hit == ~0u) hit = q_editor_widget_at(app.band_from[0], app.band_from[1]);
    if (app.shift_held) {
        if (hit != ~0u) q_editor_selection_toggle(hit);
    } else {
        q_editor_selection_only(hit);
    }
    return band;
}

void q_editor_canvas_outline(HInputState *input) {
    (void)input;
    const QEditorApp &app = q_editor_app;
    uint count = 0;
    const uint *chosen = q_editor_selection(&count);
    for (uint k = 0; k < count; k++) {
        float min[2], max[2];
        q_editor_widget_bounds(&q_editor_widgets[chosen[k]], min, max);
        rectangle(min, max, 1, 0.75f, 0.1f, 1);
        // A second line just outside: visible on any background.
        const float out = 0.003f;
        const float min2[2] = {min[0] - out, min[1] - out}, max2[2] = {max[0] + out, max[1] + out};
        rectangle(min2, max2, 0, 0, 0, 0.6f);
    }
    if (app.band) {
        const float min[2] = {std::fmin(app.band_from[0], app.band_to[0]),
                              std::fmin(app.band_from[1], app.band_to[1])};
        const float max[2] = {std::fmax(app.band_from[0], app.band_to[0]),
                              std::fmax(app.band_from[1], app.band_to[1])};
        rectangle(min, max, 0.4f, 0.7f, 1, 0.9f);
    }
    o_primitive_line_flush();
}
