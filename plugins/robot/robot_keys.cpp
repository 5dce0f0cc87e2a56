// Button names the robot understands. The function table hands out codes by
// button table index (hatch_plugin_button_allocate with an index below 138),
// so the robot looks names up in the platform's own list of predefined buttons.
#include "robot_script.h"

#include "h_button_names.h"

#include <cctype>
#include <string>

namespace {

constexpr int robot_digit_first = 28, robot_letter_first = 38;

// The name of button table entry index; empty for the unnamed entry 26.
std::string robot_button_name(int index) {
    static HButtonSpec predefined[H_PREDEFINED_BUTTON_COUNT];
    if (predefined[0].name == nullptr) h_predefined_buttons_fill(predefined);
    return index == 26 ? "" : predefined[index].name;
}

bool robot_same_ignoring_case(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    return true;
}

}  // namespace

int robot_button_index(const std::string &name) {
    if (name.empty()) return -1;
    int loose = -1;
    for (int i = 0; i < int(H_PREDEFINED_BUTTON_COUNT); i++) {
        std::string candidate = robot_button_name(i);
        if (candidate == name) return i;
        if (loose < 0 && robot_same_ignoring_case(candidate, name)) loose = i;
    }
    return loose;
}

int robot_character_key(uint32_t character) {
    if (character >= 'a' && character <= 'z') return robot_letter_first + int(character - 'a');
    if (character >= 'A' && character <= 'Z') return robot_letter_first + int(character - 'A');
    if (character >= '0' && character <= '9') return robot_digit_first + int(character - '0');
    if (character == ' ') return 11;  // Space
    return -1;
}
