// The button table, this frame's button events, their queries, and the
// plug-in operations on users and buttons.
#include "h_core.h"
#include "h_button_names.h"

#include <cstring>

namespace {

// Marks a free slot: allocation compares names with this text, and freeing points the name back to
// it.
const char *const h_unnamed = "Unnamed";

// Names are kept as pointers, not copies, so a string given by a plug-in must stay valid for as
// long as its slot holds it.
HButtonName h_button_table[HATCH_BUTTON_COUNT];

// A wanted id of (uint)-1 matches events from every user.
bool h_user_matches(uint wanted, uint user_id) { return wanted == (uint)-1 || wanted == user_id; }

}  // namespace

extern "C" {
HButtonName *hatch_buttons = nullptr;
}

void h_buttons_build() {
    // Each slot first gets its own logical code, so slots that the predefined entries don't
    // overwrite already have a unique one to hand out. Building again drops the names given by
    // plug-ins.
    for (uint i = 0; i < HATCH_BUTTON_COUNT; i++)
        h_button_table[i] = HButtonName{h_unnamed, H_LOGICAL_CODE_BASE + i};
    HButtonSpec predefined[H_PREDEFINED_BUTTON_COUNT];
    h_predefined_buttons_fill(predefined);
    for (uint i = 0; i < H_PREDEFINED_BUTTON_COUNT; i++)
        h_button_table[i] = HButtonName{predefined[i].name, predefined[i].code};
    hatch_buttons = h_button_table;
}

// There is no range check: index must be below HATCH_BUTTON_COUNT.
uint h_button_code(uint index) { return h_button_table[index].code; }

void h_button_event_add(uint user_id, uint button, boolean state, uint character) {
    HInputState *input = hatch_get_input_state();
    if (input->button_event_count >= H_BUTTON_EVENT_MAX) return;
    input->button_event[input->button_event_count++] =
        HButtonEvent{button, character, state, user_id};
}

// Compacts the list in place; kept never passes i, so no unread event is overwritten. A wheel
// press survives one call as a release, and the next call drops it because its state is then
// FALSE. For example, A down followed by Scroll up down leaves one event, Scroll up released.
void h_button_events_prune() {
    HInputState *input = hatch_get_input_state();
    uint kept = 0;
    for (uint i = 0; i < input->button_event_count; i++) {
        HButtonEvent event = input->button_event[i];
        uint button = event.button;
        bool wheel = button == h_button_code(HATCH_BUTTON_SCROLL_UP) ||
                     button == h_button_code(HATCH_BUTTON_SCROLL_DOWN) ||
                     button == h_button_code(HATCH_BUTTON_SCROLL_LEFT) ||
                     button == h_button_code(HATCH_BUTTON_SCROLL_RIGHT);
        if (wheel && event.state) {
            event.state = FALSE;  // the window system sends no wheel release
            input->button_event[kept++] = event;
        }
    }
    input->button_event_count = kept;
}

extern "C" {

// Looks for a press event in the current list, not for a held button: a press followed by a
// release in the same list still gives TRUE.
boolean hatch_button_get(uint user_id, uint button) {
    const HInputState *input = hatch_get_input_state();
    for (uint i = 0; i < input->button_event_count; i++) {
        const HButtonEvent &event = input->button_event[i];
        if (event.button == button && event.state && h_user_matches(user_id, event.user_id))
            return TRUE;
    }
    return FALSE;
}

// The caller keeps *press between calls, since it is the starting state here. The last matching
// event wins, so a press and release in one list end as FALSE. Outside HAM_EVENT mode neither
// value is touched.
void hatch_button_get_up_down(uint user_id, boolean *press, boolean *last_press, uint button) {
    const HInputState *input = hatch_get_input_state();
    if (input->mode != HAM_EVENT) return;
    *last_press = *press;
    for (uint i = 0; i < input->button_event_count; i++) {
        const HButtonEvent &event = input->button_event[i];
        if (event.button == button && h_user_matches(user_id, event.user_id)) *press = event.state;
    }
}

boolean hatch_button_get_name(uint user_id, uint button, char *buffer, uint buffer_size) {
    (void)user_id;
    // The first entry with the code wins: 8 belongs to entries 1 and 26 and gives "Back".
    for (const HButtonName &entry : h_button_table) {
        if (entry.code != button) continue;
        if (buffer_size == 0)  // no room even for the NUL
            return TRUE;
        size_t length = strlen(entry.name);
        // Cuts the name to fit with its NUL: "Shift" in a buffer of 4 becomes "Shi". With size 0
        // the subtraction would wrap, hence the earlier return.
        if (length > buffer_size - 1) length = buffer_size - 1;
        memcpy(buffer, entry.name, length);
        buffer[length] = '\0';
        return TRUE;
    }
    return FALSE;
}

void hatch_button_keyboard(uint user_id) {
    (void)user_id;  // no on-screen keyboard on this platform
}

uint hatch_plugin_user_allocate(void) { return hatch_get_input_state()->user_count++; }

// An index below HATCH_BUTTON_FIRST_FREE returns that entry's code and ignores the name. Any other
// index only asks for the first free slot, whichever that is.
uint hatch_plugin_button_allocate(uint index, const char *name) {
    if (index < HATCH_BUTTON_FIRST_FREE) return h_button_table[index].code;
    for (uint i = HATCH_BUTTON_FIRST_FREE; i < HATCH_BUTTON_COUNT; i++) {
        if (strcmp(h_button_table[i].name, h_unnamed) == 0) {
            // A null pointer must not be stored, because strcmp and strlen read every name they
            // reach.
            h_button_table[i].name = name != nullptr ? name : "";
            return h_button_table[i].code;
        }
    }
    return (uint)-1;
}

// Only the name is reset; the code stays with the slot for its next owner. Entries below
// HATCH_BUTTON_FIRST_FREE are left alone.
void hatch_plugin_button_free(uint button) {
    for (uint i = HATCH_BUTTON_FIRST_FREE; i < HATCH_BUTTON_COUNT; i++)
        if (h_button_table[i].code == button) h_button_table[i].name = h_unnamed;
}

}  // extern "C"
