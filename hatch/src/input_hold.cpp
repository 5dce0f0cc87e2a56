// Input that would undo a change no frame has seen yet (a button released
// before any frame saw it pressed) waits here for the next frame, and with
// it everything that came after, so the order of pointers and keys is kept.
// Each frame takes the waiting input in order up to the next such change, so
// at most one edge per button and frame is held back; motion still merges.
#include "h_core.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

enum class HHeldKind { MESSAGE, POINTER_SET, POINTER_FREE, BUTTON_EVENT };

struct HHeld {
    HHeldKind kind;
    HMessage message;  // MESSAGE
    uint slot;         // POINTER_SET, POINTER_FREE; the user of a BUTTON_EVENT
    float x, y;
    boolean buttons[H_POINTER_BUTTON_MAX];
    bool has_buttons;
    uint code, character;
    boolean state;
};

// Grown once by a burst and kept: steady input costs no allocation.
std::vector<HHeld> h_held;
size_t h_held_next = 0;  // the first entry not yet taken

bool h_held_empty() { return h_held_next == h_held.size(); }

void h_held_push(const HHeld &held) {
    if (h_held.capacity() == 0) h_held.reserve(64);
    h_held.push_back(held);
}

bool h_held_would_lose(const HHeld &held) {
    switch (held.kind) {
        case HHeldKind::MESSAGE:
            return h_window_proc_would_lose(held.message);
        case HHeldKind::POINTER_SET:
            return held.has_buttons && h_pointer_change_would_lose(held.slot, held.buttons);
        default:
            return false;
    }
}

void h_held_apply(const HHeld &held) {
    switch (held.kind) {
        case HHeldKind::MESSAGE:
            h_window_proc(held.message);
            break;
        case HHeldKind::POINTER_SET:
            h_pointer_apply(held.slot, held.x, held.y, held.has_buttons ? held.buttons : nullptr);
            break;
        case HHeldKind::POINTER_FREE:
            h_pointer_free_apply(held.slot);
            break;
        case HHeldKind::BUTTON_EVENT:
            h_button_event_add(held.slot, held.code, held.state, held.character);
            break;
    }
}

}  // namespace

void h_input_hold_reset() {
    h_held.clear();
    h_held_next = 0;
}

bool h_input_holding() { return !h_held_empty(); }

bool h_input_release() {
    while (!h_held_empty()) {
        const HHeld &held = h_held[h_held_next];
        if (h_held_would_lose(held)) break;
        h_held_next++;
        h_held_apply(held);
        if (h_platform.quit) break;
    }
    // What was taken goes; the rest moves to the front (no allocation).
    h_held.erase(h_held.begin(), h_held.begin() + std::ptrdiff_t(h_held_next));
    h_held_next = 0;
    return !h_platform.quit;
}

void h_input_message(const HMessage &message) {
    if (h_input_holding() || h_window_proc_would_lose(message)) {
        HHeld held{};
        held.kind = HHeldKind::MESSAGE;
        held.message = message;
        h_held_push(held);
        return;
    }
    h_window_proc(message);
}

extern "C" {

void hatch_plugin_pointer_set(uint pointer, float x, float y, const boolean *buttons) {
    if (pointer >= H_POINTER_MAX) return;
    if (!h_input_holding() &&
        (buttons == nullptr || !h_pointer_change_would_lose(pointer, buttons))) {
        h_pointer_apply(pointer, x, y, buttons);
        return;
    }
    HHeld held{};
    held.kind = HHeldKind::POINTER_SET;
    held.slot = pointer;
    held.x = x;
    held.y = y;
    held.has_buttons = buttons != nullptr;
    if (buttons != nullptr)
        memcpy(held.buttons, buttons, h_pointer_button_count(pointer) * sizeof(boolean));
    h_held_push(held);
}

void hatch_plugin_pointer_free(uint pointer) {
    if (pointer >= H_POINTER_MAX) return;
    if (!h_input_holding()) {
        h_pointer_free_apply(pointer);
        return;
    }
    HHeld held{};
    held.kind = HHeldKind::POINTER_FREE;
    held.slot = pointer;
    h_held_push(held);
}

void hatch_plugin_button_set(uint user_id, uint button, boolean state, uint character) {
    if (!h_input_holding()) {
        h_button_event_add(user_id, button, state, character);
        return;
    }
    HHeld held{};
    held.kind = HHeldKind::BUTTON_EVENT;
    held.slot = user_id;
    held.code = button;
    held.state = state;
    held.character = character;
    h_held_push(held);
}

}  // extern "C"
