// Fixture for the platform core on the fake window system: each test runs
// in a fresh working directory, starts the platform there and steps frames.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "h_fake.h"
#include "h_internal.h"
#include "hatch.h"
#include "scratch_directory.h"
#include "terminal_streams.h"

inline std::string h_test_file_read(const std::filesystem::path &path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// What the body writes to one of the standard streams.
inline std::string h_test_output_of(int fd, const std::function<void()> &body) {
    fflush(fd == STDOUT_FILENO ? stdout : stderr);
    FILE *capture = tmpfile();
    dup2(fileno(capture), fd);
    body();
    fflush(fd == STDOUT_FILENO ? stdout : stderr);
    dup2(h_test_terminal_fd(fd), fd);
    rewind(capture);
    std::string text;
    char chunk[256];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), capture)) > 0) text.append(chunk, got);
    fclose(capture);
    return text;
}

inline std::string h_test_stdout_of(const std::function<void()> &body) {
    return h_test_output_of(STDOUT_FILENO, body);
}

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        h_test_terminal_fd(STDOUT_FILENO);  // saved before any redirection
        scratch_ = std::make_unique<ScratchDirectory>("hatch_core_test");
        ASSERT_TRUE(scratch_->made());
        dir_ = scratch_->path();
        h_fake_reset();
        // The fake's clock is scripted: a paced frame's wait moves it on.
        h_frame_pacing_sleep_set([](uint64_t counts) { h_fake().counter += counts; });
        h_fake().cursor_x = 400;  // the centre of the 800 x 600 window
        h_fake().cursor_y = 300;
    }

    void TearDown() override {
        h_test_streams_restore();
        hatch_action_func_set(nullptr, nullptr);
        h_frame_pacing_sleep_set(nullptr);
        scratch_.reset();
    }

    // Starts the platform as a program would, up to the first frame.
    void Start(uint width = 800, uint height = 600, uint samples = 0, boolean fullscreen = FALSE,
               int context_type = 0) {
        hatch_init(context_type, 0, nullptr, width, height, samples, fullscreen, "core test");
        h_test_streams_restore();
        hatch_action_func_set(nullptr, nullptr);
        h_main_loop_begin();
        h_fake().log.clear();
    }

    // Runs one frame (after draining the queued messages); false once closed.
    bool Frame() { return h_main_loop_frame(); }

    HInputState *input() { return hatch_get_input_state(); }
    HPointer &mouse() { return input()->pointers[0]; }
    std::string ReadFile(const char *name) { return h_test_file_read(dir_ / name); }

    std::filesystem::path dir_;

private:
    std::unique_ptr<ScratchDirectory> scratch_;  // the working directory meanwhile
};

inline uint h_test_code(uint index) { return hatch_buttons[index].code; }
