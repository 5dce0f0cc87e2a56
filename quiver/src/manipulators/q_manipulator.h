// The one grab cycle every manipulator kind runs, and the pieces of drawing
// they share. A kind is its slot record, what a grab records, its projection
// and its value update; the cycle, the highlight rule and the result rule
// are written here once.
#pragma once

#include "quiver.h"

#include "q_draw_queue.h"
#include "q_user_input.h"

#include <cstdlib>

struct QPointKind;

// What one call of a manipulator works with; kinds read the fields they use.
struct QManipulatorCall {
    HInputState *input;
    OMatrix *matrix;   // the caller's matrix, never null
    void *id;          // the edited value's id
    float *value;      // the edited value (pos, normal, size or the radius)
    const float *pos;  // where the handles stand
    float scale, timer;
    uint axis;                     // plane and axis kinds
    const float *vector;           // vector kind
    float w;                       // view z of pos at the start of the call
    float screen[2];               // screen position of pos (when w < 0)
    float eye[3];                  // the eye in object space
    const QPointKind *point_kind;  // set by q_manipulator_point_kind_run
};

// Each user's "Face A" of this and the last event pass. The box handles keep
// their own while they share their box's slots.
struct QManipulatorUserButtons {
    boolean user_button[QUIVER_MANIPULATOR_USER_SLOT] = {};
    boolean user_button_last[QUIVER_MANIPULATOR_USER_SLOT] = {};
};

// A kind's state: its slots and its users' buttons. Slots are allocated
// zero-filled on the kind's first call.
template <typename Slot>
struct QManipulatorKind : QManipulatorUserButtons {
    Slot *slots = nullptr;
    // One past the highest pointer and user slot ever grabbed: the result
    // and highlight rules need not look further.
    uint pointer_reach = 0, user_reach = 0;
};

// What a kind does at each step of the cycle. Pointer grabs return false to
// abandon the grab (the slot's id is cleared); user grabs and drags may be null.
template <typename Slot>
struct QManipulatorSteps {
    bool (*pointer_grab)(QManipulatorCall &call, Slot &slot, const HPointer &pointer);
    void (*pointer_drag)(QManipulatorCall &call, Slot &slot, const HPointer &pointer, uint index);
    void (*user_grab)(QManipulatorCall &call, Slot &slot, uint user);
    // stick: the user's (ax, ay), or null when the user has no stick
    void (*user_drag)(QManipulatorCall &call, Slot &slot, const float *stick);
};

// The call's common quantities: matrix resolved, w, screen position, eye.
void q_manipulator_call_begin(QManipulatorCall &call, HInputState *input, OMatrix *matrix, void *id,
                              float *value, const float *pos);
// The stick of user: its first stick axis of type 1, else its first
// non-scalar axis; false (nothing moves) when it has none.
bool q_manipulator_stick(const HInputState *input, uint user, float *stick);
// The element under pointer index has this id; part gets its part.
bool q_manipulator_pointer_over(HInputState *input, uint index, void *id, uint *part);
// Marks lit[part] (part < count) for every part of id that an element under a
// pointer or a user's focus is on.
void q_manipulator_parts_pointed(HInputState *input, void *id, bool *lit, uint count);
// Mirror signs: +1 where the eye is on the negative side of pos, else -1.
void q_manipulator_mirror_signs(const QManipulatorCall &call, float *sign);
// The view depth of p (negative in front of the eye), from the cached
// product: where the point, radius and normal kinds unproject the pointer.
float q_manipulator_depth(OMatrix *matrix, const float *p);

// Whether a length measured at a grab can be divided by: a grab closer to
// the centre than a hundred-thousandth of the view distance w measures
// rounding noise, and a ratio to it would blow the value up.
bool q_manipulator_measure_usable(float measure, float w);

// Drawing helpers. The overlay view puts (sx, sy, 0) on screen position (sx, sy).
void q_manipulator_overlay_set(OMatrix *overlay);
// matrix made current, pushed, moved to pos with its axes normalised; the
// previous current matrix is returned for the end.
OMatrix *q_manipulator_frame_begin(OMatrix *matrix, const float *pos);
void q_manipulator_frame_end(OMatrix *matrix, OMatrix *previous);
// The screen-aligned point handle of the point kinds (icon 5 at the screen
// position, its point element at pos) when pos is in front of the eye.
void q_manipulator_point_handle_draw(QManipulatorCall &call, float size, bool highlighted);

// Every handle icon is drawn through here (quiver_object_draw in the current
// matrix), so tests without GL can see where the handles go.
void q_manipulator_icon_draw(HInputState *input, uint icon, float x, float y, float z, float size,
                             const float *color);
