// The colour wheel: a marker icon in the colour; a press opens a hue and
// saturation disc placed so the pointer starts on the colour's own spot, and
// dragging over it sets hue and saturation at the brightness of the start.
#include "quiver.h"

#include "q_background.h"
#include "q_draw_path.h"
#include "q_radial.h"
#include "q_widget.h"

#include <GL/gl.h>

#include <cmath>

namespace {

constexpr float kPi = 3.141592653f, kTwoPi = 6.283185306f;
constexpr uint kMarker = 73;
constexpr uint kDiscVertices = 192;

QRadialTable *g_table = nullptr;
QWheelDiscObserver g_disc_observer = nullptr;

// Hue and saturation of the disc spot at offset (dx, dy) from the pointer
// to the centre.
void disc_colour(float *color, float dx, float dy, float size, float value) {
    const float s = size > 0 ? std::fmin(1.0f, 2 * std::sqrt(dx * dx + dy * dy) / size) : 1;
    const float h = (std::atan2(dx, dy) + kPi) / kTwoPi;
    ambit_hsv_to_rgb(color, h, s, value);
}

void pointers_run(HInputState *input, QRadialTable &t, void *id, float *color, float size) {
    for (uint i = 0; i < input->pointer_count && i < Q_RADIAL_USER_SLOTS; i++) {
        QPopupSlot &slot = t.slots[i];
        const HPointer &p = input->pointers[i];
        const bool down = p.button_count > 0 && p.button[0];
        if (slot.active && slot.id == id) {
            if (down)
                disc_colour(color, slot.pos_x - p.pointer_x, slot.pos_y - p.pointer_y, size,
                            slot.start);
            else
                slot.active = false;
        } else if (slot.active && !down) {
            slot.active = false;  // a wheel no longer drawn must not keep the pointer
        } else if (!slot.active && q_pointer_pressed(p) &&
                   q_widget_pointer_on(input, i, id, Q_WIDGET_ANY_PART)) {
            float hsv[3];
            ambit_rgb_to_hsv(hsv, color[0], color[1], color[2]);
            const float r = 0.5f * size * hsv[1];
            q_radial_open(slot, id, p.pointer_x - r * std::sin(kTwoPi * hsv[0]),
                          p.pointer_y - r * std::cos(kTwoPi * hsv[0]), hsv[2], false);
        }
    }
}

// A focused user holds Face A and leans the stick towards a hue, as far as
// the saturation; the brightness stays the one the disc was opened at.
void users_run(HInputState *input, QRadialTable &t, void *id, float *color) {
    for (uint u = 0; u < input->user_count && u < Q_RADIAL_USER_SLOTS; u++) {
        if (!q_radial_focused(input, u, id)) continue;
        const bool pressed = q_radial_face_a(t, u);
        QPopupSlot &slot = t.slots[Q_RADIAL_USER_SLOTS + u];
        if (slot.active && slot.id == id) {
            if (!t.face_a[u]) {
                slot.active = false;
            } else if (const HAxis *stick = q_widget_stick(input, u)) {
                const float ax = stick->axis[0], ay = stick->axis[1];
                ambit_hsv_to_rgb(color, (std::atan2(-ax, -ay) + kPi) / kTwoPi,
                                 2 * std::sqrt(ax * ax + ay * ay), slot.start);
            }
        } else if (!slot.active && pressed) {
            float hsv[3];
            ambit_rgb_to_hsv(hsv, color[0], color[1], color[2]);
            const QUserFocus *focus = quiver_element_user_focus_get(u);
            q_radial_open(slot, id, focus->pos[0], focus->pos[1], hsv[2], false);
        }
    }
}

// The prepared disc of 64 slices, added onto what is behind it.
void disc_draw() {
    const OMatrix *m = o_matrix_get();
    if (g_disc_observer != nullptr) g_disc_observer(m->stack[m->depth]);
    OArrayPool *pool = q_background_color_wheel_pool();
    if (!q_widget_gl_ready() || pool == nullptr) return;
    glDisable(GL_DEPTH_TEST);
    q_draw_state_begin(hatch_get_input_state());
    o_blend_func(GL_ONE, GL_ONE);
    o_shader_set(o_shader_vertex_color_primitive);
    o_array_bind(pool);
    o_shader_matrices_update();
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(kDiscVertices));
}

