// The radial text popup: items laid around a centre on the ring background,
// the one the pointer (or user 0's stick) points at reported in the event
// pass. Its only state is the caller's opening time.
#include "quiver.h"

#include "q_popup_text.h"
#include "q_widget.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

constexpr float kSize = 0.007f, kSpacing = 0.2f;
constexpr float kDeadZone = 0.01f;  // squared: within 0.1 of the centre points at nothing
constexpr float kClosed = 0.0001f;

float ease(float a) {
    a = std::clamp(a, 0.0f, 1.0f);
    return a + 2 * a * (1 - a);
}

QPopupRule rule_of(uint i, uint count) {
    const uint half = count / 2;
    const bool specials = count <= 8;
    if (specials && i == 0) return Q_POPUP_TOP;
    if (i < half) return Q_POPUP_RIGHT;
    if (specials && count % 2 == 0 && i == half) return Q_POPUP_BOTTOM;
    return Q_POPUP_LEFT;
}

// The item the pointers of user 0 point at, else the one user 0's stick
// points at when it leans further than any pointer is away.
uint item_pointed(const HInputState *input, float x, float y, uint count) {
    float best = 100000;
    uint item = uint(-1);
    for (uint i = 0; i < input->pointer_count; i++) {
        const HPointer &pointer = input->pointers[i];
        if (pointer.user_id != 0) continue;
        const float dx = pointer.pointer_x - x, dy = pointer.pointer_y - y;
        const float d = dx * dx + dy * dy;
        if (d > kDeadZone && d < best) {
            best = d;
            item = q_widget_radial_item(dx, dy, count);
        }
    }
    if (const HAxis *stick = q_user_stick(input, 0)) {
        const float ax = stick->axis[0], ay = stick->axis[1], d = ax * ax + ay * ay;
        if (d > kDeadZone && d < best) item = q_widget_radial_item(ax, ay, count);
    }
    return item;
}

void items_draw(const char **texts, uint count, float t, float e, uint highlighted,
                const float *colour, const float *active) {
    for (uint i = 0; i < count; i++) {
        const bool lit = i == highlighted;
        const float length = quiver_text_line_length(1, kSpacing, texts[i], uint(-1));
        const QPopupItemPlace at = q_popup_item_place(i, count, t, e, lit, length);
        const float *c = lit ? active : colour;
        o_matrix_push(nullptr);
        o_matrix_scale(nullptr, at.scale_x, at.scale_y, 1);
        if (at.angle != 0) o_matrix_rotate(nullptr, at.angle, 0, 0, 1);
        quiver_text_line_draw(at.x, at.y, at.size, kSpacing, texts[i], c[0], c[1], c[2], c[3],
                              uint(-1));
        o_matrix_pop(nullptr);
    }
}

}  // namespace

QPopupItemPlace q_popup_item_place(uint i, uint count, float t, float e, bool highlighted,
                                   float length) {
    const float n = float(count), index = float(i);
    const float big = (3 - 2 * e) * 0.0105f;  // the highlighted item's size
    QPopupItemPlace at = {rule_of(i, count), 1, 1, 0, 0, 0, highlighted ? big : kSize};
    switch (at.rule) {
        case Q_POPUP_TOP:
            at.y = 0.143f;
            at.x = highlighted ? -length * 0.00525f * (3 - 2 * e) : -length * 0.0035f;
            if (!highlighted) at.scale_x = at.scale_y = ease((n + 10) * t * 0.1f);
            break;
        case Q_POPUP_BOTTOM:
            at.y = -0.15f;
            at.x = highlighted ? -length * 0.00525f * (3 - 2 * e) : -length * 0.0035f;
            if (!highlighted) {
                at.scale_x = at.scale_y = ease(((n + 10) * t - index) * 0.1f);
                at.angle = 180 + index * 360 * e / n;
            }
            break;
        case Q_POPUP_RIGHT:
        case Q_POPUP_LEFT: {
            const bool right = at.rule == Q_POPUP_RIGHT;
            const float base = right ? 90.0f : -90.0f;
            at.angle = base - index * 360 * (highlighted ? 1 : e) / n;
            if (!highlighted) at.scale_x = at.scale_y = 2 - t;
            at.x = right ? 0.1f : -0.1f - length * at.size;
            break;
        }
    }
    return at;
}

extern "C" uint quiver_popup_text(HInputState *input, float pos_x, float pos_y, const char **texts,
                                  uint count, float *time, boolean active, float red, float green,
                                  float blue, float red_active, float green_active,
                                  float blue_active) {
    const uint none = uint(-1);
    if (time == nullptr) return none;

    // Opening time: at once to 0.2 when opened, then 2 per second either way.
    if (input->mode == HAM_EVENT) {
        const float step = 2 * float(input->delta_time);
        *time = active ? std::max(*time, 0.2f) + step : *time - step;
        *time = std::clamp(*time, 0.0f, 1.0f);
    }
    if (*time < kClosed || texts == nullptr || count == 0) return none;

    uint item = item_pointed(input, pos_x, pos_y, count);
    if (input->mode != HAM_DRAW) return input->mode == HAM_EVENT ? item : none;

    // The highlight follows the mouse once it leaves the centre.
    if (input->pointer_count > 0) {
        const float dx = input->pointers[0].pointer_x - pos_x;
        const float dy = input->pointers[0].pointer_y - pos_y;
        if (dx * dx + dy * dy > kDeadZone) item = q_widget_radial_item(dx, dy, count);
    }
    const float t = *time, e = active ? 1.0f : t;
    const float colour[4] = {red, green, blue, t};
    const float lit[4] = {red_active, green_active, blue_active, e};

    QWidgetView view;
    q_widget_popup_view_begin(&view);
    // The ring bends towards the mouse relative to the centre it is given, so
    // it gets the centre rather than a view moved there.
    quiver_background_ring_draw(input, count, pos_x, pos_y, t, item);
    o_matrix_translate(nullptr, pos_x, pos_y, 0);
    const bool gl = q_widget_gl_ready();
    if (gl) glDisable(GL_DEPTH_TEST);
    items_draw(texts, count, t, e, item, colour, lit);
    if (gl) glEnable(GL_DEPTH_TEST);
    q_widget_view_end(&view);
    return none;
}
