// The robot's script: one command per line, parsed up front so that a bad
// line stops the robot before it has done anything.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class RobotOp {
    wait,   // count frames
    move,   // x, y over count frames
    press,  // pointer button
    release,
    click,  // press, release in the next frame
    key,    // press and release of button_index in one frame
    key_down,
    key_up,
    type,        // text, one character per frame
    character,   // one character event (code)
    screenshot,  // file
    measure,     // forget the frame times so far
    report,      // file for the JSON report
};

struct RobotCommand {
    RobotOp op = RobotOp::wait;
    unsigned line = 0;
    unsigned count = 1;          // frames (wait, move)
    float x = 0, y = 0;          // move target in pointer space
    unsigned button = 0;         // pointer button (press, release, click)
    unsigned button_index = 0;   // button table index (key, key_down, key_up)
    std::vector<uint32_t> text;  // type: Latin-1 characters; character: one code
    std::string file;            // screenshot, report
};

struct RobotScript {
    std::vector<RobotCommand> commands;
    bool uses_pointer = false;
};

// Parses the whole text. On the first bad line returns false with *error
// holding "line N: reason".
bool robot_script_parse(const std::string &text, RobotScript *script, std::string *error);

// Button table index of a name ("Return", "A", "Num Pad 3", ...), exact or
// ignoring case; -1 when no button has that name.
int robot_button_index(const std::string &name);
// The name of button table entry index below HATCH_BUTTON_FIRST_FREE; empty
// for the unnamed entry 26.
std::string robot_button_name(int index);
// Index of the key that produces a character when typed (letters, digits,
// space); -1 for characters sent without a key.
int robot_character_key(uint32_t character);
