// The command line every tool of the family answers the same way: --help
// (usage on standard output, status 0), --version, and a usage line on
// standard error with status 2 for an unknown option or a wrong count of
// arguments, before the tool has done or written anything.
#pragma once

#include "ambit.h"

#include <cstdio>
#include <cstring>

struct ToolUsage {
    const char *name;           // as the user types it
    const char *arguments;      // e.g. "[out.png]"
    const char *about;          // what it does, one or more lines
    int min_arguments;          // positional ones
    int max_arguments;          // -1: any number
    const char *value_options;  // options followed by a value, e.g. "-s"; null: none
};

// -1: go on with the work; otherwise the status to end with.
inline int tool_options_check(const ToolUsage &tool, int argc, char **argv) {
    auto usage = [&](FILE *to) { std::fprintf(to, "usage: %s %s\n", tool.name, tool.arguments); };
    int positional = 0;
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            usage(stdout);
            std::printf("%s", tool.about);
            return 0;
        }
        if (std::strcmp(arg, "--version") == 0) {
            std::printf("%s (quiver family) %s\n", tool.name, QUIVER_FAMILY_VERSION_TEXT);
            return 0;
        }
    }
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (arg[0] != '-' || arg[1] == '\0') {
            positional++;
            continue;
        }
        if (tool.value_options != nullptr && std::strcmp(arg, tool.value_options) == 0) {
            if (++i < argc) continue;
            std::fprintf(stderr, "%s: %s needs a value\n", tool.name, arg);
        } else {
            std::fprintf(stderr, "%s: unknown option %s\n", tool.name, arg);
        }
        usage(stderr);
        return 2;
    }
    if (positional < tool.min_arguments ||
        (tool.max_arguments >= 0 && positional > tool.max_arguments)) {
        std::fprintf(stderr, "%s: %d argument%s\n", tool.name, positional,
                     positional == 1 ? "" : "s");
        usage(stderr);
        return 2;
    }
    return -1;
}
