// The system-independent half of the file replace (see ambit.h): names of
// temporaries and the write-everything-at-once form.
#include "file_replace.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace ambit {

// Holds the steps of a file replace that need no system calls: checking the path, naming
// temporaries and recognising them again, splitting a path and wording errors. The write function
// at the end runs a whole replace: begin creates the temporary, the data goes into it, and end
// either renames it over the target or removes it.
void replace_error(char *error, size_t size, const char *format, ...) {
    if (error == nullptr || size == 0) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(error, size, format, args);
    va_end(args);
}

void replace_temp_name(char *out, size_t size, const char *target, unsigned long pid, unsigned n) {
    std::snprintf(out, size, "%s.tmp%lu_%u", target, pid, n);
}

// The whole pattern must match: with base notes.txt, the name notes.txt.tmp812_3 gives 812, while
// notes.txt.tmp812_ and notes.txt.tmp812_3x give 0 and so do not count as temporaries.
unsigned long replace_temp_pid(const char *base, const char *name) {
    const size_t length = std::strlen(base);
    if (std::strncmp(name, base, length) != 0 || std::strncmp(name + length, ".tmp", 4) != 0)
        return 0;
    const char *p = name + length + 4;
    unsigned long pid = 0;
    const char *digits = p;
    for (; *p >= '0' && *p <= '9'; p++) pid = pid * 10 + unsigned(*p - '0');
    if (p == digits || *p != '_' || p[1] == 0) return 0;
    for (p++; *p >= '0' && *p <= '9'; p++) {}
    return *p == 0 ? pid : 0;
}

const char *const kDanglingLink =
    "%s is a symbolic link to a file that is not there; the link was left as it is";

bool replace_clear(AmbitFileReplace *replace, const char *path, char *error, size_t size) {
    // Emptied before the path is checked, so that after a refusal replace_begun finds no temporary
    // to work on.
    replace->target[0] = replace->temp[0] = 0;
    replace->keep_mode = FALSE;
    replace->mode = 0;
    if (path == nullptr || *path == 0) {
        replace_error(error, size, "no file name was given");
        return false;
    }
    // The 32 bytes leave room for the temporary's suffix: ".tmp", a ten-digit process id, "_", a
    // ten-digit number and the terminator take 26.
    if (std::strlen(path) + 32 >= AMBIT_PATH_MAX) {
        replace_error(error, size, "the file name %.64s... is too long", path);
        return false;
    }
    return true;
}

bool replace_begun(const AmbitFileReplace *replace, char *error, size_t size) {
    if (replace->temp[0] != 0) return true;
    replace_error(error, size, "no replace of a file was begun");
    return false;
}

bool replace_written(const AmbitFileReplace *replace, boolean written, char *error, size_t size) {
    if (written) return true;
    replace_error(error, size, "writing %s failed; the file there is unchanged", replace->target);
    return false;
}

const char *replace_base(const char *target) {
    const char *base = target;
    for (const char *p = target; *p; p++)
        if (*p == '/' || *p == '\\') base = p + 1;
    return base;
}

// The slash is dropped except for the root: a/b.txt gives "a", /b.txt gives "/", and b.txt gives
// ".".
void replace_directory(const char *target, char *out, size_t size) {
    const size_t length = size_t(replace_base(target) - target);
    if (length == 0)
        std::snprintf(out, size, ".");
    else if (length == 1)
        std::snprintf(out, size, "%c", target[0]);  // the root
    else
        std::snprintf(out, size, "%.*s", int(length - 1), target);
}

}  // namespace ambit

extern "C" boolean ambit_file_replace_write(const char *path, const void *data, size_t size,
                                            char *error, size_t error_size) {
    AmbitFileReplace replace;
    if (!ambit_file_replace_begin(&replace, path, error, error_size)) return FALSE;
    FILE *f = std::fopen(replace.temp, "wb");
    bool written = f != nullptr && (size == 0 || std::fwrite(data, 1, size, f) == size);
    // fclose writes out what is still buffered, so a full disk may show only here.
    if (f != nullptr && std::fclose(f) != 0) written = false;
    return ambit_file_replace_end(&replace, written ? TRUE : FALSE, error, error_size);
}
