// The cycle of the widgets that open something and keep it open: the radial
// slider and its number entry, the colour wheel, the radial select and the
// popup icon. Each family keeps one slot per pointer (0..255) and per user
// (256 + u); a press or a user's Face A opens one, the widget follows it
// while it is held and closes it by its own rule, and the slots are timed
// once a frame. A slot whose widget was not called in a whole frame is
// released: its owner is gone, and the pointer or user must not stay bound
// to it.
#pragma once

#include "quiver.h"

#include "q_user_input.h"

constexpr uint Q_SLOTS = 512, Q_USER_SLOTS = 256;

// One opened control. A slot keeps its id after closing and fades out.
struct QSlot {
    void *id;
    float time;  // opening, 0..1
    float pos_x, pos_y;
    bool active;
    bool still;       // slider: opened and not yet dragged; a release keeps it open
    float start;      // the value (slider) or the brightness (wheel) at opening
    uint result;      // select: what the popup pointed at this pass
    QPopupFunc func;  // popup icon: the caller's popup and its data
    void *user;
    uint seen;  // the frame its widget was last called in (event or draw pass)
};

// What a user focused on the widget does with its slot in this event pass.
enum QUserStep {
    Q_USER_NONE,    // nothing for this widget
    Q_USER_OPENED,  // Face A went down: the slot was opened here
    Q_USER_HELD,    // Face A is held on this widget's open slot: follow it
};

// A family's slots. Zero-filled is the empty state, so a family may keep
// its cycle in calloc'd memory.
struct QSlotCycle {
    QSlot slots[Q_SLOTS];
    boolean face_a[Q_USER_SLOTS], face_a_last[Q_USER_SLOTS];
    uint frame;  // the frame number of the last call
    bool called;
    uint timed_frame;
    bool timed;
    // One past the highest pointer and user slot ever opened: the marks and
    // the release need not look further.
    uint pointer_reach, user_reach;

    // First in every call of a family's widget, in every pass: at a new
    // frame, releases the slots whose widget was not called in the event
    // and draw passes of the whole frame before; then marks id's slots as
    // called in this one.
    void call(const HInputState *input, void *id);

    QSlot &pointer_slot(uint pointer) { return slots[pointer]; }
    QSlot &user_slot(uint user) { return slots[Q_USER_SLOTS + user]; }
    // Pointer i, or null for a user's slot or a pointer not there.
    const HPointer *slot_pointer(const HInputState *input, const QSlot &slot) const;

    // Opens slot for id at (x, y), a tenth open, with the widget's fields cleared.
    void open(QSlot &slot, void *id, float x, float y);
    static void close(QSlot &slot) { slot.active = false; }
    static bool follows(const QSlot &slot, void *id) { return slot.active && slot.id == id; }

    // Once per frame, in the pass the family chooses: open slots gain speed
    // per second up to 1, closed ones lose as much down to 0.
    void time(const HInputState *input, float speed);

    // The users' rule, written once: a user focused on id opens the user's
    // slot with Face A, holds it while Face A is down and closes it by
    // letting go (a still slot stays). It opens at the user's focus, or with
    // at_pointer at the user's own pointer when it has one.
    QUserStep user_step(const HInputState *input, uint user, void *id, bool at_pointer);

    // Calls f on every slot ever opened, in order (the others are empty).
    template <typename F>
    void each(F &&f) {
        for (uint i = 0; i < pointer_reach; i++) f(slots[i]);
        for (uint u = 0; u < user_reach; u++) f(slots[Q_USER_SLOTS + u]);
    }
    template <typename F>
    void each(F &&f) const {
        for (uint i = 0; i < pointer_reach; i++) f(slots[i]);
        for (uint u = 0; u < user_reach; u++) f(slots[Q_USER_SLOTS + u]);
    }

    // The slot of id with the longest opening time, or null.
    QSlot *showing(void *id);
    bool any_active(void *id) const;
    bool any_holds(void *id) const;  // active or fading
};
