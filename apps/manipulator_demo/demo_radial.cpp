// The demo menu's radial slider and select (see demo_radial.h).
#include "demo_radial.h"

#include <cmath>

namespace {

// Runs two menu widgets by pointer: a slider dragged around the point where it was pressed, and a
// popup of labels chosen by releasing. Each kind keeps its own table of slots indexed by pointer,
// so several pointers can hold widgets at once, and the id in a slot tells which widget it serves.
// The event pass takes presses and releases and writes the results. The draw pass adds the icon's
// point under the same id that pressed_over later compares with the element under the pointer.
constexpr uint kPointers = 16;  // pointers that can hold a slider or a popup at once
constexpr float kPi = 3.14159265f;

// What one pointer holds: centre is where it pressed, not the icon's place, and start is the
// slider's value at that moment. Only the select uses time, handing its address to
// quiver_popup_text.
struct Slot {
    void *id;
    bool active;
    float centre[2];
    float start;
    float time;
};

Slot slider_slots[kPointers], select_slots[kPointers];
uint select_result[kPointers];

uint pointers_of(const HInputState *input) {
    return input->pointer_count < kPointers ? input->pointer_count : kPointers;
}

// True only in the pass where the first button goes down, so dragging a held pointer onto an icon
// does not grab it.
bool pressed_over(HInputState *input, uint i, void *id) {
    const HPointer &p = input->pointers[i];
    if (!p.button[0] || p.last_button[0]) return false;
    uint part = 0;
    return quiver_element_pointer_id(input, i, &part) == id;
}

// The value for offset (dx, dy) in ring sizes, the knob's place in out.
float slider_value(float dx, float dy, float v, float *out) {
    // Puts 0 straight above and lets the value grow clockwise: offset (1, 0) gives an angle of
    // -pi/2, so -0.25 + 0.5 = 0.25.
    float a = std::atan2(-dx, -dy) / (2 * kPi) + 0.5f;
    // These two lines stop the free angle from wrapping over the top: from v = 0.05 a pointer at
    // 0.9 gives 0, and from v = 0.9 a pointer at 0.1 gives 1.
    if (a > 0.75f && v < 0.15f) a = 0;
    if (a < 0.15f && v > 0.75f) a = 1;
    const struct {
        int count;
        float radius, reach;
    } rings[3] = {{10, 0.3f, 0.08f}, {12, 0.4f, 0.1f}, {16, 0.5f, 0.08f}};
    // The reaches of neighbouring rings overlap, and the first mark hit returns, so the inner ring
    // wins. Mark 3 of 12 sits at (0.4, 0) and gives 0.25, the same as the free angle there.
    for (const auto &ring : rings) {
        for (int k = 0; k < ring.count; k++) {
            const float t = 2 * kPi * float(k) / float(ring.count);
            const float mx = std::sin(t) * ring.radius, my = std::cos(t) * ring.radius;
            if ((dx - mx) * (dx - mx) + (dy - my) * (dy - my) < ring.reach * ring.reach) {
                out[0] = mx;
                out[1] = my;
                return float(k) / float(ring.count);
            }
        }
    }
    out[0] = dx;
    out[1] = dy;
    return a;
}

}  // namespace