// The marker: icon 73 in the colour, turned in and grown with the timer.
void marker_draw(HInputState *input, float x, float y, float timer, float icon_size,
                 const float *color) {
    o_matrix_push(nullptr);
    o_matrix_translate(nullptr, x, y, 0);
    o_matrix_rotate(nullptr, 360 - 360 * timer, 0, 0, 1);
    o_matrix_scale(nullptr, timer, timer, timer);
    q_widget_icon(input, kMarker, 0, 0, 0, icon_size, 0, color);
    o_matrix_pop(nullptr);
}

// An open disc in the popup view, flying out of the widget's projected
// position as it opens, with the marker on the colour's spot.
void disc_open_draw(HInputState *input, const QPopupSlot &slot, const float *projected,
                    const float *color, float size, float timer, float icon_size) {
    float hsv[3];
    ambit_rgb_to_hsv(hsv, color[0], color[1], color[2]);
    const float time = slot.time, r = 0.5f * size * hsv[1];
    const float spot_x = slot.pos_x + r * std::sin(kTwoPi * hsv[0]);
    const float spot_y = slot.pos_y + r * std::cos(kTwoPi * hsv[0]);
    QWidgetView view;
    q_widget_popup_view_begin(&view);
    o_matrix_push(nullptr);
    o_matrix_translate(nullptr, (1 - time) * projected[0] + time * slot.pos_x,
                       (1 - time) * projected[1] + time * slot.pos_y, 0);
    o_matrix_scale(nullptr, time * size * 0.5f, time * size * 0.5f,
                   size * 0.5f * time * (1 - time));
    disc_draw();
    o_matrix_pop(nullptr);
    marker_draw(input, (1 - time) * projected[0] + time * spot_x,
                (1 - time) * projected[1] + time * spot_y, timer, icon_size, color);
    if (q_widget_gl_ready()) glEnable(GL_DEPTH_TEST);
    q_widget_view_end(&view);
}

bool any_carries(const QRadialTable &t, void *id) {
    for (const QPopupSlot &slot : t.slots)
        if (slot.id == id) return true;
    return false;
}

}  // namespace

void q_wheel_radial_reset(void) {
    if (g_table != nullptr) *g_table = QRadialTable{};
}

void q_wheel_radial_disc_observer_set(QWheelDiscObserver observer) { g_disc_observer = observer; }

extern "C" boolean quiver_widget_wheel_radial(HInputState *input, void *id, float *color,
                                              float pos_x, float pos_y, float scale, float size,
                                              float timer) {
    if (color == nullptr) return FALSE;
    if (input->mode != HAM_DRAW && input->mode != HAM_EVENT && input->mode != HAM_MAIN)
        return FALSE;
    QRadialTable &t = q_radial_table(g_table);
    const float icon_size = q_radial_ease3(timer) * scale;
    const float at[3] = {pos_x, pos_y, 0};

    if (input->mode == HAM_DRAW) quiver_element_add_point(input, id, 0, at);
    if (input->mode == HAM_EVENT) {
        pointers_run(input, t, id, color, size);
        users_run(input, t, id, color);
    }
    q_radial_slots_time(t, input);

    if (input->mode == HAM_DRAW) {
        float projected[3];
        quiver_element_project(at, projected);
        bool open = false;
        for (const QPopupSlot &slot : t.slots) {
            if (slot.id != id || slot.time <= Q_RADIAL_SHOWN) continue;
            disc_open_draw(input, slot, projected, color, size, timer, icon_size);
            open = true;
        }
        if (!open) marker_draw(input, pos_x, pos_y, timer, icon_size, color);
    }
    return any_carries(t, id) ? TRUE : FALSE;
}
