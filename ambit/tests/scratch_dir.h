// A fresh, empty working directory for one test; the old one comes back after.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

// Moves the whole process into a new temporary directory for the object's lifetime, so nested
// objects must end in reverse order.
class ScratchDirectory {
public:
    ScratchDirectory() : previous_(std::filesystem::current_path()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ambit_test_XXXXXX").string();
        // mkdtemp fills in the X's in place, hence the writable string.
        path_ = mkdtemp(pattern.data());
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory() {
        // Leaving first keeps the process out of a deleted directory.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(path_);
    }
    void touch(const std::string &name) const { std::ofstream(path_ / name) << "x"; }
    void copy_in(const std::string &from, const std::string &name) const {
        std::filesystem::copy_file(from, path_ / name);
    }
    const std::filesystem::path &path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};
