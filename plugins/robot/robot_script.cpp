// Parser of the robot's script language (see README.md).
#include "robot_script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// Removes blanks, tabs and carriage returns at both ends; inner ones stay, which button names with
// spaces depend on.
std::string robot_trim(const std::string &s) {
    size_t begin = s.find_first_not_of(" \t\r");
    // A string of blanks alone has no first character to keep, and substr would throw on npos.
    if (begin == std::string::npos) return "";
    size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

// Splits at any run of white space, so extra blanks between arguments make no empty words.
std::vector<std::string> robot_words(const std::string &s) {
    std::vector<std::string> words;
    std::istringstream in(s);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool robot_parse_uint(const std::string &word, unsigned min, unsigned max, unsigned *out) {
    // Digits only, because strtoul alone would accept a sign and turn "-1" into a huge number.
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtoul reports overflow through errno but does not clear it on success, so an old error
    // would otherwise count against a good number.
    errno = 0;
    unsigned long value = std::strtoul(word.c_str(), nullptr, 10);
    // The range is checked while the value is still an unsigned long, so the narrowing below
    // cannot cut anything off.
    if (errno != 0 || value < min || value > max) return false;
    *out = unsigned(value);
    return true;
}

bool robot_parse_float(const std::string &word, float *out) {
    char *end = nullptr;
    errno = 0;
    float value = std::strtof(word.c_str(), &end);
    // *end must be the terminator, so "0.5x" is refused. strtof also reads "inf" and "nan", which
    // isfinite turns away.
    if (word.empty() || *end != '\0' || errno != 0 || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

// UTF-8 to Latin-1 code points; false for malformed text or characters above 255.
bool robot_latin1(const std::string &text, std::vector<uint32_t> *out) {
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char c = (unsigned char)text[i];
        if (c < 0x80) {
            out->push_back(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size() &&
                   ((unsigned char)text[i + 1] & 0xC0) == 0x80) {
            // The lead bytes C2 and C3 cover exactly 0x80 to 0xFF. For C3 A9: 3 shifted left by 6
            // is 0xC0, plus 0x29 gives 0xE9.
            out->push_back(((c & 0x1Fu) << 6) | ((unsigned char)text[i + 1] & 0x3Fu));
            // Steps over the second byte, which has been used already.
            i++;
        } else {
            return false;
        }
    }
    return true;
}

// A file the robot may write: a plain name in the working directory with the
// given extension, so a script cannot write elsewhere.
bool robot_plain_file(const std::string &name, const char *extension) {
    std::string ext = extension;
    // The name must be longer than the extension, so ".png" alone fails, and a leading dot is
    // refused as well.
    if (name.size() <= ext.size() || name[0] == '.' ||
        name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
        return false;
    // Neither slash nor backslash is in the list, so "shot-1.png" passes and "out/shot.png" does
    // not.
    return name.find_first_not_of(
               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
               "0123456789_.-") == std::string::npos;
}

constexpr unsigned robot_frames_max = 10000000;

// Parses one non-empty line; the reason on failure.
bool robot_parse_line(const std::string &line, RobotCommand *command, std::string *reason) {
    size_t split = line.find_first_of(" \t");
    std::string verb = line.substr(0, split);
    std::string rest = split == std::string::npos ? "" : robot_trim(line.substr(split));
    std::vector<std::string> args = robot_words(rest);
    // Checks the number of arguments and words the reason itself, for example "'move' takes 2 to 3
    // arguments", so callers just return false.
    auto arity = [&](size_t min, size_t max) {
        if (args.size() >= min && args.size() <= max) return true;
        *reason = "'" + verb + "' takes " +
                  (min == max ? std::to_string(min)
                              : std::to_string(min) + " to " + std::to_string(max)) +
                  " argument" + (max == 1 ? "" : "s");
        return false;
    };
    // The button argument is optional; without it command->button keeps the value a new
    // RobotCommand has.
    auto pointer_button = [&](RobotOp op) {
        command->op = op;
        if (!arity(0, 1)) return false;
        if (!args.empty() && !robot_parse_uint(args[0], 0, 2, &command->button)) {
            *reason = "pointer button must be 0, 1 or 2";
            return false;
        }
        return true;
    };
    auto key_name = [&](RobotOp op) {
        command->op = op;
        // Looks up the whole rest of the line rather than args, since names such as Volume up
        // contain spaces.
        int index = robot_button_index(rest);
        if (index < 0) {
            *reason = "no button is named '" + rest + "'";
            return false;
        }
        command->button_index = unsigned(index);
        return true;
    };
    auto file = [&](RobotOp op, const char *extension) {
        command->op = op;
        if (!arity(1, 1)) return false;
        if (!robot_plain_file(args[0], extension)) {
            *reason = std::string("file must be a plain name ending in ") + extension;
            return false;
        }
        command->file = args[0];
        return true;
    };

    if (verb == "wait") {
        command->op = RobotOp::wait;
        if (!arity(1, 1)) return false;
        if (!robot_parse_uint(args[0], 1, robot_frames_max, &command->count)) {
            *reason = "frame count must be a whole number from 1";
            return false;
        }
        return true;
    }
    if (verb == "move") {
        command->op = RobotOp::move;
        if (!arity(2, 3)) return false;
        if (!robot_parse_float(args[0], &command->x) || !robot_parse_float(args[1], &command->y)) {
            *reason = "position must be two numbers";
            return false;
        }
        // The third argument is optional too; with two, command->count keeps its initial value.
        if (args.size() == 3 && !robot_parse_uint(args[2], 1, robot_frames_max, &command->count)) {
            *reason = "frame count must be a whole number from 1";
            return false;
        }
        return true;
    }
    if (verb == "press") return pointer_button(RobotOp::press);
    if (verb == "release") return pointer_button(RobotOp::release);
    if (verb == "click") return pointer_button(RobotOp::click);
    if (verb == "key") return key_name(RobotOp::key);
    if (verb == "keydown") return key_name(RobotOp::key_down);
    if (verb == "keyup") return key_name(RobotOp::key_up);
    if (verb == "type") {
        command->op = RobotOp::type;
        // Everything after one separator is the text, inner spaces included.
        std::string text = split == std::string::npos ? "" : line.substr(split + 1);
        if (text.empty() || !robot_latin1(text, &command->text)) {
            *reason = "text must be one or more Latin-1 characters";
            return false;
        }
        return true;
    }
    if (verb == "char") {
        command->op = RobotOp::character;
        unsigned code = 0;
        if (!arity(1, 1)) return false;
        if (!robot_parse_uint(args[0], 1, 255, &code)) {
            *reason = "character code must be 1 to 255";
            return false;
        }
        // Stored as a text of one character, which robot_command_step reads as text[0].
        command->text.push_back(code);
        return true;
    }
    if (verb == "screenshot") return file(RobotOp::screenshot, ".png");
    if (verb == "report") return file(RobotOp::report, ".json");
    if (verb == "measure") {
        command->op = RobotOp::measure;
        return arity(0, 0);
    }
    *reason = "unknown command '" + verb + "'";
    return false;
}

}  // namespace

// Replaces the content of script with the commands of text, in order. The first bad line stops the
// parse, and error then names its number and the reason.
bool robot_script_parse(const std::string &text, RobotScript *script, std::string *error) {
    script->commands.clear();
    script->uses_pointer = false;
    std::istringstream in(text);
    unsigned number = 0;
    for (std::string raw; std::getline(in, raw);) {
        // Counts blank and comment lines as well, so the number matches what an editor shows.
        number++;
        // getline removes only the line feed, so a file with CRLF endings would leave a carriage
        // return at the end of the text of a type command.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string line = robot_trim(raw);
        if (line.empty() || line[0] == '#') continue;
        // type keeps its text as written (trailing spaces included).
        if (line.compare(0, 4, "type") == 0 && raw.size() > raw.find("type") + 4 &&
            raw[raw.find("type") + 4] == ' ')
            line = raw.substr(raw.find("type"));
        // Made anew for each line, so optional values start from their defaults and nothing
        // carries over from the line before.
        RobotCommand command;
        command.line = number;
        std::string reason;
        if (!robot_parse_line(line, &command, &reason)) {
            *error = "line " + std::to_string(number) + ": " + reason;
            // A failed parse leaves no commands behind, not even those of the good lines before.
            script->commands.clear();
            return false;
        }
        // Noted here so that ambit_lib_main knows before playback whether to ask for a pointer
        // slot.
        if (command.op == RobotOp::move || command.op == RobotOp::press ||
            command.op == RobotOp::release || command.op == RobotOp::click)
            script->uses_pointer = true;
        script->commands.push_back(command);
    }
    return true;
}
