// Button names the robot understands. The function table hands out codes by
// button table index (hatch_plugin_button_allocate with an index below 138),
// so the robot keeps the index of every named logical button.
#include "robot_script.h"

#include <cctype>
#include <string>

namespace {

// Entries 0 to 137 of the button table, except the generated runs (digits,
// letters, "Num Pad N", "F1".."F24"), which robot_button_name builds.
const char* const robot_fixed_names[] = {
    "Cancel", "Back", "Tab", "Clear", "Return", "Shift", "Control", "Menu", "Pause", "Capital",
    "Escape", "Space", "Previous", "Next", "End", "Home", "Left", "Up", "Right", "Down",
    "Select", "Print", "Execute", "Screenshot", "Insert", "Delete", nullptr, "Help"};
const char* const robot_operator_names[] = {"Multiply", "Add", "Subtract", "Divide"};
const char* const robot_logical_names[] = {
    "Volume down", "Volume up", "Next track", "Previous track", "Stop", "Play/Pause",
    "Face A", "Face B", "Face C", "Face D", "Face X", "Face Y", "Face Z", "Face W",
    "Yes", "No", "Undo", "Redo", "Cut", "Copy", "Paste", "Search",
    "Sholder Left 1", "Sholder Left 2", "Sholder Left 3", "Sholder Left 4",
    "Sholder Right 1", "Sholder Right 2", "Sholder Right 3", "Sholder Right 4",
    "Scroll up", "Scroll down", "Scroll left", "Scroll right", "Inventory next",
    "Inventory Previus"};

constexpr int robot_digit_first = 28, robot_letter_first = 38, robot_num_pad_first = 64,
              robot_operator_first = 74, robot_f_first = 78, robot_logical_first = 102,
              robot_named_count = 138;

// The name of button table entry index; empty for the unnamed entry 26.
std::string robot_button_name(int index) {
    if (index < robot_digit_first)
        return robot_fixed_names[index] ? robot_fixed_names[index] : "";
    if (index < robot_letter_first)
        return std::string(1, char('0' + index - robot_digit_first));
    if (index < robot_num_pad_first)
        return std::string(1, char('A' + index - robot_letter_first));
    if (index < robot_operator_first)
        return "Num Pad " + std::to_string(index - robot_num_pad_first);
    if (index < robot_f_first)
        return robot_operator_names[index - robot_operator_first];
    if (index < robot_logical_first)
        return "F" + std::to_string(index - robot_f_first + 1);
    return robot_logical_names[index - robot_logical_first];
}

bool robot_same_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i]))
            return false;
    return true;
}

}  // namespace

int robot_button_index(const std::string& name) {
    if (name.empty())
        return -1;
    int loose = -1;
    for (int i = 0; i < robot_named_count; i++) {
        std::string candidate = robot_button_name(i);
        if (candidate == name)
            return i;
        if (loose < 0 && robot_same_ignoring_case(candidate, name))
            loose = i;
    }
    return loose;
}

int robot_character_key(uint32_t character) {
    if (character >= 'a' && character <= 'z')
        return robot_letter_first + int(character - 'a');
    if (character >= 'A' && character <= 'Z')
        return robot_letter_first + int(character - 'A');
    if (character >= '0' && character <= '9')
        return robot_digit_first + int(character - '0');
    if (character == ' ')
        return 11;  // Space
    return -1;
}
