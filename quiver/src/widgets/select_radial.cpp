// The radial select: an icon that opens the radial text popup of its labels
// where it is pressed; releasing the button closes it and stores the item
// pointed at, if any.
#include "quiver.h"

#include "q_radial.h"
#include "q_widget.h"

namespace {

constexpr uint kIcon = 62;

}  // namespace

extern "C" boolean quiver_widget_select_radial(HInputState *input, void *id, uint *selected,
                                               const char **labels, uint count, float pos_x,
                                               float pos_y, float scale, void *unused,
                                               float timer) {
    (void)unused;
    QRadialTable *table = q_radial_begin(Q_RADIAL_SELECT, input, id);
    if (table == nullptr) return FALSE;
    QRadialTable &t = *table;

    if (input->mode == HAM_DRAW) {
        const float at[3] = {pos_x, pos_y, 0};
        quiver_element_add_point(input, id, 0, at);
        o_matrix_push(nullptr);
        o_matrix_translate(nullptr, pos_x, pos_y, 0);
        o_matrix_rotate(nullptr, 360 - 360 * timer, 0, 0, 1);
        o_matrix_scale(nullptr, timer, timer, timer);
        q_widget_icon(input, kIcon, 0, 0, 0, q_radial_ease3(timer) * scale, 0, nullptr);
        o_matrix_pop(nullptr);
    }
    // The popup runs its own opening time; what it points at is kept per slot.
    t.each([&](QSlot &slot) {
        if (slot.id != id) return;
        slot.result = quiver_popup_text(input, slot.pos_x, slot.pos_y, labels, count, &slot.time,
                                        slot.active ? TRUE : FALSE, 0, 0, 0, 1, 1, 1);
    });
    if (input->mode != HAM_EVENT) return FALSE;

    for (uint i = 0; i < Q_USER_SLOTS; i++) {
        QSlot &slot = t.pointer_slot(i);
        if (!QSlotCycle::follows(slot, id)) continue;
        const HPointer *p = t.slot_pointer(input, slot);
        if (p != nullptr && p->button_count > 0 && p->button[0]) continue;
        if (slot.result < count && selected != nullptr) *selected = slot.result;
        QSlotCycle::close(slot);
        return TRUE;
    }
    for (uint i = 0; i < input->pointer_count && i < Q_USER_SLOTS; i++) {
        const HPointer &p = input->pointers[i];
        if (q_pointer_pressed(p) && q_widget_pointer_on(input, i, id, Q_WIDGET_ANY_PART))
            t.open(t.pointer_slot(i), id, p.pointer_x, p.pointer_y);
    }
    return FALSE;
}
