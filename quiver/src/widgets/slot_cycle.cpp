// The slot cycle of the widgets that open something and keep it open (see
// q_slot_cycle.h).
#include "quiver.h"

#include "q_slot_cycle.h"
#include "q_widget.h"

// The first call of each new frame releases the slots of widgets that stopped calling. A slot last
// seen in frame 10 survives frame 11 and loses active at the first call of frame 12, if nothing
// marked it in between.
void QSlotCycle::call(const HInputState *input, void *id) {
    const uint now = input->frame_number;
    const bool release = !called || frame != now;
    called = true;
    frame = now;
    // Only the event and draw passes mark: the main pass may already carry
    // the next frame's number.
    const bool mark = input->mode != HAM_MAIN;
    if (!release && !mark) return;
    each([&](QSlot &slot) {
        // Only active is cleared: id and time stay, so the slot can still fade out in time() and
        // be found by showing().
        if (release && slot.active && now - slot.seen > 1) slot.active = false;
        if (mark && slot.id == id) slot.seen = now;
    });
}

const HPointer *QSlotCycle::slot_pointer(const HInputState *input, const QSlot &slot) const {
    // The index comes from the address, so slot must be an element of slots, not a copy. User
    // slots lie past Q_USER_SLOTS and give null.
    const uint index = uint(&slot - slots);
    return index < Q_USER_SLOTS && index < input->pointer_count ? &input->pointers[index] : nullptr;
}

void QSlotCycle::open(QSlot &slot, void *id, float x, float y) {
    const uint index = uint(&slot - slots);
    if (index < Q_USER_SLOTS && index + 1 > pointer_reach) pointer_reach = index + 1;
    if (index >= Q_USER_SLOTS && index - Q_USER_SLOTS + 1 > user_reach)
        user_reach = index - Q_USER_SLOTS + 1;
    // The reset wipes start and still too, so a caller sets those after opening.
    slot = {};
    slot.id = id;
    slot.time = 0.1f;
    slot.pos_x = x;
    slot.pos_y = y;
    slot.active = true;
    // frame is what call() stored last, so call() has to run first in a frame, or the slot starts
    // out looking stale.
    slot.seen = frame;
}

void QSlotCycle::time(const HInputState *input, float speed) {
    // Several widgets may share the table, but time advances once per frame. With a step of 0.2,
    // an active slot at 0.9 stops at 1.
    if (timed && timed_frame == input->frame_number) return;
    timed = true;
    timed_frame = input->frame_number;
    const float step = speed * float(input->delta_time);
    each([step](QSlot &slot) {
        const float t = slot.time + (slot.active ? step : -step);
        slot.time = t < 0 ? 0 : t > 1 ? 1 : t;
    });
}

QUserStep QSlotCycle::user_step(const HInputState *input, uint user, void *id, bool at_pointer) {
    if (id == nullptr || user >= input->user_count || user >= Q_USER_SLOTS) return Q_USER_NONE;
    const QUserFocus *focus = quiver_element_user_focus_get(user);
    if (focus == nullptr || focus->id != id) return Q_USER_NONE;
    const bool pressed = q_face_a_edge(user, face_a[user], face_a_last[user]);
    QSlot &slot = user_slot(user);
    if (!face_a[user] && !slot.still) close(slot);
    if (follows(slot, id)) return Q_USER_HELD;
    // A user has one slot, so one still active for another id blocks opening, and a button merely
    // held opens nothing.
    if (slot.active || !pressed) return Q_USER_NONE;
    float x = focus->pos[0], y = focus->pos[1];
    if (at_pointer && user < input->pointer_count && input->pointers[user].user_id == user)
        x = input->pointers[user].pointer_x, y = input->pointers[user].pointer_y;
    open(slot, id, x, y);
    return Q_USER_OPENED;
}

QSlot *QSlotCycle::showing(void *id) {
    QSlot *best = nullptr;
    // Closed slots count too, even at time 0, so callers check time themselves.
    each([&](QSlot &slot) {
        if (slot.id == id && (best == nullptr || slot.time > best->time)) best = &slot;
    });
    return best;
}

bool QSlotCycle::any_active(void *id) const {
    bool found = false;
    each([&](const QSlot &slot) { found = found || (slot.active && slot.id == id); });
    return found;
}

bool QSlotCycle::any_holds(void *id) const {
    bool found = false;
    each([&](const QSlot &slot) { found = found || slot.id == id; });
    return found;
}