// The same with a flatness other than 1 (the rotation's arcs fly in flat).
void q_manipulator_icon_draw_flat(HInputState *input, uint icon, float x, float y, float z,
                                  float size, float flatness, const float *color);
// Sees every handle icon drawn: the current top model-view matrix, the icon's
// position and size in it, its colour (null: the icon's own). Null: none.
typedef void (*QManipulatorIconObserver)(uint icon, const float *top, const float *position,
                                         float size, const float *color);
void q_manipulator_icon_observer_set(QManipulatorIconObserver observer);

// Handle colours.
extern const float q_manipulator_active_color[3];

template <typename Slot>
Slot *q_manipulator_slots(QManipulatorKind<Slot> &kind) {
    if (kind.slots == nullptr)
        kind.slots = static_cast<Slot *>(std::calloc(QUIVER_MANIPULATOR_SLOTS, sizeof(Slot)));
    return kind.slots;
}

// Result rule: some slot holds id and is active.
template <typename Slot>
boolean q_manipulator_result(QManipulatorKind<Slot> &kind, void *id) {
    Slot *slots = q_manipulator_slots(kind);
    for (uint i = 0; i < kind.pointer_reach; i++)
        if (slots[i].active && slots[i].id == id) return TRUE;
    for (uint u = 0; u < kind.user_reach; u++) {
        const Slot &s = slots[QUIVER_MANIPULATOR_USER_SLOT + u];
        if (s.active && s.id == id) return TRUE;
    }
    return FALSE;
}

// Highlight rule (draw pass): a pointer's active slot holds (id, part), or
// else the element under that pointer is (id, part); or a user's focus is on
// it. any_part compares the id alone (single-handle kinds).
template <typename Slot>
bool q_manipulator_highlighted(QManipulatorKind<Slot> &kind, HInputState *input, void *id,
                               uint part, bool any_part) {
    Slot *slots = q_manipulator_slots(kind);
    uint pointers = input->pointer_count < QUIVER_MANIPULATOR_USER_SLOT
                        ? input->pointer_count
                        : QUIVER_MANIPULATOR_USER_SLOT;
    for (uint i = 0; i < pointers; i++) {
        const Slot &s = slots[i];
        if (s.active && s.id == id && (any_part || s.part == part)) return true;
        uint over = 0;
        if (q_manipulator_pointer_over(input, i, id, &over) && (any_part || over == part))
            return true;
    }
    for (uint u = 0; u < input->user_count && u < QUIVER_MANIPULATOR_USER_SLOT; u++) {
        const QUserFocus *focus = quiver_element_user_focus_get(u);
        if (focus != nullptr && focus->id == id && (any_part || focus->part == part)) return true;
    }
    return false;
}

// The grab cycle (event pass): per pointer release, drag or grab; then per
// user whose focus is on id, "Face A" tracking, release, drag or grab. With
// a handle part (the box handles, which share their box's slots) only that
// part is grabbed and dragged: a slot holding a sibling part is left alone.
template <typename Slot>
void q_manipulator_cycle_on(QManipulatorKind<Slot> &kind, QManipulatorUserButtons &buttons,
                            QManipulatorCall &call, const QManipulatorSteps<Slot> &steps,
                            const uint *handle_part) {
    HInputState *input = call.input;
    if (input->mode != HAM_EVENT) return;
    // Resolved in every event pass, not only on a press: the draw pass's
    // highlight asks what is under the pointers while a drag goes on.
    quiver_element_resolve(input);
    Slot *slots = q_manipulator_slots(kind);
    uint pointers = input->pointer_count < QUIVER_MANIPULATOR_USER_SLOT
                        ? input->pointer_count
                        : QUIVER_MANIPULATOR_USER_SLOT;
    for (uint i = 0; i < pointers; i++) {
        Slot &g = slots[i];
        const HPointer &p = input->pointers[i];
        if (!p.button[0]) g.active = FALSE;
        if (g.id == call.id && g.active) {
            if (handle_part == nullptr || g.part == *handle_part) steps.pointer_drag(call, g, p, i);
        } else if (!g.active && p.button[0] && !p.last_button[0]) {
            uint part = 0;
            if (!q_manipulator_pointer_over(input, i, call.id, &part)) continue;
            if (handle_part != nullptr && part != *handle_part) continue;
            g.active = TRUE;
            g.id = call.id;
            g.part = part;
            if (i + 1 > kind.pointer_reach) kind.pointer_reach = i + 1;
            if (!steps.pointer_grab(call, g, p)) {
                g.active = FALSE;
                g.id = nullptr;
            }
        }
    }
    for (uint u = 0; u < input->user_count && u < QUIVER_MANIPULATOR_USER_SLOT; u++) {
        const QUserFocus *focus = quiver_element_user_focus_get(u);
        if (focus == nullptr || focus->id != call.id) continue;
        if (handle_part != nullptr && focus->part != *handle_part) continue;
        Slot &g = slots[QUIVER_MANIPULATOR_USER_SLOT + u];
        const bool pressed = q_face_a_edge(u, buttons.user_button[u], buttons.user_button_last[u]);
        if (!buttons.user_button[u]) g.active = FALSE;
        if (g.id == call.id && g.active) {
            if (handle_part != nullptr && g.part != *handle_part) continue;  // a sibling's
            if (steps.user_drag == nullptr) continue;
            float stick[2];
            steps.user_drag(call, g, q_manipulator_stick(input, u, stick) ? stick : nullptr);
        } else if (!g.active && pressed) {
            g.active = TRUE;
            g.id = call.id;
            g.part = focus->part;
            if (u + 1 > kind.user_reach) kind.user_reach = u + 1;
            if (steps.user_grab != nullptr) steps.user_grab(call, g, u);
        }
    }
}

