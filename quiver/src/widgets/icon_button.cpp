// Icon buttons and toggles: one icon of the 3D set at a point, a push button
// that ignores a release dragged too far, and a toggle that flips a caller's
// boolean on the press.
#include "quiver.h"

#include "q_widget.h"

namespace {

constexpr float kToggleOn[3] = {0.2f, 0.6f, 1.0f};
constexpr float kToggleOff[3] = {1.0f, 0.1f, 0.3f};
// Multiplies all three channels, so the on colour 0.2, 0.6, 1.0 is passed on as 0.3, 0.9, 1.5;
// nothing here clamps the result to 1.
constexpr float kToggleHover = 1.5f;

// Puts the point on the plane z = 0 as part 0 of id. Both widgets reach this only in the draw
// pass, since their event branches return earlier.
void point_register(HInputState *input, void *id, float x, float y) {
    const float at[3] = {x, y, 0};
    quiver_element_add_point(input, id, 0, at);
}

}  // namespace

extern "C" boolean quiver_widget_icon_button(HInputState *input, void *id, uint icon, float pos_x,
                                             float pos_y, float scale, float timer, float *color) {
    if (input->mode != HAM_DRAW && input->mode != HAM_EVENT) return FALSE;
    if (input->mode == HAM_EVENT)
        return q_widget_activated(input, id, Q_WIDGET_ANY_PART, Q_EDGE_RELEASE, scale) ? TRUE
                                                                                       : FALSE;
    // The tint, the caller's or the default, reaches the icon only while the widget is active;
    // otherwise the icon gets a null colour.
    const float *tint = color != nullptr ? color : Q_WIDGET_TINT;
    const bool active = q_widget_active(input, id);
    point_register(input, id, pos_x, pos_y);
    q_widget_icon_appearing(input, icon, pos_x, pos_y, scale, timer, active ? tint : nullptr);
    return FALSE;
}

extern "C" boolean quiver_widget_icon_toggle(HInputState *input, void *id, boolean *state,
                                             uint icon, float pos_x, float pos_y, float scale,
                                             float timer) {
    if (input->mode != HAM_DRAW && input->mode != HAM_EVENT) return FALSE;
    if (input->mode == HAM_EVENT) {
        if (!q_widget_activated(input, id, Q_WIDGET_ANY_PART, Q_EDGE_PRESS)) return FALSE;
        // Any nonzero value counts as on and becomes FALSE. With a null state nothing is stored,
        // yet the press is still reported as TRUE.
        if (state != nullptr) *state = *state ? FALSE : TRUE;
        return TRUE;
    }
    // A null state draws in the off colour.
    const float *base = state != nullptr && *state ? kToggleOn : kToggleOff;
    const float lift = q_widget_hovered(input, id) ? kToggleHover : 1.0f;
    const float colour[3] = {base[0] * lift, base[1] * lift, base[2] * lift};
    point_register(input, id, pos_x, pos_y);
    q_widget_icon_appearing(input, icon, pos_x, pos_y, scale, timer, colour);
    return FALSE;
}