boolean demo_slider_radial(HInputState *input, void *id, float *value, float pos_x, float pos_y,
                           float scale, float size, float, float, float timer, const float *color) {
    boolean held = FALSE;
    for (uint i = 0; i < pointers_of(input); i++) {
        Slot &s = slider_slots[i];
        const HPointer &p = input->pointers[i];
        if (input->mode == HAM_EVENT) {
            // A raised button frees the slot whichever slider is being run, since the slot belongs
            // to the pointer.
            if (!p.button[0]) s.active = false;
            if (s.active && s.id == id) {
                const float dx = p.pointer_x - s.centre[0], dy = p.pointer_y - s.centre[1];
                float knob[2];
                // 0.04 is 0.2 squared, so within 0.2 x size of the press the starting value comes
                // back, and returning there undoes a drag.
                if (dx * dx + dy * dy < 0.04f * size * size)
                    *value = s.start;  // the dead zone around the press point
                else
                    *value = slider_value(dx / size, dy / size, *value, knob);
            } else if (!s.active && pressed_over(input, i, id)) {
                s = {id, true, {p.pointer_x, p.pointer_y}, *value, 1};
            }
        }
        if (s.active && s.id == id) held = TRUE;
        if (input->mode == HAM_DRAW && s.active && s.id == id) {
            const float dx = p.pointer_x - s.centre[0], dy = p.pointer_y - s.centre[1];
            float knob[2] = {0, 0};
            if (dx * dx + dy * dy >= 0.04f * size * size)
                slider_value(dx / size, dy / size, *value, knob);
            o_matrix_push(nullptr);
            o_matrix_translate(nullptr, s.centre[0] + knob[0] * size, s.centre[1] + knob[1] * size,
                               0);
            o_matrix_rotate(nullptr, -360 * *value, 0, 0, 1);
            quiver_object_draw(input, 68, 0, 0, 0, 0.1f * size, 1, color);
            o_matrix_pop(nullptr);
        }
    }
    if (input->mode == HAM_DRAW) {
        const float at[3] = {pos_x, pos_y, 0};
        quiver_element_add_point(input, id, 0, at);
        static const uint kIcons[9] = {64, 63, 65, 61, 60, 59, 58, 57, 57};
        // Splits the value into a table step and the fraction f within it: at timer 1, value 0.3
        // gives w = 2.403, so n = 2 and f = 0.403. The clamp keeps n inside the table.
        float w = timer * *value * 8.01f;
        int n = int(w);
        n = n < 0 ? 0 : n > 8 ? 8 : n;
        const float f = w - float(n), l = 1 + 0.5f * f;
        o_matrix_push(nullptr);
        o_matrix_translate(nullptr, pos_x, pos_y, 0);
        o_matrix_scale(nullptr, timer, timer, timer);
        quiver_object_draw(input, kIcons[n], 0, 0, 0, scale, held ? 1 : 0, color);
        o_matrix_rotate(nullptr, 360 - 360 * timer * *value, 0, 0, 1);
        // Narrows the extra piece as f nears 1: f = 0.403 gives about 0.72 wide by 1.2 high.
        o_matrix_scale(nullptr, l * (1 - f), l, 1);
        o_matrix_rotate(nullptr, -45, 0, 0, 1);
        if (*value < 0.999f) quiver_object_draw(input, 2, 0, 0, 0, scale, 0, color);
        o_matrix_pop(nullptr);
    }
    return held;
}

boolean demo_select_radial(HInputState *input, void *id, uint *selected, const char **labels,
                           uint count, float pos_x, float pos_y, float scale, float, float timer) {
    if (input->mode == HAM_DRAW) {
        const float at[3] = {pos_x, pos_y, 0};
        quiver_element_add_point(input, id, 0, at);
        o_matrix_push(nullptr);
        o_matrix_translate(nullptr, pos_x, pos_y, 0);
        o_matrix_rotate(nullptr, 360 - 360 * timer, 0, 0, 1);
        o_matrix_scale(nullptr, timer, timer, timer);
        quiver_object_draw(input, 62, 0, 0, 0, scale, 1, nullptr);
        o_matrix_pop(nullptr);
    }
    for (uint i = 0; i < pointers_of(input); i++) {
        Slot &s = select_slots[i];
        if (s.id != id) continue;
        // Runs in every pass, and before the release check below, which needs this pass's result.
        // A release leaves the id in the slot, so the popup is still called afterwards with active
        // false.
        select_result[i] = quiver_popup_text(input, s.centre[0], s.centre[1], labels, count,
                                             &s.time, s.active, 0, 0, 0, 1, 1, 1);
    }
    if (input->mode != HAM_EVENT) return FALSE;
    boolean closed = FALSE;
    for (uint i = 0; i < pointers_of(input); i++) {
        Slot &s = select_slots[i];
        if (s.id == id && s.active && !input->pointers[i].button[0]) {
            // A result of count or more means no item: *selected keeps its value, yet the call
            // still returns TRUE because the popup closed.
            if (select_result[i] < count) *selected = select_result[i];
            s.active = false;
            closed = TRUE;
        }
    }
    for (uint i = 0; i < pointers_of(input); i++) {
        if (!pressed_over(input, i, id)) continue;
        const HPointer &p = input->pointers[i];
        select_slots[i] = {id, true, {p.pointer_x, p.pointer_y}, 0, 0.1f};
        select_result[i] = uint(-1);
    }
    return closed;
}