template <typename Slot>
void q_manipulator_cycle(QManipulatorKind<Slot> &kind, QManipulatorCall &call,
                         const QManipulatorSteps<Slot> &steps) {
    q_manipulator_cycle_on(kind, kind, call, steps, nullptr);
}

// The point kinds (point, pos_xyz, plane, axis, vector): a grab records
// value - position (or nothing for kinds that jump onto the projection), a
// drag writes offset + position wherever the projection succeeds.
struct QPointKind {
    // The pointer's (or a screen point's) 3D position for this slot.
    bool (*project)(QManipulatorCall &call, const QManipulatorGrab &slot, float x, float y,
                    float *out);
    bool zero_offset;
    void (*user_drag)(QManipulatorCall &call, QManipulatorGrab &slot, const float *stick);
};

// Runs the cycle of a point kind and returns the result rule.
boolean q_manipulator_point_kind_run(QManipulatorKind<QManipulatorGrab> &kind,
                                     QManipulatorCall &call, const QPointKind &point_kind);
// Runs the cycle of a point kind for one handle (part) of a box, on the box's
// slots with the handle function's own users' buttons.
void q_manipulator_point_kind_handle_run(QManipulatorKind<QManipulatorGrab> &table,
                                         QManipulatorUserButtons &buttons, QManipulatorCall &call,
                                         const QPointKind &point_kind, uint part);

// The point kinds whose projections the box handles reuse: the free point,
// along an axis (call.axis), within a plane (perpendicular to call.axis).
extern const QPointKind q_manipulator_point_free_kind;
extern const QPointKind q_manipulator_point_axis_kind;
extern const QPointKind q_manipulator_point_plane_kind;

// The radius kind's slots (their start[0] is the ring shown), for tests.
QManipulatorSizeGrab *q_manipulator_radius_slots(void);

// The box handles: one handle each, registered as (id, part) and moving the
// handle position pos on the box's slot table. Each returns TRUE while a slot
// of the table holds (id, active, part). orientation (float[16]) turns the
// icon in the handle's normalised frame.
boolean quiver_manipulator_axis_handle(HInputState *input,
                                       QManipulatorKind<QManipulatorGrab> &slots, OMatrix *matrix,
                                       float *pos, void *id, uint part, uint axis, float size,
                                       const float *orientation, uint icon);
// axis names the coordinate axis perpendicular to the handle's plane.
boolean quiver_manipulator_plane_handle(HInputState *input,
                                        QManipulatorKind<QManipulatorGrab> &slots, OMatrix *matrix,
                                        float *pos, void *id, uint part, uint axis, float size,
                                        const float *orientation, uint icon);
// Moves parallel to the screen; icon 18.
boolean quiver_manipulator_free_handle(HInputState *input,
                                       QManipulatorKind<QManipulatorGrab> &slots, OMatrix *matrix,
                                       float *pos, void *id, uint part, float size,
                                       const float *orientation);

// The rotation's ring projection (pointer at x, y; ring axis a): the point of
// the ring plane under the pointer relative to pos, snapped to the
// protractor's ticks; the draw pass also draws the protractor. False (out
// zero) when the ray runs along the plane.
bool quiver_manipulator_rotate_project(HInputState *input, OMatrix *matrix, float x, float y,
                                       const float *pos, uint a, float timer, float *out);
