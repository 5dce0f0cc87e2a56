// The colour wheel: a marker icon in the colour; a press opens a hue and
// saturation disc placed so the pointer starts on the colour's own spot, and
// dragging over it sets hue and saturation at the brightness of the start.
#include "quiver.h"

#include "q_background.h"
#include "q_draw_path.h"
#include "q_draw_queue.h"
#include "q_radial.h"
#include "q_widget.h"

#include <GL/gl.h>

#include <cmath>

namespace {

constexpr float kPi = 3.141592653f, kTwoPi = 6.283185306f;
constexpr uint kMarker = 73;
constexpr uint kDiscVertices = 192;

QWheelDiscObserver g_disc_observer = nullptr;

// Hue and saturation of the disc spot at offset (dx, dy) from the pointer
// to the centre.
void disc_colour(float *color, float dx, float dy, float size, float value) {
    const float s = size > 0 ? std::fmin(1.0f, 2 * std::sqrt(dx * dx + dy * dy) / size) : 1;
    const float h = (std::atan2(dx, dy) + kPi) / kTwoPi;
    ambit_hsv_to_rgb(color, h, s, value);
}

void pointers_run(HInputState *input, QRadialTable &t, void *id, float *color, float size) {
    for (uint i = 0; i < input->pointer_count && i < Q_USER_SLOTS; i++) {
        QSlot &slot = t.pointer_slot(i);
        const HPointer &p = input->pointers[i];
        const bool down = p.button_count > 0 && p.button[0];
        if (QSlotCycle::follows(slot, id)) {
            if (down)
                disc_colour(color, slot.pos_x - p.pointer_x, slot.pos_y - p.pointer_y, size,
                            slot.start);
            else
                QSlotCycle::close(slot);
        } else if (slot.active && !down) {
            QSlotCycle::close(slot);  // a wheel no longer drawn must not keep the pointer
        } else if (!slot.active && q_pointer_pressed(p) &&
                   q_widget_pointer_on(input, i, id, Q_WIDGET_ANY_PART)) {
            float hsv[3];
            ambit_rgb_to_hsv(hsv, color[0], color[1], color[2]);
            const float r = 0.5f * size * hsv[1];
            t.open(slot, id, p.pointer_x - r * std::sin(kTwoPi * hsv[0]),
                   p.pointer_y - r * std::cos(kTwoPi * hsv[0]));
            slot.start = hsv[2];
        }
    }
}

// A focused user holds Face A and leans the stick towards a hue, as far as
// the saturation, at full brightness (a stick has no way to point at a grey).
void users_run(HInputState *input, QRadialTable &t, void *id, float *color) {
    for (uint u = 0; u < input->user_count && u < Q_USER_SLOTS; u++) {
        QSlot &slot = t.user_slot(u);
        const QUserStep step = t.user_step(input, u, id, false);
        if (step == Q_USER_OPENED) {
            float hsv[3];
            ambit_rgb_to_hsv(hsv, color[0], color[1], color[2]);
            slot.start = hsv[2];
        } else if (step == Q_USER_HELD) {
            if (const HAxis *stick = q_user_stick(input, u)) {
                const float ax = stick->axis[0], ay = stick->axis[1];
                ambit_hsv_to_rgb(color, (std::atan2(-ax, -ay) + kPi) / kTwoPi,
                                 2 * std::sqrt(ax * ax + ay * ay), 1.0f);
            }
        }
    }
}

// The prepared disc of 64 slices, added onto what is behind it.
void disc_draw() {
    const OMatrix *m = o_matrix_get();
    if (g_disc_observer != nullptr) g_disc_observer(m->stack[m->depth]);
    OArrayPool *pool = q_background_color_wheel_pool();
    if (!q_widget_gl_ready() || pool == nullptr) return;
    q_draw_queue_flush();  // a run's queued draws go first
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
void disc_open_draw(HInputState *input, const QSlot &slot, const float *projected,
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

}  // namespace

void q_wheel_radial_disc_observer_set(QWheelDiscObserver observer) { g_disc_observer = observer; }

extern "C" boolean quiver_widget_wheel_radial(HInputState *input, void *id, float *color,
                                              float pos_x, float pos_y, float scale, float size,
                                              float timer) {
    if (color == nullptr) return FALSE;
    QRadialTable *table = q_radial_begin(Q_RADIAL_WHEEL, input, id);
    if (table == nullptr) return FALSE;
    QRadialTable &t = *table;
    const float icon_size = q_radial_ease3(timer) * scale;
    const float at[3] = {pos_x, pos_y, 0};

    if (input->mode == HAM_DRAW) quiver_element_add_point(input, id, 0, at);
    if (input->mode == HAM_EVENT) {
        pointers_run(input, t, id, color, size);
        users_run(input, t, id, color);
    }

    if (input->mode == HAM_DRAW) {
        float projected[3];
        quiver_element_project(at, projected);
        bool open = false;
        t.each([&](const QSlot &slot) {
            if (slot.id != id || slot.time <= Q_RADIAL_SHOWN) return;
            disc_open_draw(input, slot, projected, color, size, timer, icon_size);
            open = true;
        });
        if (!open) marker_draw(input, pos_x, pos_y, timer, icon_size, color);
    }
    return t.any_holds(id) ? TRUE : FALSE;
}
