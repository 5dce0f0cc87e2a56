// A fresh, empty directory for one test, removed with everything in it
// afterwards. Entered, it is also the working directory meanwhile (programs
// write their diagnostics there and load plug-ins from it), and the old one
// comes back after.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <random>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

// Makes a new directory under the temporary folder whose name begins with
// `name` (spaces become '_'); "" when it could not be made.
inline std::string scratch_directory_make(const std::string &name) {
    std::string pattern = (std::filesystem::temp_directory_path() / name).string();
    for (size_t i = pattern.size() - name.size(); i < pattern.size(); i++)
        if (pattern[i] == ' ') pattern[i] = '_';
#ifdef _WIN32
    // No mkdtemp: a random suffix, taken only when the directory is new.
    std::random_device random;
    for (int attempt = 0; attempt < 100; attempt++) {
        std::string candidate = pattern + "_" + std::to_string(random());
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) return candidate;
    }
    return "";
#else
    pattern += "_XXXXXX";
    return mkdtemp(pattern.data()) != nullptr ? pattern : "";
#endif
}

class ScratchDirectory {
public:
    enum Entry { ENTER, STAY };

    explicit ScratchDirectory(const std::string &name = "scratch", Entry entry = ENTER)
        : path_(scratch_directory_make(name)) {
        if (!path_.empty() && entry == ENTER) {
            std::error_code error;
            previous_ = std::filesystem::current_path(error);
            std::filesystem::current_path(path_, error);
            if (error) previous_.clear();
        }
    }
    ~ScratchDirectory() {
        std::error_code error;
        if (!previous_.empty()) std::filesystem::current_path(previous_, error);
        if (!path_.empty()) std::filesystem::remove_all(path_, error);
    }
    ScratchDirectory(const ScratchDirectory &) = delete;
    ScratchDirectory &operator=(const ScratchDirectory &) = delete;

    // False when no directory could be made; the tests then have nowhere to work.
    bool made() const { return !path_.empty(); }
    const std::filesystem::path &path() const { return path_; }
    std::filesystem::path operator/(const std::string &name) const { return path_ / name; }

    void touch(const std::string &name) const { std::ofstream(path_ / name) << "x"; }
    // Whether the whole file was written.
    bool write(const std::string &name, const std::string &bytes) const {
        std::ofstream file(path_ / name, std::ios::binary);
        file << bytes;
        file.close();
        return !file.fail();
    }
    void copy_in(const std::string &from, const std::string &name) const {
        std::filesystem::copy_file(from, path_ / name);
    }
    std::string read(const std::string &name) const {
        std::ifstream file(path_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};
