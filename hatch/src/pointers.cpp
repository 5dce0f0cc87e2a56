// Pointer slots: allocation by the mouse, touch and plug-ins, the per-frame
// update of positions, deltas and click positions, and mouse warp / move.
#include "h_core.h"

#include <algorithm>
#include <cstring>

namespace {

// Keeps pointer state in one fixed array that the input record exposes directly, and turns raw
// positions and button states into per-frame deltas and click positions. Input is written between
// frames; then h_mouse_frame_update, h_pointers_frame_begin, the action passes and
// h_pointers_frame_end must run in that order. The frame end stores the baseline (negated
// positions, last_button) that the next frame begin and the input hold compare against.
HPointer h_pointer_slots[H_POINTER_MAX];

// A freed pointer whose button 0 is down, or was down last frame, keeps its slot until a frame end
// has settled the release.
bool h_pointer_is_free(const HPointer &pointer) {
    return pointer.name[0] == '\0' && !pointer.button[0] && !pointer.last_button[0];
}

// Bounds each loop and copy over the fixed button arrays, whatever button_count says.
uint h_tracked_buttons(const HPointer &pointer) {
    return std::min(pointer.button_count, H_POINTER_BUTTON_MAX);
}

void h_name_copy(char *destination, const char *name) {
    if (name == nullptr) name = "";
    strncpy(destination, name, H_NAME_MAX - 1);
    destination[H_NAME_MAX - 1] = '\0';
}

}  // namespace

uint h_pointer_button_count(uint slot) { return h_tracked_buttons(h_pointer_slots[slot]); }

// True when a button's state has changed since the last frame end and the new state would change
// it back. With last 0 and current 1, a new 0 would hide the press, so the caller queues it; a new
// 1 loses nothing.
bool h_pointer_change_would_lose(uint slot, const boolean *buttons) {
    // Frames see (and the frame end settles) the counted slots only.
    if (slot >= hatch_get_input_state()->pointer_count) return false;
    const HPointer &pointer = h_pointer_slots[slot];
    uint count = h_tracked_buttons(pointer);
    for (uint b = 0; b < count; b++)
        if (pointer.button[b] != pointer.last_button[b] &&
            (buttons[b] != FALSE) != (pointer.button[b] != FALSE))
            return true;
    return false;
}

// Stores the position unclamped; h_pointers_frame_begin limits it. Null buttons leave the button
// state as it was.
void h_pointer_apply(uint slot, float x, float y, const boolean *buttons) {
    HPointer &pointer = h_pointer_slots[slot];
    pointer.pointer_x = x;
    pointer.pointer_y = y;
    if (buttons != nullptr)
        memcpy(pointer.button, buttons, h_tracked_buttons(pointer) * sizeof(boolean));
}

void h_pointer_free_apply(uint slot) { h_pointer_slots[slot].name[0] = '\0'; }

void h_pointers_reset() {
    HInputState *input = hatch_get_input_state();
    for (HPointer &pointer : h_pointer_slots) {
        pointer = HPointer{};
        pointer.button_count = 1;
    }
    input->pointers = h_pointer_slots;
    input->pointer_count = 0;
    h_platform.mouse_warp = false;
    h_platform.mouse_move_pending = false;
    // With the count at 0 the mouse gets slot 0, which the mouse functions below index directly.
    hatch_plugin_pointer_allocate(0, 3, 0.0f, 0.0f, "mouse");
}

void h_mouse_frame_update() {
    HPlatform &p = h_platform;
    int cursor_x = 0, cursor_y = 0;
    h_ws.cursor_get(&cursor_x, &cursor_y);
    // Both moves show in the next frame's reading; this frame uses the one above.
    if (p.mouse_move_pending)
        h_ws.cursor_set(cursor_x + (int)((float)p.client_width * p.mouse_move_x / 2.0f),
                        cursor_y + (int)((float)p.client_height * p.mouse_move_y / 2.0f));
    // Comes after the pending move, so with both set the cursor ends at the centre.
    if (p.mouse_warp) h_ws.cursor_set(p.centre_x, p.centre_y);

    HPointer &mouse = h_pointer_slots[0];
    float width = (float)p.client_width;
    // Half the client width is one unit: at width 800 and centre 400, cursor 600 gives 200 / 800 *
    // 2 = 0.5. Y is divided by the width too, so units are square.
    mouse.pointer_x = (float)(cursor_x - p.centre_x) / width * 2.0f;
    mouse.pointer_y = (float)(cursor_y - p.centre_y - h_ws.title_offset()) / width * -2.0f;
    mouse.button_count = 3;
}

