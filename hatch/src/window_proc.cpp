// The window procedure: what each window message does to the platform state
// and the input record.
#include "h_core.h"

#include <cstdio>
#include <vector>

namespace {

constexpr uintptr_t H_PEN_TOUCH_SIGNATURE = 0xFF515700;  // extra info of mice made from pen/touch
// Stands in the extra argument of button events that carry neither a key message's lparam nor a
// character, such as shortcuts and wheel steps.
constexpr uint H_NO_CHARACTER = (uint)-1;
constexpr uint H_VK_C = 'C', H_VK_V = 'V', H_VK_X = 'X', H_VK_Z = 'Z';

// Slot -> touch id, -1 free; made on the first touch message.
std::vector<int32_t> h_touch_ids;

// Control is tracked here rather than asked from the system, so a shortcut depends on the order of
// the messages. Shift is recorded before the early return, which is why Control+Shift+Z gives redo
// whichever modifier went down first. Without Control the key is recorded at once as a plain
// press.
void h_key_down(uint key, uint extra) {
    HPlatform &p = h_platform;
    if (key == H_VK_CONTROL) {
        p.control_held = true;
    } else {
        if (key == H_VK_SHIFT) p.shift_held = true;
        if (!p.control_held) {
            h_button_event_add(0, key, TRUE, extra);
            return;
        }
    }
    // Reached while Control is held, and also for the Control key itself, which matches no letter
    // and is then recorded as a plain press.
    uint shortcut = (uint)-1;
    if (key == H_VK_Z)
        shortcut = p.shift_held ? HATCH_BUTTON_REDO : HATCH_BUTTON_UNDO;
    else if (key == H_VK_X)
        shortcut = HATCH_BUTTON_CUT;
    else if (key == H_VK_C)
        shortcut = HATCH_BUTTON_COPY;
    else if (key == H_VK_V)
        shortcut = HATCH_BUTTON_PASTE;
    if (shortcut == (uint)-1) {
        h_button_event_add(0, key, TRUE, extra);
        return;
    }
    if (shortcut == HATCH_BUTTON_PASTE) h_report(stdout, "HATCH_BUTTON_PASTE\n");
    // A shortcut yields two presses, first its own button code and then the letter key, both
    // without a character.
    h_button_event_add(0, h_button_code(shortcut), TRUE, H_NO_CHARACTER);
    h_button_event_add(0, key, TRUE, H_NO_CHARACTER);
}

// The modifier flags drop before the release is recorded, so the next key down already sees the
// new state. The release names the key alone, even if its press also produced a shortcut.
void h_key_up(uint key, uint extra) {
    if (key == H_VK_CONTROL) h_platform.control_held = false;
    if (key == H_VK_SHIFT) h_platform.shift_held = false;
    h_button_event_add(0, key, FALSE, extra);
}

// Mouse buttons of slot 0; -1 for a plain move. Pen and touch come as touch
// pointers, so their synthesised mouse messages are ignored here.
bool h_from_pen_or_touch(const HMessage &message) {
    // The low byte is masked off before the comparison: 0xFF515783 becomes 0xFF515700 and matches,
    // whatever that byte holds.
    return (message.extra_info & ~(uintptr_t)0xFF) == H_PEN_TOUCH_SIGNATURE;
}

void h_mouse_button(const HMessage &message, int button, boolean state) {
    if (h_from_pen_or_touch(message)) return;
    HPointer &mouse = hatch_get_input_state()->pointers[0];
    if (button >= 0) mouse.button[button] = state;
    // The capture follows the three buttons together: with left and right down, releasing left
    // keeps it, and releasing right ends it. Comparing with the stored flag means the window
    // system is called on a change only. A plain move runs this too, which brings the capture back
    // in line if the two have come to differ.
    bool held = mouse.button[0] || mouse.button[1] || mouse.button[2];
    if (held != h_platform.captured) {
        h_ws.capture_set(held);
        h_platform.captured = held;
    }
}

// The search starts at 1 because slot 0 is the mouse. (uint)-1 means the id is not being tracked.
uint h_touch_slot_find(uint32_t id) {
    for (uint slot = 1; slot < h_touch_ids.size(); slot++)
        if (h_touch_ids[slot] == (int32_t)id) return slot;
    return (uint)-1;
}

void h_touch(const HMessage &message) {
    if (h_touch_ids.empty())
        h_touch_ids.assign(hatch_support_functionality(H_SF_TOUCH_POINTER_COUNT_MAX), -1);
    uint count = (uint)message.wparam;
    std::vector<HTouchPoint> points(count);
    if (count > 0 && h_ws.touch_info_get(message.lparam, count, points.data())) {
        double width = h_platform.client_width, height = h_platform.client_height;
        for (const HTouchPoint &point : points) {
            // Points come in hundredths of a pixel. In an 800 x 600 client area, x = 40000 is
            // pixel 400 and maps to 0, and x spans -1 to 1. y is flipped and scaled by height /
            // width, so the top edge maps to 0.75 and the bottom to -0.75.
            float x = (float)(point.x / 100.0 / width * 2.0 - 1.0);
            float y = (float)((1.0 - point.y / 100.0 / height * 2.0) * height / width);
            const boolean held = TRUE, released = FALSE;
            // The three flags are tested independently, so a point carrying several is handled as
            // press, then move, then lift.
            if (point.flags & H_TOUCHEVENTF_DOWN) {
                uint slot = hatch_plugin_pointer_allocate(1, 1, x, y, "Touch");
                // The bound also rejects (uint)-1. A touch that gets no usable slot is never
                // entered in the table, so its later moves and lift find nothing and are ignored.
                if (slot < h_touch_ids.size()) {
                    h_touch_ids[slot] = (int32_t)point.id;
                    h_pointer_apply(slot, x, y, &held);
                }
            }
            if (point.flags & H_TOUCHEVENTF_MOVE) {
                uint slot = h_touch_slot_find(point.id);
                if (slot != (uint)-1) h_pointer_apply(slot, x, y, &held);
            }
            if (point.flags & H_TOUCHEVENTF_UP) {
                uint slot = h_touch_slot_find(point.id);
                if (slot != (uint)-1) {
                    // The release is applied while the slot is still allocated; only then are the
                    // slot and its id given up for another touch.
                    h_pointer_apply(slot, x, y, &released);
                    h_pointer_free_apply(slot);
                    h_touch_ids[slot] = -1;
                }
            }
        }
    }
    // Runs even when the count is zero or the points could not be read.
    h_ws.touch_handle_close(message.lparam);
}

// The mouse button a message presses (state true) or releases; -1 for none.
int h_mouse_button_of(uint32_t message, boolean *state) {
    *state =
        message == H_WM_LBUTTONDOWN || message == H_WM_RBUTTONDOWN || message == H_WM_MBUTTONDOWN;
    // Releases over the non-client area count as well, so a button pressed inside the window and
    // let go over its frame does not stay down. Presses there are not listed and give -1.
    switch (message) {
        case H_WM_LBUTTONDOWN:
        case H_WM_LBUTTONUP:
        case H_WM_NCLBUTTONUP:
            return 0;
        case H_WM_RBUTTONDOWN:
        case H_WM_RBUTTONUP:
        case H_WM_NCRBUTTONUP:
            return 1;
        case H_WM_MBUTTONDOWN:
        case H_WM_MBUTTONUP:
        case H_WM_NCMBUTTONUP:
            return 2;
        default:
            return -1;
    }
}

// A lift of a touch point whose press no frame has seen yet.
bool h_touch_would_lose(const HMessage &message) {
    if (h_touch_ids.empty() || !h_ws.touch_available()) return false;
    uint count = (uint)message.wparam;
    std::vector<HTouchPoint> points(count);
    // The points are only read here; the handle stays open because h_touch still has to read and
    // close it.
    if (count == 0 || !h_ws.touch_info_get(message.lparam, count, points.data())) return false;
    const HPointer *pointers = hatch_get_input_state()->pointers;
    for (const HTouchPoint &point : points) {
        if (!(point.flags & H_TOUCHEVENTF_UP)) continue;
        uint slot = h_touch_slot_find(point.id);
        if (slot != (uint)-1 && pointers[slot].button[0] && !pointers[slot].last_button[0])
            return true;
    }
    return false;
}

}  // namespace

