// Names and codes of the 138 predefined entries of the button table. The
// platform builds its table from them; the robot's unit tests hold the
// robot's own key names against them.
#pragma once

#include <cstdint>

// The sum of the groups below: 28 first keys, 10 digits, 26 letters, 10 number pad keys, 4
// operators, 24 function keys and 36 logical buttons. The array passed to the fill function needs
// room for all of them.
constexpr uint32_t H_PREDEFINED_BUTTON_COUNT = 138;
// Lies far above the highest key code in the table, 135 for F24, so the two ranges cannot collide.
constexpr uint32_t H_LOGICAL_CODE_BASE = 0x10000;  // code of a button no key produces: base + index

// The names are string literals, so a copied pointer stays valid after the array of specs is gone.
struct HButtonSpec {
    const char *name;
    uint32_t code;
};

// Fills entries 0 to 137; entry 26 stays "Unnamed" but answers Backspace (8) like "Back".
inline void h_predefined_buttons_fill(HButtonSpec *out) {
    // Position in these lists decides the table index, so inserting or removing a name shifts
    // every later entry, and with it the codes of the logical buttons.
    static const HButtonSpec first_keys[] = {
        {"Cancel", 3},  {"Back", 8},     {"Tab", 9},       {"Clear", 12},      {"Return", 13},
        {"Shift", 16},  {"Control", 17}, {"Menu", 18},     {"Pause", 19},      {"Capital", 20},
        {"Escape", 27}, {"Space", 32},   {"Previous", 33}, {"Next", 34},       {"End", 35},
        {"Home", 36},   {"Left", 37},    {"Up", 38},       {"Right", 39},      {"Down", 40},
        {"Select", 41}, {"Print", 42},   {"Execute", 43},  {"Screenshot", 44}, {"Insert", 45},
        {"Delete", 46}, {"Unnamed", 8},  {"Help", 47},
    };
    static const char *const digits[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const char *const letters[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                            "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                            "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static const char *const num_pad[10] = {"Num Pad 0", "Num Pad 1", "Num Pad 2", "Num Pad 3",
                                            "Num Pad 4", "Num Pad 5", "Num Pad 6", "Num Pad 7",
                                            "Num Pad 8", "Num Pad 9"};
    // Codes are written out because they have gaps: 108 and 110 are not used here.
    static const HButtonSpec operators[] = {
        {"Multiply", 106}, {"Add", 107}, {"Subtract", 109}, {"Divide", 111}};
    static const char *const functions[24] = {
        "F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",  "F9",  "F10", "F11", "F12",
        "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
    // Entries 102 to 137: logical buttons, code 0x10000 + index.
    static const char *const logical[36] = {
        "Volume down",
        "Volume up",
        "Next track",
        "Previous track",
        "Stop",
        "Play/Pause",
        "Face A",
        "Face B",
        "Face C",
        "Face D",
        "Face X",
        "Face Y",
        "Face Z",
        "Face W",
        "Yes",
        "No",
        "Undo",
        "Redo",
        "Cut",
        "Copy",
        "Paste",
        "Search",
        "Sholder Left 1",
        "Sholder Left 2",
        "Sholder Left 3",
        "Sholder Left 4",
        "Sholder Right 1",
        "Sholder Right 2",
        "Sholder Right 3",
        "Sholder Right 4",
        "Scroll up",
        "Scroll down",
        "Scroll left",
        "Scroll right",
        "Inventory next",
        "Inventory Previus",
    };
    // Runs on through all the groups, so the order of the loops is the order of the table.
    uint32_t index = 0;
    for (const HButtonSpec &key : first_keys) out[index++] = key;
    // Entries 28 to 37, with the ASCII code of the digit: "7" is entry 35 with code 55.
    for (uint32_t i = 0; i < 10; i++) out[index++] = HButtonSpec{digits[i], '0' + i};
    // Entries 38 to 63, with the code of the capital letter: "C" is entry 40 with code 67.
    for (uint32_t i = 0; i < 26; i++) out[index++] = HButtonSpec{letters[i], 'A' + i};
    // Entries 64 to 73, with codes apart from the digit row: "Num Pad 5" has 101, "5" has 53.
    for (uint32_t i = 0; i < 10; i++) out[index++] = HButtonSpec{num_pad[i], 96 + i};
    for (const HButtonSpec &key : operators) out[index++] = key;
    // Entries 78 to 101, codes 112 to 135.
    for (uint32_t i = 0; i < 24; i++) out[index++] = HButtonSpec{functions[i], 112 + i};
    for (const char *name : logical) {
        // The index is both the position and the offset in the code, so it moves on only after
        // both uses. "Scroll up", at position 30 of its list, becomes entry 132 with code 0x10084.
        out[index] = HButtonSpec{name, H_LOGICAL_CODE_BASE + index};
        index++;
    }
}