void h_pointers_frame_begin() {
    HInputState *input = hatch_get_input_state();
    // Vertical limit in width units: 600 / 800 gives -0.75 to 0.75.
    float aspect = (float)h_platform.client_height / (float)h_platform.client_width;
    for (uint i = 0; i < input->pointer_count; i++) {
        HPointer &pointer = h_pointer_slots[i];
        pointer.pointer_x = std::clamp(pointer.pointer_x, -1.0f, 1.0f);
        pointer.pointer_y = std::clamp(pointer.pointer_y, -aspect, aspect);
        // The delta holds minus last frame's position (see h_pointers_frame_end).
        pointer.delta_pointer_x += pointer.pointer_x;
        pointer.delta_pointer_y += pointer.pointer_y;
        uint buttons = h_tracked_buttons(pointer);
        for (uint b = 0; b < buttons; b++) {
            if (pointer.button[b] && !pointer.last_button[b]) {
                pointer.click_pointer_x[b] = pointer.pointer_x;
                pointer.click_pointer_y[b] = pointer.pointer_y;
            }
        }
    }
    // Cleared before the action passes, so a move requested there lasts until the next
    // h_mouse_frame_update.
    h_platform.mouse_move_pending = false;
}

void h_pointers_frame_end() {
    HInputState *input = hatch_get_input_state();
    // Trims free slots from the end only; a free slot between live ones stays, so live indices
    // never shift.
    while (input->pointer_count > 0 && h_pointer_is_free(h_pointer_slots[input->pointer_count - 1]))
        input->pointer_count--;
    for (uint i = 0; i < input->pointer_count; i++) {
        HPointer &pointer = h_pointer_slots[i];
        pointer.delta_pointer_x = -pointer.pointer_x;
        pointer.delta_pointer_y = -pointer.pointer_y;
        uint buttons = h_tracked_buttons(pointer);
        for (uint b = 0; b < buttons; b++) pointer.last_button[b] = pointer.button[b];
    }
}

extern "C" {

uint hatch_plugin_pointer_allocate(uint user_id, uint button_count, float x, float y,
                                   const char *name) {
    HInputState *input = hatch_get_input_state();
    uint slot = 0;
    while (slot < input->pointer_count && !h_pointer_is_free(h_pointer_slots[slot])) slot++;
    // Reached only when all slots are counted and none is free.
    if (slot == H_POINTER_MAX) return (uint)-1;

    HPointer &pointer = h_pointer_slots[slot];
    pointer.user_id = user_id;
    pointer.pointer_x = x;
    pointer.pointer_y = y;
    // So that the next frame's delta is the movement since allocation.
    pointer.delta_pointer_x = -x;
    pointer.delta_pointer_y = -y;
    for (uint b = 0; b < H_POINTER_BUTTON_MAX; b++) {
        pointer.click_pointer_x[b] = x;
        pointer.click_pointer_y[b] = y;
        pointer.button[b] = FALSE;
        pointer.last_button[b] = FALSE;
    }
    pointer.button_count = std::min(button_count, H_POINTER_BUTTON_MAX);
    h_name_copy(pointer.name, name);
    // Reusing a lower free slot must not shrink the count.
    input->pointer_count = std::max(input->pointer_count, slot + 1);
    return slot;
}

void hatch_set_mouse_warp(boolean warp) { h_platform.mouse_warp = warp != FALSE; }

void hatch_set_mouse_move(float x, float y) {
    const HPointer &mouse = h_pointer_slots[0];
    h_platform.mouse_move_x = x - mouse.pointer_x;
    // Subtracted the other way round from x because screen y grows downwards.
    h_platform.mouse_move_y = mouse.pointer_y - y;
    h_platform.mouse_move_pending = true;
}

}  // extern "C"
