// The popup icon: an icon that opens a popup drawn by the caller's function,
// one slot per pointer (0..255) and per user (256 + user). A click opens it;
// the next release once it is 90 % open closes it; a focused user opens it
// with Face A and closes it by letting go.
#include "quiver.h"

#include "q_widget.h"

namespace {

constexpr uint kSlots = 512, kUserSlots = 256;
constexpr float kSpeed = 4;  // opening and closing, per second
constexpr float kVisible = 0.001f;
constexpr float kClosable = 0.9f;

struct PopupSlot {
    void *id;
    float time;
    float pos_x, pos_y;
    QPopupFunc func;
    void *user;
    bool active;
};

struct PopupIcons {
    PopupSlot slots[kSlots] = {};
    boolean face_a[kUserSlots] = {}, face_a_last[kUserSlots] = {};
    uint timed_frame = 0;
    bool timed = false;
};
PopupIcons g;

void slot_open(PopupSlot &slot, void *id, float x, float y, QPopupFunc func, void *user) {
    slot = {id, 0.1f, x, y, func, user, true};
}

// Every slot moves towards its state once per frame, however many popup
// icons run.
void slots_time(const HInputState *input) {
    if (g.timed && g.timed_frame == input->frame_number) return;
    g.timed = true;
    g.timed_frame = input->frame_number;
    const float step = kSpeed * float(input->delta_time);
    for (PopupSlot &slot : g.slots) {
        slot.time += slot.active ? step : -step;
        slot.time = slot.time < 0 ? 0 : slot.time > 1 ? 1 : slot.time;
    }
}

bool shown(const PopupSlot &slot, void *id) {
    return slot.id == id && slot.func != nullptr && slot.time > kVisible;
}

void pointers_open_close(HInputState *input, void *id, QPopupFunc func, void *user) {
    for (uint i = 0; i < input->pointer_count && i < kUserSlots; i++) {
        PopupSlot &slot = g.slots[i];
        const HPointer &pointer = input->pointers[i];
        if (slot.active) {
            if (slot.id == id && q_pointer_released(pointer) && slot.time > kClosable)
                slot.active = false;
        } else if (q_pointer_pressed(pointer) &&
                   q_widget_pointer_on(input, i, id, Q_WIDGET_ANY_PART)) {
            slot_open(slot, id, pointer.pointer_x, pointer.pointer_y, func, user);
        }
    }
}

// A focused user holds Face A to keep the popup open. It opens where that
// user's pointer is, or at the user's focus for a user without one.
void users_open_close(HInputState *input, void *id, QPopupFunc func, void *user) {
    if (id == nullptr) return;  // users focused on nothing are not on it
    const uint face_a = q_button_code(HATCH_BUTTON_FACE_A);
    for (uint u = 0; u < input->user_count && u < kUserSlots; u++) {
        const QUserFocus *focus = quiver_element_user_focus_get(u);
        if (focus == nullptr || focus->id != id) continue;
        hatch_button_get_up_down(u, &g.face_a[u], &g.face_a_last[u], face_a);
        PopupSlot &slot = g.slots[kUserSlots + u];
        if (!g.face_a[u]) {
            if (slot.id == id) slot.active = false;
        } else if (!g.face_a_last[u] && !slot.active) {
            float x = focus->pos[0], y = focus->pos[1];
            if (u < input->pointer_count && input->pointers[u].user_id == u)
                x = input->pointers[u].pointer_x, y = input->pointers[u].pointer_y;
            slot_open(slot, id, x, y, func, user);
        }
    }
}

void contents_draw(HInputState *input, void *id, boolean displace) {
    for (PopupSlot &slot : g.slots) {
        if (!shown(slot, id)) continue;
        QWidgetView view;
        q_widget_popup_view_begin(&view);
        if (displace) o_matrix_translate(nullptr, slot.pos_x, slot.pos_y, 0);
        slot.func(input, slot.time, slot.user);
        q_widget_view_end(&view);
    }
}

bool any_open(void *id) {
    for (const PopupSlot &slot : g.slots)
        if (slot.active && slot.id == id) return true;
    return false;
}

}  // namespace

extern "C" boolean quiver_popup_detect_icon(HInputState *input, void *id, uint icon, float pos_x,
                                            float pos_y, float scale, float timer, QPopupFunc func,
                                            void *user, boolean displace, void *unused) {
    (void)unused;
    if (input->mode == HAM_EVENT) slots_time(input);
    if (input->mode == HAM_EVENT || input->mode == HAM_MAIN)
        for (PopupSlot &slot : g.slots)
            if (shown(slot, id)) slot.func(input, slot.time, slot.user);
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
    return any_open(id) ? TRUE : FALSE;
}

void q_popup_icon_reset(void) { g = PopupIcons{}; }
