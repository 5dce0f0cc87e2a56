// Listing of the working directory with opendir/readdir.
#include "ambit.h"
#include "report.h"

#include <dirent.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

struct AmbitDirectory {
    DIR *handle;
    dirent *entry;        // the entry read last (the first one right after opening)
    const char *current;  // null until the first name has been handed out
    int mode;             // -1: directory listing
};

namespace {
constexpr int kModeDirectory = -1;
}  // namespace

extern "C" AmbitDirectory *ambit_dir_open(void) {
    char pattern[1024];
    std::snprintf(pattern, sizeof pattern, "%s//*.*", ".");
    DIR *handle = opendir(".");
    if (handle == nullptr) {
        ambit::report(stdout, "NOT FOUND -%s- (%d %d)\n", pattern, errno, 2);
        return nullptr;
    }
    AmbitDirectory *directory = new (std::nothrow) AmbitDirectory;
    if (directory == nullptr) {
        closedir(handle);
        return nullptr;
    }
    directory->handle = handle;
    directory->entry = readdir(handle);
    directory->current = nullptr;
    directory->mode = kModeDirectory;
    ambit::report(stdout, "FOUND\n");
    return directory;
}

extern "C" const char *ambit_dir_next(AmbitDirectory *directory) {
    if (directory->mode != kModeDirectory) return nullptr;
    if (directory->current != nullptr) directory->entry = readdir(directory->handle);
    if (directory->entry == nullptr) return nullptr;
    directory->current = directory->entry->d_name;
    return directory->current;
}

extern "C" void ambit_dir_close(AmbitDirectory *directory) {
    closedir(directory->handle);
    delete directory;
}
