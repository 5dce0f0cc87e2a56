// The search for plug-in library names over the working directory's listing.
#include "ambit.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr size_t kNameBufferSize = 64;
}  // namespace

extern "C" boolean ambit_file_find_nth(uint n, char *buffer) {
    AmbitDirectory *directory = ambit_dir_open();
    if (directory == nullptr) return FALSE;
    const char *text = AMBIT_LIBRARY_NAME_TEXT;
    const size_t text_length = std::strlen(text);
    uint matches = 0;
    for (const char *name = ambit_dir_next(directory); name != nullptr;
         name = ambit_dir_next(directory)) {
        // The text starts with a dot, so it is tried at every dot of the name: "a.so.so" matches
        // twice and answers to two successive values of n.
        for (const char *dot = std::strchr(name, '.'); dot != nullptr;
             dot = std::strchr(dot + 1, '.')) {
            if (std::strncmp(dot, text, text_length) != 0) continue;
            // The count before the increment is this match's zero-based number, so n = 0 takes the
            // first.
            if (matches++ == n) {
                // Copied before the close, because name is valid only while the directory is open.
                std::snprintf(buffer, kNameBufferSize, "%s", name);
                ambit_dir_close(directory);
                return TRUE;
            }
        }
    }
    ambit_dir_close(directory);
    return FALSE;
}
