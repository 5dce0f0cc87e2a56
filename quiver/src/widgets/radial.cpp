// What the radial widgets share: their slot tables, the slots' timing and
// the users' Face A edges (see q_radial.h).
#include "quiver.h"

#include "q_radial.h"

#include "ambit_fatal.h"

#include <cstdio>
#include <cstdlib>

QRadialTable &q_radial_table(QRadialTable *&table) {
    if (table == nullptr) {
        table = static_cast<QRadialTable *>(std::calloc(1, sizeof(QRadialTable)));
        if (table == nullptr)
            ambit_fatal("quiver: no memory for the radial widgets' %zu bytes\n", sizeof *table);
    }
    return *table;
}

void q_radial_open(QPopupSlot &slot, void *id, float x, float y, float start, bool still) {
    slot = {start, 0.1f, x, y, id, true, still};
}

void q_radial_slots_time(QRadialTable &table, const HInputState *input) {
    if (input->mode != HAM_MAIN) return;
    if (table.timed && table.timed_frame == input->frame_number) return;
    table.timed = true;
    table.timed_frame = input->frame_number;
    const float step = Q_RADIAL_SPEED * float(input->delta_time);
    for (QPopupSlot &slot : table.slots) {
        if (slot.active)
            slot.time = slot.time + step > 1 ? 1 : slot.time + step;
        else
            slot.time = slot.time - step < 0 ? 0 : slot.time - step;
    }
}

QPopupSlot *q_radial_showing(QRadialTable &table, void *id) {
    QPopupSlot *best = nullptr;
    for (QPopupSlot &slot : table.slots)
        if (slot.id == id && (best == nullptr || slot.time > best->time)) best = &slot;
    return best;
}

bool q_radial_face_a(QRadialTable &table, uint user) {
    if (user >= Q_RADIAL_USER_SLOTS) return false;
    hatch_button_get_up_down(user, &table.face_a[user], &table.face_a_last[user],
                             q_button_code(HATCH_BUTTON_FACE_A));
    return table.face_a[user] && !table.face_a_last[user];
}

bool q_radial_focused(const HInputState *input, uint user, void *id) {
    if (id == nullptr || user >= input->user_count || user >= Q_RADIAL_USER_SLOTS) return false;
    const QUserFocus *focus = quiver_element_user_focus_get(user);
    return focus != nullptr && focus->id == id;
}
