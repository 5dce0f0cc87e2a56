// The button table, this frame's button events, their queries, and the
// plug-in operations on users and buttons.
#include "h_core.h"

#include <cstring>

namespace {

const char* const h_unnamed = "Unnamed";
constexpr uint H_LOGICAL_CODE_BASE = 0x10000;  // code of a button no key produces: base + index

HButtonName h_button_table[HATCH_BUTTON_COUNT];

struct HKeyEntry {
    const char* name;
    uint code;
};

// Entries 0 to 27: keys with irregular virtual key codes. Entry 26 stays
// unnamed but answers Backspace (8) like "Back".
const HKeyEntry h_first_keys[] = {
    {"Cancel", 3},    {"Back", 8},     {"Tab", 9},          {"Clear", 12},   {"Return", 13},
    {"Shift", 16},    {"Control", 17}, {"Menu", 18},        {"Pause", 19},   {"Capital", 20},
    {"Escape", 27},   {"Space", 32},   {"Previous", 33},    {"Next", 34},    {"End", 35},
    {"Home", 36},     {"Left", 37},    {"Up", 38},          {"Right", 39},   {"Down", 40},
    {"Select", 41},   {"Print", 42},   {"Execute", 43},     {"Screenshot", 44},
    {"Insert", 45},   {"Delete", 46},  {h_unnamed, 8},      {"Help", 47},
};

const char* const h_digit_names[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
const char* const h_letter_names[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                        "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                        "S", "T", "U", "V", "W", "X", "Y", "Z"};
const char* const h_num_pad_names[10] = {"Num Pad 0", "Num Pad 1", "Num Pad 2", "Num Pad 3",
                                         "Num Pad 4", "Num Pad 5", "Num Pad 6", "Num Pad 7",
                                         "Num Pad 8", "Num Pad 9"};
const HKeyEntry h_operator_keys[] = {
    {"Multiply", 106}, {"Add", 107}, {"Subtract", 109}, {"Divide", 111}};
const char* const h_function_names[24] = {
    "F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",  "F9",  "F10", "F11", "F12",
    "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};

// Entries 102 to 137: logical buttons, code 0x10000 + index.
const char* const h_logical_names[] = {
    "Volume down", "Volume up", "Next track", "Previous track", "Stop", "Play/Pause",
    "Face A", "Face B", "Face C", "Face D", "Face X", "Face Y", "Face Z", "Face W",
    "Yes", "No", "Undo", "Redo", "Cut", "Copy", "Paste", "Search",
    "Sholder Left 1", "Sholder Left 2", "Sholder Left 3", "Sholder Left 4",
    "Sholder Right 1", "Sholder Right 2", "Sholder Right 3", "Sholder Right 4",
    "Scroll up", "Scroll down", "Scroll left", "Scroll right", "Inventory next",
    "Inventory Previus",
};
static_assert(sizeof(h_first_keys) / sizeof(h_first_keys[0]) == HATCH_BUTTON_0);
static_assert(HATCH_BUTTON_VOLUME_DOWN + sizeof(h_logical_names) / sizeof(h_logical_names[0]) ==
              HATCH_BUTTON_FIRST_FREE);

void h_keys_fill(uint first, const char* const* names, uint count, uint first_code) {
    for (uint i = 0; i < count; i++)
        h_button_table[first + i] = HButtonName{names[i], first_code + i};
}

bool h_user_matches(uint wanted, uint user_id) {
    return wanted == (uint)-1 || wanted == user_id;
}

}  // namespace

extern "C" {
HButtonName* hatch_buttons = nullptr;
}

void h_buttons_build() {
    for (uint i = 0; i < HATCH_BUTTON_COUNT; i++)
        h_button_table[i] = HButtonName{h_unnamed, H_LOGICAL_CODE_BASE + i};
    uint index = 0;
    for (const HKeyEntry& key : h_first_keys)
        h_button_table[index++] = HButtonName{key.name, key.code};
    h_keys_fill(HATCH_BUTTON_0, h_digit_names, 10, '0');
    h_keys_fill(HATCH_BUTTON_A, h_letter_names, 26, 'A');
    h_keys_fill(HATCH_BUTTON_NUM_PAD_0, h_num_pad_names, 10, 96);
    index = HATCH_BUTTON_MULTIPLY;
    for (const HKeyEntry& key : h_operator_keys)
        h_button_table[index++] = HButtonName{key.name, key.code};
    h_keys_fill(HATCH_BUTTON_F1, h_function_names, 24, 112);
    index = HATCH_BUTTON_VOLUME_DOWN;
    for (const char* name : h_logical_names)
        h_button_table[index++].name = name;
    hatch_buttons = h_button_table;
}

uint h_button_code(uint index) {
    return h_button_table[index].code;
}

void h_button_event_add(uint user_id, uint button, boolean state, uint character) {
    HInputState* input = hatch_get_input_state();
    if (input->button_event_count >= H_BUTTON_EVENT_MAX)
        return;
    input->button_event[input->button_event_count++] = HButtonEvent{button, character, state, user_id};
}

void h_button_events_prune() {
    HInputState* input = hatch_get_input_state();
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

boolean hatch_button_get(uint user_id, uint button) {
    const HInputState* input = hatch_get_input_state();
    for (uint i = 0; i < input->button_event_count; i++) {
        const HButtonEvent& event = input->button_event[i];
        if (event.button == button && event.state && h_user_matches(user_id, event.user_id))
            return TRUE;
    }
    return FALSE;
}

void hatch_button_get_up_down(uint user_id, boolean* press, boolean* last_press, uint button) {
    const HInputState* input = hatch_get_input_state();
    if (input->mode != HAM_EVENT)
        return;
    *last_press = *press;
    for (uint i = 0; i < input->button_event_count; i++) {
        const HButtonEvent& event = input->button_event[i];
        if (event.button == button && h_user_matches(user_id, event.user_id))
            *press = event.state;
    }
}

boolean hatch_button_get_name(uint user_id, uint button, char* buffer, uint buffer_size) {
    (void)user_id;
    for (const HButtonName& entry : h_button_table) {
        if (entry.code != button)
            continue;
        if (buffer_size == 0)  // no room even for the NUL
            return TRUE;
        size_t length = strlen(entry.name);
        if (length > buffer_size - 1)
            length = buffer_size - 1;
        memcpy(buffer, entry.name, length);
        buffer[length] = '\0';
        return TRUE;
    }
    return FALSE;
}

void hatch_button_keyboard(uint user_id) {
    (void)user_id;  // no on-screen keyboard on this platform
}

uint hatch_plugin_user_allocate(void) {
    return hatch_get_input_state()->user_count++;
}

uint hatch_plugin_button_allocate(uint index, const char* name) {
    if (index < HATCH_BUTTON_FIRST_FREE)
        return h_button_table[index].code;
    for (uint i = HATCH_BUTTON_FIRST_FREE; i < HATCH_BUTTON_COUNT; i++) {
        if (strcmp(h_button_table[i].name, h_unnamed) == 0) {
            h_button_table[i].name = name != nullptr ? name : "";
            return h_button_table[i].code;
        }
    }
    return (uint)-1;
}

void hatch_plugin_button_set(uint user_id, uint button, boolean state, uint character) {
    h_button_event_add(user_id, button, state, character);
}

void hatch_plugin_button_free(uint button) {
    for (uint i = HATCH_BUTTON_FIRST_FREE; i < HATCH_BUTTON_COUNT; i++)
        if (h_button_table[i].code == button)
            h_button_table[i].name = h_unnamed;
}

}  // extern "C"
