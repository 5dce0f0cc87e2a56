// What the two systems' file replaces share: the temporaries' naming, the
// target's directory and the error sentences.
#pragma once

#include "ambit.h"

#include <cstddef>

namespace ambit {

// Formats the reason into error (size bytes); error may be null.
void replace_error(char *error, size_t size, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
// "<target>.tmp<pid>_<n>": a temporary of this naming names its process.
void replace_temp_name(char *out, size_t size, const char *target, unsigned long pid, unsigned n);
// The process id in name when it is a temporary of base's naming, else 0.
unsigned long replace_temp_pid(const char *base, const char *name);
// Empties replace and checks path; false with the reason when it is unusable.
bool replace_clear(AmbitFileReplace *replace, const char *path, char *error, size_t size);
// The reason for a link whose file is not there (one %s: the link).
extern const char *const kDanglingLink;
// Whether a replace is under way, with the reason when not.
bool replace_begun(const AmbitFileReplace *replace, char *error, size_t size);
// written, with the reason when not.
bool replace_written(const AmbitFileReplace *replace, boolean written, char *error, size_t size);
// The directory part of target ("." when none) and where its file name begins.
void replace_directory(const char *target, char *out, size_t size);
const char *replace_base(const char *target);

}  // namespace ambit
