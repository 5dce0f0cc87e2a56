// The shared pieces of the manipulators: the call's common quantities, the
// stick rule, the overlay view and normalised frame, the screen-aligned
// point handle, and the cycle of the point kinds.
#include "q_manipulator.h"

#include <cmath>

namespace {

// Sentinels for a view that is not in front of the eye.
constexpr float kNoScreen = 0.0f;

// One observer serves every manipulator kind; while it is null, icons are drawn without being
// reported.
QManipulatorIconObserver icon_observer = nullptr;

}  // namespace

void q_manipulator_icon_observer_set(QManipulatorIconObserver observer) {
    icon_observer = observer;
}

// Handles are always drawn at full depth and lit (flatness 1).
void q_manipulator_icon_draw(HInputState *input, uint icon, float x, float y, float z, float size,
                             const float *color) {
    q_manipulator_icon_draw_flat(input, icon, x, y, z, size, 1.0f, color);
}

// Outside the draw pass this does nothing, so callers need no mode check of their own. The caller
// must have made its matrix current first, since both the observer and the object draw depend on
// it. The observer runs before the draw, and the position it receives is a local array that lives
// only for that call.
void q_manipulator_icon_draw_flat(HInputState *input, uint icon, float x, float y, float z,
                                  float size, float flatness, const float *color) {
    if (input->mode != HAM_DRAW) return;
    if (icon_observer != nullptr) {
        const OMatrix *m = o_matrix_get();
        const float position[3] = {x, y, z};
        icon_observer(icon, m->stack[m->depth], position, size, color);
    }
    quiver_object_draw(input, icon, x, y, z, size, flatness, color);
}

const float q_manipulator_active_color[3] = {0.2f, 0.6f, 1.0f};

// The call keeps the pointers, not copies. Where pos and value are the same array, a drag that
// writes value moves call.pos too, while w, screen and eye keep their values from the start of the
// call.
void q_manipulator_call_begin(QManipulatorCall &call, HInputState *input, OMatrix *matrix, void *id,
                              float *value, const float *pos) {
    call.input = input;
    call.matrix = matrix != nullptr ? matrix : o_matrix_get();
    call.id = id;
    call.value = value;
    call.pos = pos;
    call.scale = call.timer = 1;
    call.axis = 0;
    call.vector = nullptr;
    call.screen[0] = call.screen[1] = kNoScreen;
    call.w = o_matrix_screen_position(call.matrix, pos, call.screen);
    // At view depth 0 every pointer ray passes through the eye, so unprojecting (0, 0) there
    // yields the eye itself in object space.
    o_matrix_unproject(call.matrix, call.eye, 0, 0, 0);
    call.point_kind = nullptr;
}

bool q_manipulator_stick(const HInputState *input, uint user, float *stick) {
    const HAxis *found = q_user_stick(input, user);
    if (found == nullptr) return false;
    stick[0] = found->axis[0];
    stick[1] = found->axis[1];
    return true;
}

// A null id matches nothing, and part is written only on a match.
bool q_manipulator_pointer_over(HInputState *input, uint index, void *id, uint *part) {
    if (id == nullptr) return false;
    uint over = 0;
    if (quiver_element_pointer_id(input, index, &over) != id) return false;
    *part = over;
    return true;
}

// Only sets entries, never clears them, so the caller initialises lit and may mark grabbed parts
// beforehand.
void q_manipulator_parts_pointed(HInputState *input, void *id, bool *lit, uint count) {
    for (uint i = 0; i < input->pointer_count && i < QUIVER_MANIPULATOR_USER_SLOT; i++) {
        uint part = 0;
        if (q_manipulator_pointer_over(input, i, id, &part) && part < count) lit[part] = true;
    }
    for (uint u = 0; u < input->user_count && u < QUIVER_MANIPULATOR_USER_SLOT; u++) {
        const QUserFocus *focus = quiver_element_user_focus_get(u);
        if (focus != nullptr && focus->id == id && focus->part < count) lit[focus->part] = true;
    }
}

// Never 0, even with the eye level with pos, so scaling by the signs cannot flatten a frame. Eye 5
// and pos 2 give -1; eye 2 and pos 2 give +1.
void q_manipulator_mirror_signs(const QManipulatorCall &call, float *sign) {
    for (int k = 0; k < 3; k++) sign[k] = call.eye[k] - call.pos[k] <= 0 ? 1.0f : -1.0f;
}

float q_manipulator_depth(OMatrix *matrix, const float *p) {
    // Row 3 of the product is -z of view space for a perspective projection:
    // the view depth itself. (Row 2, the clip depth, is off by the frustum's
    // depth mapping: the point would lag the pointer and a radius grabbed at
    // its centre would measure a distance.)
    const float *mvp = o_matrix_mvp(matrix);
    // The matrix is stored by columns, so row 3 sits at indices 3, 7, 11 and 15. A point 4 units
    // ahead has row 3 equal to 4 and returns -4.
    return -(mvp[3] * p[0] + mvp[7] * p[1] + mvp[11] * p[2] + mvp[15]);
}

