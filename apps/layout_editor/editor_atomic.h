// Replacing a file whole: everything goes to a temporary file beside the
// target, which is renamed over the target only once it was all written, so
// a failed write leaves the old file as it was (ambit's file replace).
#pragma once

#include "ambit.h"

#include <string>

struct QEditorAtomicFile {
    std::string target;  // the file to replace (a symbolic link's destination)
    std::string temp;    // the temporary file beside it, "" when none
    std::string error;   // why the last step failed, a sentence
    AmbitFileReplace replace;
};

// Creates the temporary file (empty) beside path; false when it cannot.
bool q_editor_atomic_begin(QEditorAtomicFile *file, const char *path);
// With written, makes the temporary file durable and renames it over the
// target (true when that worked); otherwise, or when that fails, removes it.
bool q_editor_atomic_end(QEditorAtomicFile *file, bool written);
