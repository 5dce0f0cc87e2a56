// The radial slider: an icon showing the value's fill level; a press opens a
// ring around the press point whose angle sets the value, snapping to three
// rings of marks, and a number entry on the same id. A press released
// without moving keeps the ring open for typing; a drag closes it on release.
#include "quiver.h"

#include "q_radial.h"
#include "q_text_edit.h"
#include "q_widget.h"

#include <cmath>

namespace {

constexpr float kTwoPi = 6.283185306f;
constexpr float kDeadZone = 0.2f;    // of the ring's size: the value stays at its start
constexpr float kStill = 0.000025f;  // squared: a move of more than 0.005 is a drag
constexpr float kEntryShown = 0.0001f;
constexpr float kKnobSize = 0.1f;
constexpr uint kFillIcons[9] = {64, 63, 65, 61, 60, 59, 58, 57, 57};
constexpr uint kKnob = 68, kNeedle = 2, kMarkRound = 13, kMarkLong = 12;

// The three rings of marks, tested in this order; the first capture wins.
struct MarkRing {
    uint marks;
    float radius, capture;
    int first;  // snap index of mark 0
};
constexpr MarkRing kRings[3] = {{10, 0.3f, 0.08f, 0}, {12, 0.4f, 0.1f, 10}, {16, 0.5f, 0.08f, 22}};

// The value follows an offset from the centre (scene units), except inside
// the dead zone around the press point, where it is back at its start.
void value_follow(const QSlot &slot, float dx, float dy, float size, float *value) {
    if (size <= 0) return;
    const float dead = kDeadZone * size;
    if (dx * dx + dy * dy < dead * dead) {
        *value = slot.start;
        return;
    }
    *value = q_slider_radial_pick(dx / size, dy / size, *value).value;
}

void pointers_run(HInputState *input, QRadialTable &t, void *id, float *value, float size) {
    for (uint i = 0; i < Q_USER_SLOTS; i++) {
        QSlot &slot = t.pointer_slot(i);
        const HPointer *p = t.slot_pointer(input, slot);
        const bool down = p != nullptr && p->button_count > 0 && p->button[0];
        // Any slider's slot: a pointer that let go closes it unless it is
        // still (then the number entry keeps it open).
        if (!down && !slot.still) QSlotCycle::close(slot);
        if (p == nullptr) continue;
        if (QSlotCycle::follows(slot, id)) {
            if (!down) continue;
            value_follow(slot, p->pointer_x - slot.pos_x, p->pointer_y - slot.pos_y, size, value);
            const float mx = p->pointer_x - p->click_pointer_x[0];
            const float my = p->pointer_y - p->click_pointer_y[0];
            if (mx * mx + my * my > kStill) {
                // A drag: the ring follows the pointer and the number entry
                // the press started ends, private text and all.
                slot.still = false;
                q_text_edit_end(p->user_id);
            }
        } else if (!slot.active && q_pointer_pressed(*p) &&
                   q_widget_pointer_on(input, i, id, Q_WIDGET_ANY_PART)) {
            t.open(slot, id, p->pointer_x, p->pointer_y);
            slot.start = *value;
            slot.still = true;
        }
    }
}

// A focused user opens the ring with Face A and leans the stick; letting go
// closes it. A user has no number entry, so the ring is never still for one.
void users_run(HInputState *input, QRadialTable &t, void *id, float *value, float size) {
    for (uint u = 0; u < input->user_count && u < Q_USER_SLOTS; u++) {
        QSlot &slot = t.user_slot(u);
        const QUserStep step = t.user_step(input, u, id, false);
        if (step == Q_USER_OPENED) {
            slot.start = *value;
        } else if (step == Q_USER_HELD) {
            const HAxis *stick = q_user_stick(input, u);
            if (stick == nullptr)
                *value = slot.start;
            else
                value_follow(slot, stick->axis[0] * size, stick->axis[1] * size, size, value);
        }
    }
}

// The number entry: the float edit on the slider's own id and value while a
// ring of it is open or fading; a still ring closes when the edit ends.
void entry_run(HInputState *input, QRadialTable &t, void *id, float *value, float pos_x,
               float pos_y, float size, float icon_size, const float *color) {
    const QSlot *shown = t.showing(id);
    if (shown == nullptr || (!t.any_active(id) && shown->time < kEntryShown)) return;
    const float time = shown->time;
    const float c[4] = {color != nullptr ? color[0] : 1, color != nullptr ? color[1] : 1,
                        color != nullptr ? color[2] : 1, time};
    if (input->mode == HAM_DRAW) {
        o_matrix_push(nullptr);
        o_matrix_translate(nullptr, 0, 0, time * icon_size * 0.35f);
    }
    const boolean editing =
        quiver_text_float_edit(input, id, value, pos_x, pos_y, 2.0f, size * 0.056f, nullptr,
                               nullptr, c[0], c[1], c[2], c[3], c[0], c[1], c[2], c[3]);
    if (input->mode == HAM_DRAW) o_matrix_pop(nullptr);
    if (editing) return;
    t.each([id](QSlot &slot) {
        if (QSlotCycle::follows(slot, id) && slot.still) QSlotCycle::close(slot);
    });
}

// Where the slot's pointer (or user's stick) points, in scene units from
// the ring's centre; FALSE when it has none.
bool slot_offset(const HInputState *input, const QRadialTable &t, const QSlot &slot, float size,
                 float *dx, float *dy) {
    const uint index = uint(&slot - t.slots);
    if (index < Q_USER_SLOTS) {
        const HPointer *p = t.slot_pointer(input, slot);
        if (p == nullptr) return false;
        *dx = p->pointer_x - slot.pos_x;
        *dy = p->pointer_y - slot.pos_y;
        return true;
    }
    const HAxis *stick = q_user_stick(input, index - Q_USER_SLOTS);
    if (stick == nullptr) return false;
    *dx = stick->axis[0] * size;
    *dy = stick->axis[1] * size;
    return true;
}

// One ring of marks, tilted about axis while the ring opens; mark k turned
// by turn - k steps clockwise from the top, the snapped one larger and lit.
void ring_draw(HInputState *input, const MarkRing &ring, uint icon, float radius, float tilt,
               float ax, float ay, float turn, float icon_size, float fade, int snap) {
    o_matrix_push(nullptr);
    o_matrix_rotate(nullptr, tilt, ax, ay, 0);
    for (uint k = 0; k < ring.marks; k++) {
        const bool lit = snap == ring.first + int(k);
        o_matrix_push(nullptr);
        o_matrix_rotate(nullptr, turn - 360.0f * float(k) / float(ring.marks), 0, 0, 1);
        q_widget_icon(input, icon, 0, radius, 0, lit ? 1.5f * icon_size : icon_size, fade,
                      lit ? Q_WIDGET_TINT : nullptr);
        o_matrix_pop(nullptr);
    }
    o_matrix_pop(nullptr);
}

// An open ring in the popup view: the knob where the value points, and the
// three rings of marks, which tilt up into the view plane as it opens.
void ring_open_draw(HInputState *input, const QRadialTable &t, const QSlot &slot, float value,
                    float size, float icon_size, const float *color) {
    const float time = slot.time, fade = time;
    float dx, dy;
    QSliderPick at = {
        value, -1, {std::sin(kTwoPi * value) * kDeadZone, std::cos(kTwoPi * value) * kDeadZone}};
    if (slot_offset(input, t, slot, size, &dx, &dy) &&
        dx * dx + dy * dy >= kDeadZone * size * kDeadZone * size)
        at = q_slider_radial_pick(dx / size, dy / size, value);

    QWidgetView view;
    q_widget_popup_view_begin(&view);
    o_matrix_translate(nullptr, slot.pos_x, slot.pos_y, 0);
    o_matrix_scale(nullptr, size, size, size);
    o_matrix_push(nullptr);
    o_matrix_translate(nullptr, at.marker[0], at.marker[1], 0);
    o_matrix_rotate(nullptr, -360 * value, 0, 0, 1);
    q_widget_icon(input, kKnob, 0, 0, 0, kKnobSize, fade, color);
    o_matrix_pop(nullptr);

    const float tilt = (1 - time) * 72;
    const float r1 = std::fmin((time - 0.2f) / 0.3f * 0.3f, 0.3f);
    const float r3 = std::fmin((time - 0.6f) / 0.4f * 0.5f, 0.5f);
    if (r1 > 0)
        ring_draw(input, kRings[0], kMarkRound, r1, tilt, 1, 0, 0, icon_size, fade, at.snap);
    ring_draw(input, kRings[1], kMarkLong, time * 0.4f, tilt, 1, 1, (1 - time) * 90, icon_size,
              fade, at.snap);
    if (r3 > 0)
        ring_draw(input, kRings[2], kMarkRound, r3, tilt, 0, 1, 0, icon_size, fade, at.snap);
    q_widget_view_end(&view);
}

// The widget's icon: the fill level of the value, and a needle turned to it
// that narrows as the next level nears.
void icon_draw(HInputState *input, float value, float pos_x, float pos_y, float timer,
               float icon_size, float fade, const float *color) {
    const float w = timer * value * 8.01f;
    int n = int(w);
    n = n < 0 ? 0 : n > 8 ? 8 : n;
    const float f = w - float(n), length = 1 + 0.5f * f;
    o_matrix_push(nullptr);
    o_matrix_translate(nullptr, pos_x, pos_y, 0);
    o_matrix_scale(nullptr, timer, timer, timer);
    q_widget_icon(input, kFillIcons[n], 0, 0, 0, icon_size, fade, color);
    o_matrix_rotate(nullptr, 360 - 360 * timer * value, 0, 0, 1);
    o_matrix_scale(nullptr, length * (1 - f), length, 1);
    o_matrix_rotate(nullptr, -45, 0, 0, 1);
    if (value < Q_WIDGET_SHOWN) q_widget_icon(input, kNeedle, 0, 0, 0, icon_size, fade, color);
    o_matrix_pop(nullptr);
}

}  // namespace

