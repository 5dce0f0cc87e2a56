// The canvas's previews: the backgrounds, then every widget as the toolkit
// draws it, in one draw run. What a preview draws as text is held and goes
// out with the other held texts where no later preview's drawing meets it,
// so text lines of one colour are one draw; the rest of each preview goes
// out in call order, so the icons come in runs. A preview whose drawing is
// not known (a radial widget with something open or fading) is drawn
// outside the run, after everything called before it.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor_app.h"
#include "editor_held_text.h"
#include "editor_model.h"
#include "icon_meshes.h"
#include "q_draw_queue.h"
#include "q_radial.h"

namespace {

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

QEditorHeldText held;
HInputState *g_input = nullptr;  // the pass's, for the held text buttons

bool draws_text(uint type) {
    return type == Q_ET_TEXT_LINE_DRAW || type == Q_ET_TEXT_BUTTON ||
           q_editor_type_is_text_edit(type);
}

// Where the preview's text starts, as its widget places it.
float text_x(const QEditorWidget &w) {
    const auto &t = w.data.text;
    if (w.type == Q_ET_TEXT_LINE_DRAW)
        return w.pos[0] - t.size * quiver_text_line_length(1, t.spacing, w.name, ~0u) * t.center;
    if (w.type == Q_ET_TEXT_BUTTON && t.center >= 0.001f)
        return w.pos[0] - quiver_text_line_length(t.size, t.spacing, w.name, ~0u) * t.center;
    return w.pos[0];
}

// What the preview draws as text.
void preview_text(uint index) {
    const QEditorWidget &w = q_editor_widgets[index];
    const auto &t = w.data.text;
    if (w.type == Q_ET_TEXT_BUTTON)
        quiver_text_button(g_input, nullptr, w.pos[0], w.pos[1], t.center, t.size, t.spacing,
                           w.name, t.color[0], t.color[1], t.color[2], t.color[3],
                           t.color_active[0], t.color_active[1], t.color_active[2],
                           t.color_active[3]);
    else
        quiver_text_line_draw(text_x(w), w.pos[1], t.size, t.spacing, w.name, t.color[0],
                              t.color[1], t.color[2], t.color[3], ~0u);
}

// Everything else the preview draws.
void preview_rest(HInputState *input, QEditorWidget &w, float timer) {
    const float x = w.pos[0], y = w.pos[1];
    if (q_editor_type_is_text_edit(w.type)) {
        o_primitive_line_3d(x, y, 0, w.pos[2], y, 0, 1, 1, 1, 0.3f);
        return;
    }
    switch (w.type) {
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
        default:  // no preview, text only, or a background drawn before
            break;
    }
}

// How far an icon's meshes (every level) reach from its origin, in units
// of its scale; the largest of all icons at QUIVER_ICON_COUNT.
float icon_reach(uint icon) {
    static float reach[QUIVER_ICON_COUNT + 1];
    static bool known = false;
    if (!known) {
        for (uint i = 0; i < QUIVER_ICON_COUNT; i++) {
            float most = 0;
            for (uint level = 0; level <= QUIVER_ICON_LEVELS; level++) {
                const bool full = level == QUIVER_ICON_LEVELS;
                const float *v =
                    full ? quiver_icon_vertex_arrays[i] : quiver_icon_level_vertex_arrays[level][i];
                const uint count =
                    full ? quiver_icon_vertex_counts[i] : quiver_icon_level_vertex_counts[level][i];
                for (uint k = 0; k < count; k++, v += 7)
                    most = std::max(most, v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            }
            reach[i] = std::sqrt(most) * 1.001f;
            reach[QUIVER_ICON_COUNT] = std::max(reach[QUIVER_ICON_COUNT], reach[i]);
        }
        known = true;
    }
    return reach[std::min(icon, uint(QUIVER_ICON_COUNT))];
}

// Whether a radial family's widgets draw only their icons: no slot open
// or fading, and none that was never opened (a null id would take it for
// its own).
bool radial_quiet(QRadialFamily family) {
    bool quiet = true;
    q_radial_slots(family).each([&quiet](const QSlot &slot) {
        if (slot.active || slot.time != 0 || slot.id == nullptr) quiet = false;
    });
    return quiet;
}

enum class Drawing { kNothing, kBox, kUnknown };

// Where preview_rest draws now (the fields' lines wait for the line flush).
// Icons stand at the widget's point and are turned about z; an icon
// widget's appearing form stretches y by 2 - timer, the radial widgets
// scale by the timer and their grown size, the slider's needle by up to
// 1.5 more.
Drawing drawing(const QEditorWidget &w, float timer, QEditorScreenBox *box) {
    if (q_editor_type_is_text_edit(w.type)) return Drawing::kNothing;
    const bool shown = timer >= 0 && timer <= 1;
    const float grown = std::fabs(timer * q_radial_ease3(timer));
    float reach = 0;
    switch (w.type) {
        case Q_ET_ICON_BUTTON:
        case Q_ET_ICON_POPUP:
        case Q_ET_ICON_TOGGLE:
            if (!shown || w.data.icon.icon >= QUIVER_ICON_COUNT) return Drawing::kUnknown;
            reach = icon_reach(w.data.icon.icon) * std::fabs(w.data.icon.scale) * (2 - timer);
            break;
        case Q_ET_SLIDER_RADIAL:
            if (!shown || !radial_quiet(Q_RADIAL_SLIDER)) return Drawing::kUnknown;
            reach = icon_reach(QUIVER_ICON_COUNT) * std::fabs(w.data.icon.scale) * grown * 1.5f;
            break;
        case Q_ET_WHEEL_RADIAL:
            if (!shown || !radial_quiet(Q_RADIAL_WHEEL)) return Drawing::kUnknown;
            reach = icon_reach(QUIVER_ICON_COUNT) * std::fabs(w.data.icon.scale) * grown;
            break;
        case Q_ET_SELECT_RADIAL:
            if (!shown || !radial_quiet(Q_RADIAL_SELECT)) return Drawing::kUnknown;
            reach = icon_reach(QUIVER_ICON_COUNT) * std::fabs(w.data.options.scale) * grown;
            break;
        default:
            return Drawing::kNothing;
    }
    const float lo[3] = {w.pos[0] - reach, w.pos[1] - reach, -reach};
    const float hi[3] = {w.pos[0] + reach, w.pos[1] + reach, reach};
    *box = q_editor_screen_box(lo, hi);
    return Drawing::kBox;
}

}  // namespace

void q_editor_canvas_previews(HInputState *input) {
    const float timer = q_editor_app.play_value;
    backgrounds(input, timer);
    g_input = input;
    q_draw_run_begin();
    held.begin(preview_text);
    for (uint i = 0; i < q_editor_widget_count; i++) {
        QEditorWidget &w = q_editor_widgets[i];
        if (draws_text(w.type)) {
            const auto &t = w.data.text;
            held.hold(i, q_editor_text_box(text_x(w), w.pos[1], t.size, t.spacing, w.name));
        }
        QEditorScreenBox box;
        switch (drawing(w, timer, &box)) {
            case Drawing::kBox:
                held.before(box);
                preview_rest(input, w, timer);
                break;
            case Drawing::kUnknown:
                held.end();
                q_draw_run_end();
                preview_rest(input, w, timer);
                q_draw_run_begin();
                held.begin(preview_text);
                break;
            case Drawing::kNothing:
                preview_rest(input, w, timer);
                break;
        }
    }
    held.end();
    q_draw_run_end();
    // The fields' lines blend as their alpha says, whatever was drawn last.
    o_blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    o_primitive_line_flush();
}
