// Placement gestures on a panel: a pointer that pressed its first button on
// the panel's element grabs it; while it holds the button, its drags, scrolls
// and a second finger of the same user move, zoom and turn the matrix.
#include "quiver.h"

#include "q_background.h"
#include "q_user_input.h"

#include <cmath>

namespace {

constexpr uint kPointers = 256;
constexpr uint kUsers = 256;

struct Grabs {
    void *pointer[kPointers] = {};  // the id each pointer grabbed with its first button
    void *user[kUsers] = {};        // the id a gamepad user holds with Face A
};
Grabs grabs;

void columns_scale(float *m, float h) {
    for (int e = 0; e < 12; e++) m[e] *= h;
}

// The translation scaled by h about (px, py): a zoom about that point.
void translation_scale_about(float *m, float h, float px, float py) {
    m[12] = px + (m[12] - px) * h;
    m[13] = py + (m[13] - py) * h;
}

void scroll(HInputState *input, const HPointer &p, float *m) {
    if (hatch_buttons == nullptr) return;  // no button table: no scroll events either
    const uint up = hatch_buttons[HATCH_BUTTON_SCROLL_UP].code;
    const uint down = hatch_buttons[HATCH_BUTTON_SCROLL_DOWN].code;
    for (uint e = 0; e < input->button_event_count && e < 16; e++) {
        const HButtonEvent &event = input->button_event[e];
        if (!event.state || (p.user_id != uint(-1) && event.user_id != p.user_id)) continue;
        float h = 0;
        if (event.button == up) h = 1.1f;
        if (event.button == down) h = 0.9f;
        if (h == 0) continue;
        columns_scale(m, h);
        translation_scale_about(m, h, p.pointer_x, p.pointer_y);
    }
}

// Turns and scales the block by the angle and length ratio from the two
// pointers' vector one frame ago to now, about their midpoint.
void pinch(const HPointer &a, const HPointer &b, float *m) {
    const float vx = a.pointer_x - b.pointer_x, vy = a.pointer_y - b.pointer_y;
    const float wx = (a.pointer_x - a.delta_pointer_x) - (b.pointer_x - b.delta_pointer_x);
    const float wy = (a.pointer_y - a.delta_pointer_y) - (b.pointer_y - b.delta_pointer_y);
    const float now = std::sqrt(vx * vx + vy * vy), before = std::sqrt(wx * wx + wy * wy);
    if (now <= 0 || before <= 0) return;  // fingers on one spot: no direction to follow
    const float o = vx / now, u = vy / now, k = wx / before, l = wy / before, scale = now / before;
    const float m0 = m[0], m1 = m[1], m4 = m[4], m5 = m[5];
    m[0] = scale * ((o * m0 - u * m1) * k - (o * m4 - u * m5) * l);
    m[1] = scale * ((o * m1 + u * m0) * k - (o * m5 + u * m4) * l);
    m[4] = scale * ((o * m0 - u * m1) * l + (o * m4 - u * m5) * k);
    m[5] = scale * ((o * m1 + u * m0) * l + (o * m5 + u * m4) * k);
    const float cx = (a.pointer_x + b.pointer_x) / 2, cy = (a.pointer_y + b.pointer_y) / 2;
    const float dx = m[12] - cx, dy = m[13] - cy;
    const float r = o * dx - u * dy, s = o * dy + u * dx;
    m[12] = scale * (s * l + r * k) + cx + (a.delta_pointer_x + b.delta_pointer_x) / 2;
    m[13] = scale * (s * k - r * l) + cy + (a.delta_pointer_y + b.delta_pointer_y) / 2;
}

void one_pointer(const HPointer &p, float *m) {
    if (p.button[1]) {  // turn about where the second button went down
        const float theta = 10 * (p.delta_pointer_x + p.delta_pointer_y);
        const float s = std::sin(theta), c = std::cos(theta);
        const float m0 = m[0], m1 = m[1], m4 = m[4], m5 = m[5];
        m[0] = c * m5 - s * m4;
        m[1] = -s * m5 - c * m4;
        m[4] = s * m0 - c * m1;
        m[5] = s * m1 + c * m0;
        const float px = p.click_pointer_x[1], py = p.click_pointer_y[1];
        const float tx = m[12] - px, ty = m[13] - py;
        m[12] = c * tx + s * ty + px;
        m[13] = -s * tx + c * ty + py;
    } else if (p.button[2]) {  // scale about where the third button went down
        const float h = 1 + p.delta_pointer_x + p.delta_pointer_y;
        columns_scale(m, h);
        translation_scale_about(m, h, p.click_pointer_x[2], p.click_pointer_y[2]);
    } else {
        m[12] += p.delta_pointer_x;
        m[13] += p.delta_pointer_y;
    }
}

// Gamepad users have no pointer: a user whose focus is on the panel holds it
// with Face A and moves it with the stick.
void controllers(HInputState *input, void *id, float *m) {
    const uint face_a = q_button_code(HATCH_BUTTON_FACE_A);
    for (uint u = 0; u < input->user_count && u < kUsers; u++) {
        const QUserFocus *focus = quiver_element_user_focus_get(u);
        if (focus == nullptr || focus->id != id) continue;
        for (uint e = 0; e < input->button_event_count && e < 16; e++) {
            const HButtonEvent &event = input->button_event[e];
            if (event.user_id == u && event.button == face_a)
                grabs.user[u] = event.state ? id : nullptr;
        }
        if (grabs.user[u] != id) continue;
        const HAxis *stick = q_user_stick(input, u);
        if (stick == nullptr) continue;
        m[12] += stick->axis[0] * float(input->delta_time);
        m[13] += stick->axis[1] * float(input->delta_time);
    }
}

}  // namespace

void q_background_gestures_reset() { grabs = Grabs(); }

extern "C" boolean quiver_background_shape_matrix_interact(HInputState *input, void *id,
                                                           float *matrix) {
    if (input->mode != HAM_EVENT || id == nullptr || matrix == nullptr ||
        input->pointers == nullptr)
        return FALSE;
    const uint count = input->pointer_count < kPointers ? input->pointer_count : kPointers;
    // Gestures follow the grabs as the previous event pass left them.
    int first = -1, second = -1;
    for (uint i = 0; i < count && second < 0; i++) {
        if (grabs.pointer[i] != id) continue;
        if (first < 0)
            first = int(i);
        else if (input->pointers[i].user_id == input->pointers[first].user_id)
            second = int(i);
    }
    if (first >= 0) {
        const HPointer &p = input->pointers[first];
        scroll(input, p, matrix);
        if (second >= 0)
            pinch(p, input->pointers[second], matrix);
        else
            one_pointer(p, matrix);
    }
    controllers(input, id, matrix);

    for (uint j = count; j < kPointers; j++) grabs.pointer[j] = nullptr;
    for (uint j = 0; j < count; j++) {
        const HPointer &p = input->pointers[j];
        if (!p.button[0])
            grabs.pointer[j] = nullptr;
        else if (!p.last_button[0] && quiver_element_pointer_id(input, j, nullptr) == id)
            grabs.pointer[j] = id;
    }
    return FALSE;
}
