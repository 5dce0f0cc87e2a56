// Button names the robot understands. The function table hands out codes by
// button table index (hatch_plugin_button_allocate with an index below
// HATCH_BUTTON_FIRST_FREE), so the robot keeps the table's names beside the
// public indices of hatch.h.
#include "robot_script.h"

#include "hatch.h"

#include <cctype>
#include <string>

namespace {

// Pairs a script name with its index in the button table. robot_button_name searches these in
// order after its number ranges.
struct RobotNamedButton {
    const char *name;
    int index;
};

// The entries with a name of their own; digits, letters, the number pad and
// F1 to F24 follow from their first index. Entry 26 has no name.
const RobotNamedButton robot_named_buttons[] = {
    {"Cancel", HATCH_BUTTON_CANCEL},
    {"Back", HATCH_BUTTON_BACK},
    {"Tab", HATCH_BUTTON_TAB},
    {"Clear", HATCH_BUTTON_CLEAR},
    {"Return", HATCH_BUTTON_RETURN},
    {"Shift", HATCH_BUTTON_SHIFT},
    {"Control", HATCH_BUTTON_CONTROL},
    {"Menu", HATCH_BUTTON_MENU},
    {"Pause", HATCH_BUTTON_PAUSE},
    {"Capital", HATCH_BUTTON_CAPITAL},
    {"Escape", HATCH_BUTTON_ESCAPE},
    {"Space", HATCH_BUTTON_SPACE},
    {"Previous", HATCH_BUTTON_PREVIOUS},
    {"Next", HATCH_BUTTON_NEXT},
    {"End", HATCH_BUTTON_END},
    {"Home", HATCH_BUTTON_HOME},
    {"Left", HATCH_BUTTON_LEFT},
    {"Up", HATCH_BUTTON_UP},
    {"Right", HATCH_BUTTON_RIGHT},
    {"Down", HATCH_BUTTON_DOWN},
    {"Select", HATCH_BUTTON_SELECT},
    {"Print", HATCH_BUTTON_PRINT},
    {"Execute", HATCH_BUTTON_EXECUTE},
    {"Screenshot", HATCH_BUTTON_SCREENSHOT},
    {"Insert", HATCH_BUTTON_INSERT},
    {"Delete", HATCH_BUTTON_DELETE},
    {"Help", HATCH_BUTTON_HELP},
    {"Multiply", HATCH_BUTTON_MULTIPLY},
    {"Add", HATCH_BUTTON_ADD},
    {"Subtract", HATCH_BUTTON_SUBTRACT},
    {"Divide", HATCH_BUTTON_DIVIDE},
    {"Volume down", HATCH_BUTTON_VOLUME_DOWN},
    {"Volume up", HATCH_BUTTON_VOLUME_UP},
    {"Next track", HATCH_BUTTON_NEXT_TRACK},
    {"Previous track", HATCH_BUTTON_PREVIOUS_TRACK},
    {"Stop", HATCH_BUTTON_STOP},
    {"Play/Pause", HATCH_BUTTON_PLAY_PAUSE},
    {"Face A", HATCH_BUTTON_FACE_A},
    {"Face B", HATCH_BUTTON_FACE_B},
    {"Face C", HATCH_BUTTON_FACE_C},
    {"Face D", HATCH_BUTTON_FACE_D},
    {"Face X", HATCH_BUTTON_FACE_X},
    {"Face Y", HATCH_BUTTON_FACE_Y},
    {"Face Z", HATCH_BUTTON_FACE_Z},
    {"Face W", HATCH_BUTTON_FACE_W},
    {"Yes", HATCH_BUTTON_YES},
    {"No", HATCH_BUTTON_NO},
    {"Undo", HATCH_BUTTON_UNDO},
    {"Redo", HATCH_BUTTON_REDO},
    {"Cut", HATCH_BUTTON_CUT},
    {"Copy", HATCH_BUTTON_COPY},
    {"Paste", HATCH_BUTTON_PASTE},
    {"Search", HATCH_BUTTON_SEARCH},
    {"Sholder Left 1", HATCH_BUTTON_SHOLDER_LEFT_1},
    {"Sholder Left 2", HATCH_BUTTON_SHOLDER_LEFT_2},
    {"Sholder Left 3", HATCH_BUTTON_SHOLDER_LEFT_3},
    {"Sholder Left 4", HATCH_BUTTON_SHOLDER_LEFT_4},
    {"Sholder Right 1", HATCH_BUTTON_SHOLDER_RIGHT_1},
    {"Sholder Right 2", HATCH_BUTTON_SHOLDER_RIGHT_2},
    {"Sholder Right 3", HATCH_BUTTON_SHOLDER_RIGHT_3},
    {"Sholder Right 4", HATCH_BUTTON_SHOLDER_RIGHT_4},
    {"Scroll up", HATCH_BUTTON_SCROLL_UP},
    {"Scroll down", HATCH_BUTTON_SCROLL_DOWN},
    {"Scroll left", HATCH_BUTTON_SCROLL_LEFT},
    {"Scroll right", HATCH_BUTTON_SCROLL_RIGHT},
    {"Inventory next", HATCH_BUTTON_INVENTORY_NEXT},
    {"Inventory Previus", HATCH_BUTTON_INVENTORY_PREVIUS},
};

// Compares byte by byte once the lengths agree. The casts matter because tolower is undefined for
// negative values, which a plain char above 127 can have.
bool robot_same_ignoring_case(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    return true;
}

}  // namespace

