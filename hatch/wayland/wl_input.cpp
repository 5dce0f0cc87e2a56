// The seat's pointer, keyboard and touch turned into Win32-style messages:
// keys through the compositor's keymap (xkbcommon) into the shared keysym
// table, repeats made here from repeat_info, the arrow cursor from wl_cursor.
#include "wl_internal.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>

namespace {

// Win32 MK_* flags of mouse messages.
constexpr uint32_t kMkLeft = 0x01, kMkRight = 0x02, kMkShift = 0x04, kMkControl = 0x08,
                   kMkMiddle = 0x10;
// One wheel notch in Win32's unit, WHEEL_DELTA.
constexpr int kWheelStep = 120;
// A continuous scroll of this many units is one wheel step (weston's and most mice's).
constexpr double kAxisUnitsPerStep = 10.0;

// The listeners and the repeat timer both queue through here, so messages keep the order in which
// the events were handled.
void push(uint32_t message, uintptr_t wparam, intptr_t lparam) {
    h_queue_post(h_wl().queue, message, wparam, lparam);
}

// False until a keymap has arrived. xkbcommon returns -1 for a modifier the keymap lacks, hence
// the test for more than 0. Effective covers held, latched and locked modifiers.
bool mod_active(const char *name) {
    HWayland &w = h_wl();
    return w.key_state &&
           xkb_state_mod_name_is_active(w.key_state, name, XKB_STATE_MODS_EFFECTIVE) > 0;
}

// The wparam of mouse messages: held buttons from pointer_button plus the current modifiers. Left
// button with Shift gives 0x01 | 0x04 = 0x05.
uint32_t key_flags() {
    uint32_t flags = h_wl().buttons;
    if (mod_active(XKB_MOD_NAME_SHIFT)) flags |= kMkShift;
    if (mod_active(XKB_MOD_NAME_CTRL)) flags |= kMkControl;
    return flags;
}

intptr_t pointer_where() {
    HWayland &w = h_wl();
    return h_point_lparam(int(w.pointer_x), int(w.pointer_y));
}

// ---- Pointer -----------------------------------------------------------------------

void pointer_position(wl_fixed_t x, wl_fixed_t y) {
    // Events carry logical units in 24.8 fixed point; the stored position is in drawable pixels. A
    // raw 25728 is 100.5, which at scale 2 becomes 201.
    HWayland &w = h_wl();
    w.pointer_x = wl_fixed_to_double(x) * w.scale;
    w.pointer_y = wl_fixed_to_double(y) * w.scale;
}

void pointer_enter(void *, wl_pointer *, uint32_t serial, wl_surface *surface, wl_fixed_t x,
                   wl_fixed_t y) {
    HWayland &w = h_wl();
    // This flag gates the handlers that follow: while it is false, motion and presses are dropped.
    w.pointer_in = surface == w.surface;  // else a decoration of libdecor's
    if (!w.pointer_in) return;
    // Stored before h_wl_cursor_show, which has to pass the serial of this enter to set the
    // cursor. The position comes before the message for the same reason: pointer_where reads it.
    w.pointer_serial = serial;
    pointer_position(x, y);
    h_wl_cursor_show();
    push(H_WM_MOUSEMOVE, key_flags(), pointer_where());
}

// The held buttons stay in w.buttons, so a release after the pointer has left is still reported.
void pointer_leave(void *, wl_pointer *, uint32_t, wl_surface *) { h_wl().pointer_in = false; }

void pointer_motion(void *, wl_pointer *, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    if (!h_wl().pointer_in) return;
    pointer_position(x, y);
    push(H_WM_MOUSEMOVE, key_flags(), pointer_where());
}

void pointer_button(void *, wl_pointer *, uint32_t serial, uint32_t, uint32_t button,
                    uint32_t state) {
    HWayland &w = h_wl();
    // Taken before the filters below, so a press on a decoration or with an unmapped button also
    // renews the serial the clipboard uses.
    w.input_serial = serial;
    bool press = state == WL_POINTER_BUTTON_STATE_PRESSED;
    // A press on a decoration is libdecor's; a release follows the held button
    // wherever the pointer went.
    if (press && !w.pointer_in) return;
    uint32_t down = 0, up = 0, flag = 0;
    switch (button) {
        case BTN_LEFT:
            down = H_WM_LBUTTONDOWN, up = H_WM_LBUTTONUP, flag = kMkLeft;
            break;
        case BTN_RIGHT:
            down = H_WM_RBUTTONDOWN, up = H_WM_RBUTTONUP, flag = kMkRight;
            break;
        case BTN_MIDDLE:
            down = H_WM_MBUTTONDOWN, up = H_WM_MBUTTONUP, flag = kMkMiddle;
            break;
        // Side buttons and others have no message here and leave the flags untouched.
        default:
            return;
    }
    // Updated before the message is built, as Win32 does it: the down message contains its own
    // button (0x01 for left) and the up message no longer does.
    if (press)
        w.buttons |= flag;
    else
        w.buttons &= ~flag;
    push(press ? down : up, key_flags(), pointer_where());
}

// Queues one message per step and none for 0. Vertical steps of -2 give two messages of +120; one
// horizontal step to the right gives +120.
void wheel_steps(int axis, int steps) {
    // Wayland's vertical axis grows downwards, Win32's wheel forwards (up);
    // both grow to the right.
    int delta = (axis == WL_POINTER_AXIS_VERTICAL_SCROLL ? -kWheelStep : kWheelStep);
    uint32_t message = axis == WL_POINTER_AXIS_VERTICAL_SCROLL ? H_WM_MOUSEWHEEL : H_WM_MOUSEHWHEEL;
    for (int i = 0; i < std::abs(steps); i++)
        push(message, h_wheel_wparam(int16_t(steps > 0 ? delta : -delta), key_flags()),
             pointer_where());
}

void pointer_axis(void *, wl_pointer *, uint32_t, uint32_t axis, wl_fixed_t value) {
    HWayland &w = h_wl();
    // The per-axis arrays have two entries, vertical 0 and horizontal 1.
    if (axis > 1) return;
    w.wheel_value[axis] += wl_fixed_to_double(value);
    // Seats without frames (before version 5) give no discrete steps: count units.
    if (w.seat_version < 5) {
        // The cast cuts towards zero and the rest stays for the next event: 12 units make one step
        // and leave 2, -12 make one step back and leave -2.
        int steps = int(w.wheel_value[axis] / kAxisUnitsPerStep);
        w.wheel_value[axis] -= steps * kAxisUnitsPerStep;
        wheel_steps(int(axis), steps);
    }
}

// Closes a group of axis events on seats of version 5, turning what the axis handlers collected
// into steps.
void pointer_frame(void *, wl_pointer *) {
    HWayland &w = h_wl();
    for (int axis = 0; axis < 2; axis++) {
        // Discrete steps win, and the units that came with them are discarded; otherwise one click
        // of 15 units with discrete 1 would count again later. A touchpad sends units alone: at 4
        // per frame the third frame gives a step and keeps 2.
        int steps = w.wheel_discrete[axis];
        if (steps == 0) {
            steps = int(w.wheel_value[axis] / kAxisUnitsPerStep);
            w.wheel_value[axis] -= steps * kAxisUnitsPerStep;
        } else {
            w.wheel_value[axis] = 0;
        }
        wheel_steps(axis, steps);
        w.wheel_discrete[axis] = 0;
    }
}

void pointer_axis_source(void *, wl_pointer *, uint32_t) {}
void pointer_axis_stop(void *, wl_pointer *, uint32_t, uint32_t axis) {
    // The scroll gesture ended, so a leftover part of a step must not carry over into the next
    // one.
    if (axis < 2) h_wl().wheel_value[axis] = 0;
}
// Adds up until pointer_frame consumes and clears the count.
void pointer_axis_discrete(void *, wl_pointer *, uint32_t axis, int32_t discrete) {
    if (axis < 2) h_wl().wheel_discrete[axis] += discrete;
}

// The seat is bound at version 5 at most, so the newer axis_value120 event cannot arrive and its
// null handler is not called.
const wl_pointer_listener pointer_listener = {.enter = pointer_enter,
                                              .leave = pointer_leave,
                                              .motion = pointer_motion,
                                              .button = pointer_button,
                                              .axis = pointer_axis,
                                              .frame = pointer_frame,
                                              .axis_source = pointer_axis_source,
                                              .axis_stop = pointer_axis_stop,
                                              .axis_discrete = pointer_axis_discrete,
                                              .axis_value120 = nullptr};

// ---- Keyboard ----------------------------------------------------------------------

void keyboard_keymap(void *, wl_keyboard *, uint32_t format, int32_t fd, uint32_t size) {
    HWayland &w = h_wl();
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        // The descriptor belongs to us even when the format is of no use, so it is closed on this
        // path too.
        close(fd);
        return;
    }
    void *text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    if (text == MAP_FAILED) return;
    xkb_keymap *keymap =
        xkb_keymap_new_from_string(w.xkb, static_cast<const char *>(text),
                                   XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    // A keymap that does not compile leaves the previous one in use; the old objects are released
    // below, once the new one exists.
    if (!keymap) return;
    if (w.key_state) xkb_state_unref(w.key_state);
    if (w.keymap) xkb_keymap_unref(w.keymap);
    w.keymap = keymap;
    w.key_state = xkb_state_new(keymap);
}

// Gives a selection that waits for focus the serial it needs. The array of keys already held is
// ignored, so those produce no key-down.
void keyboard_enter(void *, wl_keyboard *, uint32_t serial, wl_surface *, wl_array *) {
    h_wl().input_serial = serial;
    h_wl_clipboard_focus(serial);
}

void keyboard_leave(void *, wl_keyboard *, uint32_t, wl_surface *) {
    HWayland &w = h_wl();
    // The release of the held key will go to another client, so its repeats have to end here.
    w.repeat_key = 0;
}

// One key-down or key-up, as X11's KeyPress/KeyRelease become them: the SYSKEY
// forms with Alt (unless Control is held too: AltGr), characters after the
// key-down except for Alt combinations and Delete.
void key_message(uint32_t keycode, bool press, bool was_down) {
    HWayland &w = h_wl();
    // Keys that come before a usable keymap are dropped.
    if (!w.key_state) return;
    const xkb_keysym_t *base = nullptr;
    // Layout 0, level 0 is the key's symbol without Shift or a switched layout. With Shift+A the
    // base is 'a' and keysym is 'A'; h_virtual_key gets both.
    int count = xkb_keymap_key_get_syms_by_level(w.keymap, keycode, 0, 0, &base);
    uint32_t keysym = xkb_state_key_get_one_sym(w.key_state, keycode);
    uint32_t vk = h_virtual_key(count > 0 ? base[0] : keysym, keysym);
    // The modifiers event follows the key event, so when Alt itself goes down the state does not
    // show it yet; hence the test of the key.
    bool alt = mod_active(XKB_MOD_NAME_ALT) || vk == H_VK_MENU;
    bool sys = alt && !mod_active(XKB_MOD_NAME_CTRL);
    // Back from XKB to evdev numbering: keycode 38 gives scan code 30.
    uint32_t scan = (keycode - 8) & 0xFF;
    if (!press) {
        if (vk) push(sys ? H_WM_SYSKEYUP : H_WM_KEYUP, vk, h_key_lparam(scan, alt, true, true));
        return;
    }
    intptr_t data = h_key_lparam(scan, alt, was_down, false);
    if (vk) push(sys ? H_WM_SYSKEYDOWN : H_WM_KEYDOWN, vk, data);
    if (sys || keysym == XKB_KEY_Delete || keysym == XKB_KEY_KP_Delete) return;
    // With Control xkbcommon gives the control character, as XLookupString does.
    uint32_t code = xkb_state_key_get_utf32(w.key_state, keycode);
    // H_WM_CHAR carries one Latin-1 character: é (0xE9) is sent, € (0x20AC) is not, and 0 means
    // the key has no character. A key without a virtual key can still send its character.
    if (code != 0 && code <= 0xFF) push(H_WM_CHAR, code, data);
}

void keyboard_key(void *, wl_keyboard *, uint32_t serial, uint32_t, uint32_t key, uint32_t state) {
    HWayland &w = h_wl();
    w.input_serial = serial;
    uint32_t keycode = key + 8;  // evdev to XKB
    bool press = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    // Read before the entry is overwritten: it tells the key-down message whether the key was
    // already held. The mask keeps the index within the 256 entries.
    bool was_down = w.key_down[keycode & 0xFF];
    w.key_down[keycode & 0xFF] = press;
    key_message(keycode, press, was_down);
    // The last repeating key pressed takes over. Pressing one that the keymap marks as not
    // repeating, usually Shift, leaves the running repeat alone.
    if (press && w.repeat_rate > 0 && w.keymap && xkb_keymap_key_repeats(w.keymap, keycode)) {
        w.repeat_key = keycode;
        // The delay is in milliseconds and the counter in nanoseconds: 400 becomes 400,000,000.
        w.repeat_next = h_posix_counter() + uint64_t(w.repeat_delay) * 1000000u;
    } else if (!press && keycode == w.repeat_key) {
        w.repeat_key = 0;
    }
}

// The compositor's masks are the one source of modifier state here; key events are not fed into
// key_state. The group goes in as the locked layout.
void keyboard_modifiers(void *, wl_keyboard *, uint32_t, uint32_t depressed, uint32_t latched,
                        uint32_t locked, uint32_t group) {
    HWayland &w = h_wl();
    if (w.key_state) xkb_state_update_mask(w.key_state, depressed, latched, locked, 0, 0, group);
}

// Without this event, which seats older than version 4 do not send, the rate stays 0 and no key
// repeats.
void keyboard_repeat_info(void *, wl_keyboard *, int32_t rate, int32_t delay) {
    HWayland &w = h_wl();
    w.repeat_rate = rate;
    w.repeat_delay = delay;
}

const wl_keyboard_listener keyboard_listener = {keyboard_keymap,    keyboard_enter,
                                                keyboard_leave,     keyboard_key,
                                                keyboard_modifiers, keyboard_repeat_info};

// ---- Touch -------------------------------------------------------------------------

// Window-relative positions in hundredths of a drawable pixel, as X11's touch.
void touch_point(int32_t id, wl_fixed_t x, wl_fixed_t y, uint32_t flags) {
    // At scale 2 a position of 10.5 units becomes 2100. The message's wparam is the number of
    // points behind the handle, here 1.
    HWayland &w = h_wl();
    HTouchPoint point{int32_t(wl_fixed_to_double(x) * w.scale * 100.0),
                      int32_t(wl_fixed_to_double(y) * w.scale * 100.0), uint32_t(id), flags};
    push(H_WM_TOUCH, 1, h_touch_handle_open(point));
}

// Where each open touch point is, for its lift (which carries no position).
struct TouchSpot {
    // Holds the touch id plus 1, so the zeroed array starts out as all free and id 0 can still be
    // told from an empty entry.
    int32_t id;
    wl_fixed_t x, y;
};
TouchSpot g_touch_spots[16];

// Finds the entry of an open point; with make set, a new id takes the first free one. Returns null
// when the id is unknown or all 16 entries are taken, so callers must test it.
TouchSpot *touch_spot(int32_t id, bool make) {
    for (TouchSpot &spot : g_touch_spots)
        if (spot.id == id + 1) return &spot;
    if (!make) return nullptr;
    for (TouchSpot &spot : g_touch_spots)
        if (spot.id == 0) return &(spot = TouchSpot{id + 1, 0, 0});
    return nullptr;
}

void touch_down(void *, wl_touch *, uint32_t serial, uint32_t, wl_surface *, int32_t id,
                wl_fixed_t x, wl_fixed_t y) {
    h_wl().input_serial = serial;
    if (TouchSpot *spot = touch_spot(id, true)) spot->x = x, spot->y = y;
    touch_point(id, x, y, H_TOUCHEVENTF_DOWN);
}

void touch_up(void *, wl_touch *, uint32_t, uint32_t, int32_t id) {
    TouchSpot *spot = touch_spot(id, false);
    touch_point(id, spot ? spot->x : 0, spot ? spot->y : 0, H_TOUCHEVENTF_UP);
    // Freed after the lift was queued with its last position; the compositor may reuse the id for
    // the next finger.
    if (spot) spot->id = 0;
}

void touch_motion(void *, wl_touch *, uint32_t, int32_t id, wl_fixed_t x, wl_fixed_t y) {
    if (TouchSpot *spot = touch_spot(id, false)) spot->x = x, spot->y = y;
    touch_point(id, x, y, H_TOUCHEVENTF_MOVE);
}

// Points are queued one by one as they change, so there is nothing to group.
void touch_frame(void *, wl_touch *) {}

// The compositor took the points over (a gesture): lift them all.
void touch_cancel(void *, wl_touch *) {
    for (TouchSpot &spot : g_touch_spots)
        if (spot.id != 0) {
            // Undoes the plus 1 of the stored id.
            touch_point(spot.id - 1, spot.x, spot.y, H_TOUCHEVENTF_UP);
            spot.id = 0;
        }
}

const wl_touch_listener touch_listener = {.down = touch_down,
                                          .up = touch_up,
                                          .motion = touch_motion,
                                          .frame = touch_frame,
                                          .cancel = touch_cancel,
                                          .shape = nullptr,
                                          .orientation = nullptr};

// ---- Seat --------------------------------------------------------------------------

void seat_capabilities(void *, wl_seat *seat, uint32_t caps) {
    // Can arrive again with changed capabilities. Testing the stored pointer as well makes a
    // device once when it appears and drops it once when it goes; the null left behind lets it
    // return later.
    HWayland &w = h_wl();
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !w.pointer) {
        w.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(w.pointer, &pointer_listener, nullptr);
    } else if (!(caps & WL_SEAT_CAPABILITY_POINTER) && w.pointer) {
        wl_pointer_destroy(w.pointer);
        w.pointer = nullptr;
    }
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !w.keyboard) {
        w.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(w.keyboard, &keyboard_listener, nullptr);
    } else if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD) && w.keyboard) {
        wl_keyboard_destroy(w.keyboard);
        w.keyboard = nullptr;
        // No release will come from a keyboard that is gone.
        w.repeat_key = 0;
    }
    if ((caps & WL_SEAT_CAPABILITY_TOUCH) && !w.touch) {
        w.touch = wl_seat_get_touch(seat);
        wl_touch_add_listener(w.touch, &touch_listener, nullptr);
    } else if (!(caps & WL_SEAT_CAPABILITY_TOUCH) && w.touch) {
        wl_touch_destroy(w.touch);
        w.touch = nullptr;
    }
}

