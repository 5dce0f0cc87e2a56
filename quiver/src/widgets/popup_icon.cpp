// The popup icon: an icon that opens a popup drawn by the caller's function,
// one slot per pointer (0..255) and per user (256 + user). A click opens it;
// the next release once it is 90 % open closes it; a focused user opens it
// with Face A and closes it by letting go.
#include "quiver.h"

#include "q_slot_cycle.h"
#include "q_widget.h"

namespace {

constexpr float kSpeed = 4;  // opening and closing, per second
constexpr float kVisible = 0.001f;
constexpr float kClosable = 0.9f;

QSlotCycle g;

bool shown(const QSlot &slot, void *id) {
    return slot.id == id && slot.func != nullptr && slot.time > kVisible;
}

void pointers_open_close(HInputState *input, void *id, QPopupFunc func, void *user) {
    for (uint i = 0; i < input->pointer_count && i < Q_USER_SLOTS; i++) {
        QSlot &slot = g.pointer_slot(i);
        const HPointer &pointer = input->pointers[i];
        if (slot.active) {
            if (slot.id == id && q_pointer_released(pointer) && slot.time > kClosable)
                QSlotCycle::close(slot);
        } else if (q_pointer_pressed(pointer) &&
                   q_widget_pointer_on(input, i, id, Q_WIDGET_ANY_PART)) {
            g.open(slot, id, pointer.pointer_x, pointer.pointer_y);
            slot.func = func;
            slot.user = user;
        }
    }
}

// A focused user holds Face A to keep the popup open. It opens where that
// user's pointer is, or at the user's focus for a user without one.
void users_open_close(HInputState *input, void *id, QPopupFunc func, void *user) {
    for (uint u = 0; u < input->user_count && u < Q_USER_SLOTS; u++) {
        if (g.user_step(input, u, id, true) != Q_USER_OPENED) continue;
        g.user_slot(u).func = func;
        g.user_slot(u).user = user;
    }
}

void contents_draw(HInputState *input, void *id, boolean displace) {
    g.each([&](QSlot &slot) {
        if (!shown(slot, id)) return;
        QWidgetView view;
        q_widget_popup_view_begin(&view);
        if (displace) o_matrix_translate(nullptr, slot.pos_x, slot.pos_y, 0);
        slot.func(input, slot.time, slot.user);
        q_widget_view_end(&view);
    });
}

}  // namespace

extern "C" boolean quiver_popup_detect_icon(HInputState *input, void *id, uint icon, float pos_x,
                                            float pos_y, float scale, float timer, QPopupFunc func,
                                            void *user, boolean displace, void *unused) {
    (void)unused;
    g.call(input, id);
    // Every slot moves towards its state once per frame, however many popup
    // icons run.
    if (input->mode == HAM_EVENT) g.time(input, kSpeed);
    if (input->mode == HAM_EVENT || input->mode == HAM_MAIN)
        g.each([&](QSlot &slot) {
            if (shown(slot, id)) slot.func(input, slot.time, slot.user);
        });
    if (input->mode == HAM_EVENT) {
        pointers_open_close(input, id, func, user);
        users_open_close(input, id, func, user);
    }
    if (input->mode == HAM_DRAW) {
        const bool active = q_widget_active(input, id);
        const float at[3] = {pos_x, pos_y, 0};
        quiver_element_add_point(input, id, 0, at);
        q_widget_icon_appearing(input, icon, pos_x, pos_y, scale, timer,
                                active ? Q_WIDGET_TINT : nullptr);
        contents_draw(input, id, displace);
    }
    return g.any_active(id) ? TRUE : FALSE;
}

void q_popup_icon_reset(void) { g = QSlotCycle{}; }

const QSlotCycle &q_popup_icon_slots(void) { return g; }
