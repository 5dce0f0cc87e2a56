// The shared widget conventions: active state, activation, radial items, the
// appearing icon and the popup view (see q_widget.h).
#include "quiver.h"

#include "q_widget.h"

#include <cmath>

namespace {

constexpr float kPi = 3.141592653f, kTwoPi = 6.283185306f;

QWidgetIconObserver g_icon_observer = nullptr;

// A user without a focus record never matches, and Q_WIDGET_ANY_PART skips the part comparison.
bool focus_on(uint user, void *id, uint part) {
    const QUserFocus *focus = quiver_element_user_focus_get(user);
    return focus != nullptr && focus->id == id &&
           (part == Q_WIDGET_ANY_PART || focus->part == part);
}

}  // namespace

// A null id is refused up front, so it can't match a pointer whose element id is also null.
bool q_widget_pointer_on(HInputState *input, uint pointer, void *id, uint part) {
    if (id == nullptr) return false;
    uint under_part = 0;
    if (quiver_element_pointer_id(input, pointer, &under_part) != id) return false;
    return part == Q_WIDGET_ANY_PART || under_part == part;
}

bool q_widget_hovered(HInputState *input, void *id, uint part) {
    for (uint i = 0; i < input->pointer_count; i++)
        if (q_widget_pointer_on(input, i, id, part)) return true;
    return false;
}

// Users at or past QUIVER_ELEMENT_USERS are ignored, even when the input counts more.
bool q_widget_gamepad(HInputState *input, void *id, uint part) {
    if (id == nullptr) return false;
    // Focus first: it is one compare, the button look-up walks the events.
    for (uint user = 0; user < input->user_count && user < QUIVER_ELEMENT_USERS; user++)
        if (focus_on(user, id, part) && hatch_button_get(user, q_button_code(HATCH_BUTTON_FACE_A)))
            return true;
    return false;
}

// While an element is forced, only its id matches; otherwise a null id does, which makes
// q_widget_activated return true for null.
bool q_widget_forced(void *id) {
    return quiver_element_forced_get() ? quiver_element_forced_id_get() == id : id == nullptr;
}

bool q_widget_activated(HInputState *input, void *id, uint part, QPointerEdge edge,
                        float drag_limit) {
    // Resolved before the loop below asks which element lies under each pointer.
    quiver_element_resolve(input);
    for (uint i = 0; i < input->pointer_count; i++) {
        const HPointer &pointer = input->pointers[i];
        bool edge_now =
            edge == Q_EDGE_RELEASE ? q_pointer_released(pointer) : q_pointer_pressed(pointer);
        if (!edge_now || !q_widget_pointer_on(input, i, id, part)) continue;
        if (edge == Q_EDGE_RELEASE && drag_limit != Q_NO_DRAG_LIMIT) {
            const float dx = pointer.pointer_x - pointer.click_pointer_x[0];
            const float dy = pointer.pointer_y - pointer.click_pointer_y[0];
            // Measured from where button 0 went down: with a limit of 0.04, a drag of (0.03, 0.03)
            // is about 0.042 long and doesn't count. The negated test also rejects NaN, and other
            // pointers still get their turn.
            if (!(std::sqrt(dx * dx + dy * dy) < drag_limit)) continue;
        }
        return true;
    }
    return q_widget_forced(id) || q_widget_gamepad(input, id, part);
}

uint q_widget_radial_item(float dx, float dy, uint count) {
    if (count == 0) return uint(-1);
    // Item 0 is centred on +y and the count runs towards +x. With four items, (1, 0) gives 1 +
    // 0.5, so item 1; just left of +y gives nearly 4.5, which the modulo wraps to 0.
    float turn = (std::atan2(-dx, -dy) + kPi) * float(count) / kTwoPi + 0.5f;
    return uint(turn) % count;
}

void q_widget_icon(HInputState *input, uint icon, float x, float y, float z, float scale,
                   float flatness, const float *color) {
    if (input->mode != HAM_DRAW) return;
    if (g_icon_observer != nullptr) {
        // The translation is only for the observer's matrix and is popped, because the draw below
        // takes x, y, z itself.
        o_matrix_push(nullptr);
        o_matrix_translate(nullptr, x, y, z);
        const OMatrix *m = o_matrix_get();
        g_icon_observer(icon, m->stack[m->depth], scale, color);
        o_matrix_pop(nullptr);
    }
    quiver_object_draw(input, icon, x, y, z, scale, flatness, color);
}

void q_widget_icon_appearing(HInputState *input, uint icon, float x, float y, float scale,
                             float timer, const float *color) {
    if (timer >= Q_WIDGET_SHOWN) {
        q_widget_icon(input, icon, x, y, 0, scale, 0, color);
        return;
    }
    o_matrix_push(nullptr);
    // Moving first makes the icon turn and stretch about its own spot. At timer 0.5 it is turned
    // 180 degrees, half as wide and 1.5 times as tall.
    o_matrix_translate(nullptr, x, y, 0);
    o_matrix_rotate(nullptr, 360 - 360 * timer, 0, 0, 1);
    o_matrix_scale(nullptr, timer, 2 - timer, timer);
    q_widget_icon(input, icon, 0, 0, 0, scale, 0, color);
    o_matrix_pop(nullptr);
}

void q_widget_icon_observer_set(QWidgetIconObserver observer) { g_icon_observer = observer; }

void q_widget_popup_view_begin(QWidgetView *view) {
    float v[3] = {0, 0, 1};
    hatch_view_vantage(v);
    for (float &c : v) c *= 1.2f;
    float a = float(hatch_screen_mode_get(nullptr, nullptr, nullptr));
    view->caller = o_matrix_get();
    o_matrix_identity(&view->matrix);
    // The window shifts against the vantage, so the plane z = 0 always spans x -1 to 1 and y -a to
    // a; the vantage only alters the perspective off that plane.
    o_matrix_frustum(&view->matrix, -0.01f - v[0] * 0.01f, 0.01f - v[0] * 0.01f,
                     -0.01f * a - v[1] * 0.01f, 0.01f * a - v[1] * 0.01f, v[2] * 0.01f, 100);
    o_matrix_translate(&view->matrix, -v[0], -v[1], -v[2]);
    o_matrix_set(&view->matrix);
}

// Needs the view filled by q_widget_popup_view_begin, which saved the caller's matrix there.
void q_widget_view_end(QWidgetView *view) { o_matrix_set(view->caller); }

bool q_widget_gl_ready(void) { return o_gl.glUseProgramObjectARB != nullptr; }