void seat_name(void *, wl_seat *, const char *) {}

}  // namespace

// Declared extern in wl_internal.h, so registry_global can attach it to the seat despite being
// const.
const wl_seat_listener h_wl_seat_listener = {seat_capabilities, seat_name};

// Makes the repeats that came due since the last call, so it has to be called regularly while a
// key is held. The test of the rate also protects the division below.
void h_wl_repeat_poll() {
    HWayland &w = h_wl();
    if (!w.repeat_key || w.repeat_rate <= 0) return;
    uint64_t now = h_posix_counter();
    // 25 repeats a second give 40,000,000 ns.
    uint64_t period = 1000000000u / uint64_t(w.repeat_rate);
    // A late frame gets the repeats it missed, as a held key gives them on
    // Win32, but a stall (a blocked dialog, a debugger) does not flood the queue.
    for (int given = 0; now >= w.repeat_next; given++) {
        // After a one second stall at 25 a second about 25 are due: 8 are sent, the rest dropped,
        // and the schedule restarts one period from now.
        if (given == 8) {
            w.repeat_next = now + period;
            break;
        }
        // Goes through the normal key path with the modifiers of this moment, marked as already
        // down.
        key_message(w.repeat_key, true, true);
        // Counted from the planned time, not from now, so late calls do not slow the average rate.
        w.repeat_next += period;
    }
}

void h_wl_cursor_show() {
    HWayland &w = h_wl();
    if (!w.pointer) return;
    wl_cursor *cursor =
        w.cursor_theme ? wl_cursor_theme_get_cursor(w.cursor_theme, "left_ptr") : nullptr;
    if (!cursor || cursor->image_count < 1 || !w.cursor_surface) {
        // Without a theme the compositor's own (or none) is better than a blank.
        return;
    }
    // The first image alone is shown; an animated cursor stands still.
    wl_cursor_image *image = cursor->images[0];
    // The buffer belongs to the cursor theme and must not be destroyed here.
    wl_buffer *buffer = wl_cursor_image_get_buffer(image);
    if (!buffer) return;
    // The compositor ignores the request unless the serial is that of the latest enter.
    wl_pointer_set_cursor(w.pointer, w.pointer_serial, w.cursor_surface, int32_t(image->hotspot_x),
                          int32_t(image->hotspot_y));
    wl_surface_attach(w.cursor_surface, buffer, 0, 0);
    wl_surface_damage(w.cursor_surface, 0, 0, int32_t(image->width), int32_t(image->height));
    // The attached image and the damage take effect with this commit.
    wl_surface_commit(w.cursor_surface);
}
