// Gamepad navigation: for every user leaning a stick, an arrow from the
// user's focus along the stick and a mark on the element it points at; Face B
// moves the focus there. Called after every other widget, so this frame's
// elements are known.
#include "quiver.h"

#include "q_element_resolve.h"
#include "q_widget.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRest = 0.01f;  // a stick within this on both axes is at rest
constexpr float kReach = 0.4f;  // the aim point lies this far ahead per unit of stick
constexpr float kGlide = 10;    // the shown focus follows at this rate per second
constexpr float kArrowSize = -0.04f, kTargetSize = -0.1f;
constexpr uint kArrowBase = 1, kArrowDot = 71, kArrowTip = 70, kTargetMark = 67;
constexpr uint kArrowDots = 7;
constexpr float kDegrees = 57.29577951f;

struct Navigation {
    uint smoothed_frame = 0;
    bool smoothed = false;
};
Navigation g;

struct Target {
    const QElement *element;
    float point[3];
};

// The shown position glides towards the focus once per frame.
void focus_smooth(const HInputState *input) {
    if (g.smoothed && g.smoothed_frame == input->frame_number) return;
    g.smoothed = true;
    g.smoothed_frame = input->frame_number;
    // A long frame lands on the focus instead of overshooting it.
    const float f = std::min(1.0f, kGlide * float(input->delta_time));
    for (uint u = 0; u < input->user_count && u < QUIVER_ELEMENT_USERS; u++) {
        QUserFocus *focus = quiver_element_user_focus_get(u);
        for (int i = 0; i < 2; i++)
            focus->smooth[i] = (1 - f) * focus->smooth[i] + f * focus->pos[i];
    }
}

// The element nearest to the aim point among those ahead of the focus along
// the stick, the one holding the focus left out. Surfaces have no point.
Target target_find(const QUserFocus &focus, float sx, float sy, float aim_x, float aim_y) {
    Target best = {nullptr, {}};
    float best_distance = 100000;
    uint count = 0;
    const QElement *list = quiver_element_list_get(&count);
    for (uint i = 0; i < count; i++) {
        const QElement &e = list[i];
        if (e.kind == QUIVER_ELEMENT_SURFACE) continue;
        if (e.id == focus.id && e.part == focus.part) continue;
        float p[3];
        q_element_representative(e.kind, e.geometry, p);
        if (sx * (p[0] - focus.pos[0]) + sy * (p[1] - focus.pos[1]) <= 0.001f) continue;
        const float dx = p[0] - aim_x, dy = p[1] - aim_y, d = dx * dx + dy * dy;
        if (d < best_distance) {
            best_distance = d;
            best = {&e, {p[0], p[1], p[2]}};
        }
    }
    return best;
}

// The arrow along the stick from the shown focus: its base, seven dots and
// its tip at the aim point.
void arrow_draw(HInputState *input, const QUserFocus &focus, float sx, float sy, float length) {
    o_matrix_push(nullptr);
    o_matrix_translate(nullptr, focus.smooth[0], focus.smooth[1], 0);
    o_matrix_rotate(nullptr, std::atan2(sy, sx) * kDegrees, 0, 0, 1);
    q_widget_icon(input, kArrowBase, 0, 0, 0, kArrowSize, 1, nullptr);
    const float step = (kReach * length + 0.025f) / float(kArrowDots);
    for (uint k = 1; k <= kArrowDots; k++)
        q_widget_icon(input, kArrowDot, step * float(k), 0, 0, kArrowSize, 1, nullptr);
    q_widget_icon(input, kArrowTip, kReach * length, 0, 0, kArrowSize, 1, nullptr);
    o_matrix_pop(nullptr);
}

// Its own view, in which the plane z = 0 spans the window's width from -1 to
// 1: the space element positions are kept in.
void view_begin(QWidgetView *view) {
    const float a = float(hatch_screen_mode_get(nullptr, nullptr, nullptr));
    view->caller = o_matrix_get();
    o_matrix_identity(&view->matrix);
    o_matrix_frustum(&view->matrix, -0.05f, 0.05f, -0.05f * a, 0.05f * a, 0.05f, 10);
    o_matrix_translate(&view->matrix, 0, 0, -1);
    o_matrix_set(&view->matrix);
}

}  // namespace

extern "C" void quiver_widget_navigation(HInputState *input) {
    if (input->mode != HAM_DRAW && input->mode != HAM_EVENT && input->mode != HAM_MAIN) return;
    focus_smooth(input);
    if (input->mode == HAM_MAIN) return;

    const uint face_b = q_button_code(HATCH_BUTTON_FACE_B);
    QWidgetView view;
    if (input->mode == HAM_DRAW) view_begin(&view);
    for (uint u = 0; u < input->user_count && u < QUIVER_ELEMENT_USERS; u++) {
        const HAxis *stick = q_user_stick(input, u);
        if (stick == nullptr) continue;
        const float sx = stick->axis[0], sy = stick->axis[1];
        if (std::fabs(sx) <= kRest && std::fabs(sy) <= kRest) continue;
        const QUserFocus &focus = *quiver_element_user_focus_get(u);
        const float aim_x = focus.smooth[0] + kReach * sx, aim_y = focus.smooth[1] + kReach * sy;
        const Target target = target_find(focus, sx, sy, aim_x, aim_y);
        if (input->mode == HAM_DRAW) {
            arrow_draw(input, focus, sx, sy, std::hypot(sx, sy));
            if (target.element != nullptr)
                q_widget_icon(input, kTargetMark, target.point[0], target.point[1], 0, kTargetSize,
                              1, nullptr);
        } else if (target.element != nullptr && hatch_button_get(u, face_b)) {
            quiver_element_user_focus_set(u, target.element->id, target.element->part,
                                          target.element->kind, target.element->geometry);
        }
    }
    if (input->mode == HAM_DRAW) q_widget_view_end(&view);
}