// Gives the script name of a table index, or an empty string if it has none. The four ranges rely
// on consecutive indices, so the name follows from the distance to the first one.
std::string robot_button_name(int index) {
    if (index >= HATCH_BUTTON_0 && index <= HATCH_BUTTON_9)
        return std::string(1, char('0' + index - HATCH_BUTTON_0));
    if (index >= HATCH_BUTTON_A && index <= HATCH_BUTTON_Z)
        return std::string(1, char('A' + index - HATCH_BUTTON_A));
    if (index >= HATCH_BUTTON_NUM_PAD_0 && index <= HATCH_BUTTON_NUM_PAD_9)
        return "Num Pad " + std::to_string(index - HATCH_BUTTON_NUM_PAD_0);
    // The + 1 is there because these names start at 1, unlike the digits: HATCH_BUTTON_F1 + 4 is
    // F5.
    if (index >= HATCH_BUTTON_F1 && index <= HATCH_BUTTON_F24)
        return "F" + std::to_string(index - HATCH_BUTTON_F1 + 1);
    for (const RobotNamedButton &button : robot_named_buttons)
        if (button.index == index) return button.name;
    // Empty marks an index without a name, which robot_button_index skips.
    return "";
}

// Finds a name by building the name of every index below HATCH_BUTTON_FIRST_FREE and comparing, so
// both directions share one set of names. Returns -1 when nothing matches.
int robot_button_index(const std::string &name) {
    if (name.empty()) return -1;
    // The first match that differs only in case, kept in reserve while the search for an exact one
    // goes on.
    int loose = -1;
    for (int i = 0; i < int(HATCH_BUTTON_FIRST_FREE); i++) {
        std::string candidate = robot_button_name(i);
        if (candidate.empty()) continue;
        // An exact match wins at once, even if a loose one was found at a lower index.
        if (candidate == name) return i;
        // "volume UP" ends up here and finds Volume up; spaces still have to match. The loose < 0
        // test keeps the lowest index if several names would fit.
        if (loose < 0 && robot_same_ignoring_case(candidate, name)) loose = i;
    }
    return loose;
}

// The key that goes with a typed character, or -1. Upper and lower case share a key, so 'c' and
// 'C' both give HATCH_BUTTON_A + 2, and no Shift is implied.
int robot_character_key(uint32_t character) {
    if (character >= 'a' && character <= 'z') return HATCH_BUTTON_A + int(character - 'a');
    if (character >= 'A' && character <= 'Z') return HATCH_BUTTON_A + int(character - 'A');
    // The digits of the main row, not the number pad: '7' gives HATCH_BUTTON_0 + 7.
    if (character >= '0' && character <= '9') return HATCH_BUTTON_0 + int(character - '0');
    if (character == ' ') return HATCH_BUTTON_SPACE;
    // Not an error: robot_command_step then sends the character without a key around it.
    return -1;
}
