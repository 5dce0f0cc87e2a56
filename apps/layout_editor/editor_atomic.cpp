// The editor's saves and exports over ambit's file replace, with its paths
// and reasons as strings.
#include "editor_atomic.h"

bool q_editor_atomic_begin(QEditorAtomicFile *file, const char *path) {
    char error[512] = "";
    const bool ok = ambit_file_replace_begin(&file->replace, path, error, sizeof error) != FALSE;
    file->target = file->replace.target[0] != 0 ? file->replace.target : (path ? path : "");
    file->temp = file->replace.temp;
    file->error = error;
    return ok;
}

bool q_editor_atomic_end(QEditorAtomicFile *file, bool written) {
    if (file->temp.empty()) return false;
    char error[512] = "";
    const bool ok = ambit_file_replace_end(&file->replace, written ? TRUE : FALSE, error,
                                           sizeof error) != FALSE;
    file->temp.clear();
    file->error = error;
    return ok;
}
