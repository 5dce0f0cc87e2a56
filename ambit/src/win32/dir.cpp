// Listing of the working directory with FindFirstFileW/FindNextFileW.
#include "ambit.h"
#include "report.h"

#include <windows.h>

#include <cstdio>
#include <new>

struct AmbitDirectory {
    HANDLE handle;
    WIN32_FIND_DATAW entry;   // the entry found last (the first one right after opening)
    bool handed_out;          // false until the first name has been handed out
    int mode;                 // -1: directory listing
    char name[MAX_PATH * 4];  // the entry's name in UTF-8
};

namespace {
constexpr int kModeDirectory = -1;
}  // namespace

extern "C" AmbitDirectory *ambit_dir_open(void) {
    char pattern[1024];
    std::snprintf(pattern, sizeof pattern, "%s//*.*", ".");
    wchar_t wide[1024];
    size_t i = 0;
    for (; pattern[i] != '\0' && i + 1 < sizeof wide / sizeof wide[0]; ++i)
        wide[i] = wchar_t(static_cast<unsigned char>(pattern[i]));
    wide[i] = L'\0';
    AmbitDirectory *directory = new (std::nothrow) AmbitDirectory;
    if (directory == nullptr) return nullptr;
    directory->handle = FindFirstFileW(wide, &directory->entry);
    if (directory->handle == INVALID_HANDLE_VALUE) {
        ambit::report(stdout, "NOT FOUND -%s- (%d %d)\n", pattern, int(GetLastError()), 2);
        delete directory;
        return nullptr;
    }
    directory->handed_out = false;
    directory->mode = kModeDirectory;
    ambit::report(stdout, "FOUND\n");
    return directory;
}

extern "C" const char *ambit_dir_next(AmbitDirectory *directory) {
    if (directory->mode != kModeDirectory) return nullptr;
    if (directory->handed_out && !FindNextFileW(directory->handle, &directory->entry))
        return nullptr;
    directory->handed_out = true;
    // Names are UTF-8 throughout; ASCII names read as the low bytes would.
    if (WideCharToMultiByte(CP_UTF8, 0, directory->entry.cFileName, -1, directory->name,
                            int(sizeof directory->name), nullptr, nullptr) == 0)
        directory->name[0] = '\0';
    return directory->name;
}

extern "C" void ambit_dir_close(AmbitDirectory *directory) {
    FindClose(directory->handle);
    delete directory;
}