// Tells whether applying the message now would put a button back to its last_button value, hiding
// a change. If last_button is up and button is down, a release returns true, while a repeated
// press returns false. The state is only read, never altered.
bool h_window_proc_would_lose(const HMessage &message) {
    if (message.message == H_WM_TOUCH) return h_touch_would_lose(message);
    boolean state = FALSE;
    int button = h_mouse_button_of(message.message, &state);
    if (button < 0 || h_from_pen_or_touch(message)) return false;
    const HPointer &mouse = hatch_get_input_state()->pointers[0];
    return mouse.button[button] != mouse.last_button[button] && state != mouse.button[button];
}

void h_window_proc_reset() {
    h_input_hold_reset();
    h_platform.control_held = false;
    h_platform.shift_held = false;
    h_platform.quit = false;
    h_platform.captured = false;
    // The table keeps its size and only the ids are cleared, so h_touch does not build it again.
    for (int32_t &id : h_touch_ids) id = -1;
}

intptr_t h_window_proc(const HMessage &message) {
    HInputState *input = hatch_get_input_state();
    // A true result bypasses the whole switch, leaving the platform state here untouched.
    if (h_event_pump_dispatch(input, message)) return h_ws.default_proc(message);

    uint key = (uint)message.wparam;
    uint extra = (uint)message.lparam;
    switch (message.message) {
        case H_WM_SIZE:
            h_platform.client_width = h_size_width(message.lparam);
            h_platform.client_height = h_size_height(message.lparam);
            // The mode size must be stored before the draw target is reset, which reads it.
            // hatch_screen_mode_set also compares against it, so a window resized by hand is
            // measured by its real size.
            h_platform.mode_width = h_platform.client_width;
            h_platform.mode_height = h_platform.client_height;
            // Outside an application draw the draw target follows the window size.
            h_draw_target_reset();
            break;
        case H_WM_CLOSE:
            h_platform.quit = true;
            break;
        case H_WM_KEYDOWN:
            h_key_down(key, extra);
            break;
        case H_WM_KEYUP:
            h_key_up(key, extra);
            break;
        case H_WM_CHAR:
            // No key code goes with a character; it travels in the extra argument, separate from
            // the key's own press.
            h_button_event_add(0, (uint)-1, TRUE, key);
            break;
        case H_WM_SYSKEYDOWN:
            // System keys bypass h_key_down, so they neither trigger shortcuts nor change the
            // tracked modifiers.
            h_button_event_add(0, key, TRUE, extra);
            break;
        case H_WM_SYSKEYUP:
            h_button_event_add(0, key, FALSE, extra);
            break;
        case H_WM_LBUTTONDOWN:
            h_mouse_button(message, 0, TRUE);
            break;
        case H_WM_RBUTTONDOWN:
            h_mouse_button(message, 1, TRUE);
            break;
        case H_WM_MBUTTONDOWN:
            h_mouse_button(message, 2, TRUE);
            break;
        case H_WM_LBUTTONUP:
        case H_WM_NCLBUTTONUP:
            h_mouse_button(message, 0, FALSE);
            break;
        case H_WM_RBUTTONUP:
        case H_WM_NCRBUTTONUP:
            h_mouse_button(message, 1, FALSE);
            break;
        case H_WM_MBUTTONUP:
        case H_WM_NCMBUTTONUP:
            h_mouse_button(message, 2, FALSE);
            break;
        case H_WM_MOUSEMOVE:
            h_mouse_button(message, -1, FALSE);
            break;
        case H_WM_MOUSEWHEEL:
        case H_WM_MOUSEHWHEEL: {
            // A negative vertical delta is "Scroll up", as the toolkit expects.
            bool vertical = message.message == H_WM_MOUSEWHEEL;
            // Only the sign counts: deltas of 120 and 240 each give one event, and zero gives
            // none.
            int16_t delta = h_wheel_delta(message.wparam);
            if (delta < 0)
                h_button_event_add(
                    0, h_button_code(vertical ? HATCH_BUTTON_SCROLL_UP : HATCH_BUTTON_SCROLL_LEFT),
                    TRUE, H_NO_CHARACTER);
            else if (delta > 0)
                h_button_event_add(
                    0,
                    h_button_code(vertical ? HATCH_BUTTON_SCROLL_DOWN : HATCH_BUTTON_SCROLL_RIGHT),
                    TRUE, H_NO_CHARACTER);
            return 0;
        }
        case H_WM_TOUCH:
            if (h_ws.touch_available()) h_touch(message);
            break;
        default:
            break;
    }
    return h_ws.default_proc(message);
}