QSliderPick q_slider_radial_pick(float dx, float dy, float value) {
    float a = std::atan2(-dx, -dy) / kTwoPi + 0.5f;
    if (a > 0.75f && value < 0.15f) a = 0;
    if (a < 0.15f && value > 0.75f) a = 1;
    for (const MarkRing &ring : kRings)
        for (uint k = 0; k < ring.marks; k++) {
            const float theta = kTwoPi * float(k) / float(ring.marks);
            const float mx = std::sin(theta) * ring.radius, my = std::cos(theta) * ring.radius;
            const float ex = dx - mx, ey = dy - my;
            if (ex * ex + ey * ey >= ring.capture * ring.capture) continue;
            // The top mark is both ends: reached from a full value it is 1,
            // so a snap does not jump across the top either.
            float snapped = float(k) / float(ring.marks);
            if (k == 0 && value > 0.75f) snapped = 1;
            return {snapped, ring.first + int(k), {mx, my}};
        }
    return {a, -1, {dx, dy}};
}

extern "C" boolean quiver_widget_slider_radial(HInputState *input, void *id, float *value,
                                               float pos_x, float pos_y, float scale, float size,
                                               float unused_a, float unused_b, float timer,
                                               float *color) {
    (void)unused_a, (void)unused_b;
    if (value == nullptr) return FALSE;
    QRadialTable *table = q_radial_begin(Q_RADIAL_SLIDER, input, id);
    if (table == nullptr) return FALSE;
    QRadialTable &t = *table;
    const float icon_size = q_radial_ease3(timer) * scale;

    if (input->mode == HAM_DRAW) {
        const float at[3] = {pos_x, pos_y, 0};
        quiver_element_add_point(input, id, 0, at);
    }
    if (input->mode == HAM_EVENT) {
        pointers_run(input, t, id, value, size);
        users_run(input, t, id, value, size);
    }
    entry_run(input, t, id, value, pos_x, pos_y, size, icon_size, color);

    if (input->mode == HAM_DRAW) {
        float shown_size = icon_size, fade = 0;
        t.each([&](const QSlot &slot) {
            if (slot.id != id || slot.time <= Q_RADIAL_SHOWN) return;
            ring_open_draw(input, t, slot, *value, size, icon_size, color);
            shown_size = (1 - slot.time) * icon_size + slot.time * size * 0.5f;
            if (slot.active && slot.time > fade) fade = slot.time;
        });
        icon_draw(input, *value, pos_x, pos_y, timer, shown_size, fade, color);
    }
    return t.any_active(id) ? TRUE : FALSE;
}
