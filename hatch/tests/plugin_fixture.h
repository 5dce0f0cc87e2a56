// Fixture for the plug-in host: the probe plug-ins (real shared libraries
// built in plugins/testing) copied into the test's working directory before
// the platform starts there.
#pragma once

#include "core_fixture.h"

#include <filesystem>
#include <string>

class PluginTest : public CoreTest {
protected:
    // Copies a built plug-in into the working directory under file_name.
    void Install(const char *built_path, const char *file_name) {
        std::filesystem::copy_file(built_path, dir_ / file_name);
    }

    // Starts the platform and returns what start-up printed.
    std::string StartAndRead(int context_type = 0) {
        Start(800, 600, 0, FALSE, context_type);
        return ReadFile("my_stdout.txt");
    }

    // What the plug-ins print while frames run.
    std::string Frames(int count) {
        return h_test_stdout_of([&] {
            for (int i = 0; i < count; i++) Frame();
        });
    }
};

inline size_t h_test_count(const std::string &text, const std::string &part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        count++;
    return count;
}