// With w = -10 the smallest usable measure is just above 0.0001. The absolute value admits
// negative offsets, which the axis handles do produce; NaN and infinity are refused.
bool q_manipulator_measure_usable(float measure, float w) {
    return std::isfinite(measure) && std::fabs(measure) > 1e-5f * std::fabs(w);
}

void q_manipulator_overlay_set(OMatrix *overlay) {
    o_matrix_identity(overlay);
    float v[3] = {0, 0, 1};
    hatch_view_vantage(v);
    for (float &c : v) c *= 1.2f;
    const float a = float(hatch_screen_mode_get(nullptr, nullptr, nullptr));
    // The near plane is at 0.01 * v[2], so the window grows a hundredfold by the plane z = 0.
    // There it spans -1 to 1 in x and -a to a in y once the translation is applied, wherever the
    // vantage is.
    o_matrix_frustum(overlay, -0.01f - 0.01f * v[0], 0.01f - 0.01f * v[0],
                     -0.01f * a - 0.01f * v[1], 0.01f * a - 0.01f * v[1], 0.01f * v[2], 100);
    o_matrix_translate(overlay, -v[0], -v[1], -v[2]);
}

OMatrix *q_manipulator_frame_begin(OMatrix *matrix, const float *pos) {
    OMatrix *previous = o_matrix_get();
    o_matrix_set(matrix);
    o_matrix_push(matrix);
    o_matrix_translate(matrix, pos[0], pos[1], pos[2]);
    o_matrix_normalize_axes(matrix);
    return previous;
}

// Pops one level only, so pushes made since the begin call must already be balanced.
void q_manipulator_frame_end(OMatrix *matrix, OMatrix *previous) {
    o_matrix_pop(matrix);
    o_matrix_set(previous);
}

// The negated test also turns away a NaN depth.
void q_manipulator_point_handle_draw(QManipulatorCall &call, float size, bool highlighted) {
    if (call.input->mode != HAM_DRAW || !(call.w < 0)) return;
    static OMatrix overlay;  // rebuilt each time: the vantage and aspect may change
    OMatrix *previous = o_matrix_get();
    q_manipulator_overlay_set(&overlay);
    o_matrix_set(&overlay);
    q_manipulator_icon_draw(call.input, 5, call.screen[0], call.screen[1], 0, size,
                            highlighted ? q_manipulator_active_color : nullptr);
    // The icon was placed in screen coordinates, but pos is in object space, so the element needs
    // the caller's matrix.
    o_matrix_set(call.matrix);
    quiver_element_add_point(call.input, call.id, 0, call.pos);
    o_matrix_set(previous);
}

namespace {

bool point_grab(QManipulatorCall &call, QManipulatorGrab &slot, const HPointer &pointer) {
    float position[3];
    const bool projected =
        call.point_kind->project(call, slot, pointer.pointer_x, pointer.pointer_y, position);
    // A kind that jumps onto the projection measures nothing at the grab, so a
    // failed projection only leaves the value alone until one succeeds.
    if (call.point_kind->zero_offset) {
        for (float &o : slot.offset) o = 0;
        return true;
    }
    if (!projected) return false;  // nothing to measure the offset from: the grab does not start
    for (int k = 0; k < 3; k++) slot.offset[k] = call.value[k] - position[k];
    return true;
}

// Computed afresh from the stored offset, so errors do not build up. When the projection fails the
// value stays put and the grab remains active for the next pass.
void point_drag(QManipulatorCall &call, QManipulatorGrab &slot, const HPointer &pointer, uint) {
    float position[3];
    if (!call.point_kind->project(call, slot, pointer.pointer_x, pointer.pointer_y, position))
        return;
    for (int k = 0; k < 3; k++) call.value[k] = slot.offset[k] + position[k];
}

void point_user_drag(QManipulatorCall &call, QManipulatorGrab &slot, const float *stick) {
    if (stick != nullptr && call.point_kind->user_drag != nullptr)
        call.point_kind->user_drag(call, slot, stick);
}

// The null user grab is skipped by the cycle, so a user's slot gets no new offset.
const QManipulatorSteps<QManipulatorGrab> kPointSteps = {point_grab, point_drag, nullptr,
                                                         point_user_drag};

}  // namespace

boolean q_manipulator_point_kind_run(QManipulatorKind<QManipulatorGrab> &kind,
                                     QManipulatorCall &call, const QPointKind &point_kind) {
    // Must be set before the cycle, because the steps reach the projection through it.
    call.point_kind = &point_kind;
    q_manipulator_cycle(kind, call, kPointSteps);
    return q_manipulator_result(kind, call.id);
}

// Passing part limits the cycle to one handle, so siblings sharing the table do not drag each
// other's slots.
void q_manipulator_point_kind_handle_run(QManipulatorKind<QManipulatorGrab> &table,
                                         QManipulatorUserButtons &buttons, QManipulatorCall &call,
                                         const QPointKind &point_kind, uint part) {
    call.point_kind = &point_kind;
    q_manipulator_cycle_on(table, buttons, call, kPointSteps, &part);
}
