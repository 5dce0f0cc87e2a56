// Recovery writes reuse the save code (without its debug copy, so the
// readable copy of a real save is not overwritten every few seconds).
#include "editor_recovery.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "editor_file.h"
#include "editor_history.h"

namespace {

// Starting at the full interval lets the first unsaved change be written on the first tick instead
// of five seconds in.
float since_write = Q_EDITOR_RECOVERY_INTERVAL;
uint64_t written_state = 0;
bool written = false;  // a recovery file of ours exists at last_path
bool failure_told = false;
std::string last_path;

}  // namespace

void q_editor_recovery_path(const char *save_path, std::string *out) {
    if (save_path && *save_path)
        *out = std::string(save_path) + Q_EDITOR_RECOVERY_SUFFIX;
    else
        *out = Q_EDITOR_RECOVERY_DEFAULT;
}

boolean q_editor_recovery_write(const char *path) {
    if (q_editor_save_quiet(path)) {
        failure_told = false;
        return TRUE;
    }
    if (!failure_told)
        printf(
            "layout_editor: cannot write the recovery file %s; unsaved changes are not kept "
            "there\n",
            path);
    failure_told = true;
    return FALSE;
}

void q_editor_recovery_tick(const char *save_path, float delta_time) {
    since_write += delta_time;
    if (!q_editor_history_unsaved()) {
        // Only a file this run wrote is deleted here; one left by an earlier run stays for Load to
        // open.
        if (written) {
            unlink(last_path.c_str());
            written = false;
        }
        return;
    }
    uint64_t state = q_editor_history_state();
    // The timer keeps running while nothing is written, so a change after 20 quiet seconds is
    // written at once, while one 2 seconds after a write waits 3 more.
    if ((written && state == written_state) || since_write < Q_EDITOR_RECOVERY_INTERVAL) return;
    // Reset before the attempt, so a failing write is retried once per interval and not every
    // frame.
    since_write = 0;
    std::string path;
    q_editor_recovery_path(save_path, &path);
    if (written && path != last_path) unlink(last_path.c_str());
    if (q_editor_recovery_write(path.c_str())) {
        written = true;
        written_state = state;
        last_path = path;
    }
}

boolean q_editor_recovery_find(const char *save_path, std::string *out) {
    q_editor_recovery_path(save_path, out);
    struct stat st;
    // A directory at that path counts as no recovery file; out holds the path even when the result
    // is FALSE.
    if (stat(out->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return FALSE;
    printf("layout_editor: unsaved changes of an earlier run are in %s (Load opens it)\n",
           out->c_str());
    fflush(stdout);
    return TRUE;
}

void q_editor_recovery_remove(const char *save_path) {
    std::string path;
    q_editor_recovery_path(save_path, &path);
    // Runs whether or not this run wrote the file, so one found at start-up goes too; a missing
    // file is ignored.
    unlink(path.c_str());
    if (written && last_path != path) unlink(last_path.c_str());
    written = false;
}
