// Lists application strings with the ids quiver_translate looks them up by,
// as lines ready for "quiver_language_translation.txt":
//
//   quiver_translation_ids file.c ...   every quiver_translate("...") in the sources
//   quiver_translation_ids -s "text"    the given strings
//   quiver_translation_ids < list.txt   one string per line
//
// A line feed in a string is written as '$', as the translation file reads it;
// a '$' given with -s or on standard input stands for a line feed too.
// A translator keeps each line's "<id=N>" and replaces the text after the '>'.
#include "quiver.h"
#include "tool_options.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::set<std::string> g_printed;

void print_entry(const std::string &text) {
    if (!g_printed.insert(text).second) return;
    std::string shown = text;
    for (char &c : shown)
        if (c == '\n') c = '$';
    std::printf("<id=%u>%s\n", quiver_translation_id(text.c_str()), shown.c_str());
}

std::string dollars_to_line_feeds(std::string text) {
    for (char &c : text)
        if (c == '$') c = '\n';
    return text;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads one C string literal starting at the opening quote; false when it
// is not closed on the line it starts.
bool read_literal(const std::string &src, size_t &at, std::string &out) {
    for (at++; at < src.size(); at++) {
        char c = src[at];
        if (c == '"') {
            at++;
            return true;
        }
        if (c == '\n') return false;
        if (c != '\\' || at + 1 >= src.size()) {
            out += c;
            continue;
        }
        char e = src[++at];
        switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'a':
                out += '\a';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'v':
                out += '\v';
                break;
            case 'x': {
                int value = 0, digits = 0, d;
                while (at + 1 < src.size() && (d = hex_digit(src[at + 1])) >= 0)
                    value = value * 16 + d, at++, digits++;
                if (digits > 0) out += char(value);
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    int value = e - '0';
                    for (int n = 0;
                         n < 2 && at + 1 < src.size() && src[at + 1] >= '0' && src[at + 1] <= '7';
                         n++)
                        value = value * 8 + (src[++at] - '0');
                    out += char(value);
                } else {
                    out += e;  // \" \' \\ \?
                }
        }
    }
    return false;
}

void skip_blanks(const std::string &src, size_t &at) {
    while (at < src.size() &&
           (src[at] == ' ' || src[at] == '\t' || src[at] == '\n' || src[at] == '\r'))
        at++;
}

// Every quiver_translate call whose argument is a string literal (adjacent
// literals joined, as the compiler joins them).
bool scan_source(const char *path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "quiver_translation_ids: cannot read %s\n", path);
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string src = buffer.str();
    const std::string call = "quiver_translate";
    for (size_t at = src.find(call); at != std::string::npos; at = src.find(call, at)) {
        at += call.size();
        skip_blanks(src, at);
        if (at >= src.size() || src[at] != '(') continue;
        at++;
        skip_blanks(src, at);
        std::string text;
        bool any = false;
        while (at < src.size() && src[at] == '"') {
            if (!read_literal(src, at, text)) break;
            any = true;
            skip_blanks(src, at);
        }
        if (any && at < src.size() && src[at] == ')') print_entry(text);
    }
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    const ToolUsage tool = {"quiver_translation_ids",
                            "[source files] [-s string] ...",
                            "Prints the <id=N>text lines a translator edits into\n"
                            "quiver_language_translation.txt: for the strings of the sources,\n"
                            "each -s string, or (no arguments) each line of standard input.\n",
                            0,
                            -1,
                            "-s"};
    if (int status = tool_options_check(tool, argc, argv); status >= 0) return status;
    bool ok = true, any_argument = false;
    for (int i = 1; i < argc; i++) {
        any_argument = true;
        std::string arg = argv[i];
        if (arg == "-s") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "quiver_translation_ids: -s needs a string\n");
                return 2;
            }
            print_entry(dollars_to_line_feeds(argv[++i]));
        } else {
            ok = scan_source(argv[i]) && ok;
        }
    }
    if (!any_argument) {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) print_entry(dollars_to_line_feeds(line));
        }
    }
    return ok ? 0 : 1;
}
