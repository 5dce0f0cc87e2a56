// Standard output into a file for the life of the object, readable while
// other threads still write to it; the old standard output comes back after.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include "wait_until.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class StdoutCapture {
public:
    StdoutCapture()
        : path_(std::filesystem::temp_directory_path() /
                ("stdout_capture_" + std::to_string(getpid()) + "_" +
                 std::to_string(reinterpret_cast<uintptr_t>(this)))) {
        std::fflush(stdout);
        saved_ = dup(1);
        int fd = open(path_.string().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        close(fd);
    }
    ~StdoutCapture() {
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
        std::filesystem::remove(path_);
    }
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    std::string text() const {
        std::fflush(stdout);
        std::ifstream file(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    // Waits (up to ten seconds) for a whole line; what was written by then.
    std::string wait_line() const {
        wait_until([&] { return text().find('\n') != std::string::npos; });
        return text();
    }

private:
    std::filesystem::path path_;
    int saved_ = -1;
};
