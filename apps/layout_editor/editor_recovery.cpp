// Recovery writes reuse the save code (without its debug copy, so the
// readable copy of a real save is not overwritten every few seconds).
#include "editor_recovery.h"

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "editor_file.h"
#include "editor_history.h"
#include "editor_message.h"
#include "parcel.h"

namespace {

// Starts at the full interval, so the first tick that sees unsaved changes writes at once instead
// of after 5 seconds.
float since_write = Q_EDITOR_RECOVERY_INTERVAL;
// Means something only while written is true; the tick tests both together, so a stale value left
// after a removal does no harm.
uint64_t written_state = 0;
bool written = false;  // our file exists
bool failure_told = false;
std::string own;   // our file's name, once chosen
std::string note;  // the note last written, reused while the path stays

// The link itself is examined, not its target, so a dangling link counts as taken. So does a name
// whose status cannot be read, since that gives a type other than not_found.
bool exists(const std::string &path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() !=
           std::filesystem::file_type::not_found;
}

long own_pid() {
#ifdef _WIN32
    return long(_getpid());
#else
    return long(getpid());
#endif
}

// The first name of the pattern that is free.
std::string free_name() {
    if (!exists(Q_EDITOR_RECOVERY_NAME)) return Q_EDITOR_RECOVERY_NAME;
    for (unsigned n = 1; n < 100000; n++) {
        std::string name = std::string(Q_EDITOR_RECOVERY_NAME) + "." + std::to_string(n);
        if (!exists(name)) return name;
    }
    // With every number up to 99999 taken the plain name comes back, which the scan reads as
    // "nowhere to move to".
    return Q_EDITOR_RECOVERY_NAME;
}

bool is_recovery_name(const std::string &name) {
    const std::string base = Q_EDITOR_RECOVERY_NAME;
    if (name == base) return true;
    // At least one character must follow the dot: all_of is true for an empty range, so the bare
    // name with a trailing dot would otherwise pass.
    if (name.size() <= base.size() + 1 || name.compare(0, base.size() + 1, base + ".") != 0)
        return false;
    return std::all_of(name.begin() + long(base.size()) + 1, name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Unpacks only the leading count and leaves the widgets unread. A file that cannot be opened or
// read gives 0, so the scan still lists it, with 0 widgets.
uint widget_count(const char *file) {
    ParcelStream *s = parcel_file_read_open(file);
    if (!s) return 0;
    parcel_typed_set(s, TRUE);
    if (s->debug) parcel_debug_text_close(s);
    uint count = parcel_unpack_uint32(s, "widget count", __LINE__, Q_EDITOR_SAVE_SOURCE);
    if (parcel_stream_failed(s)) count = 0;
    parcel_free(s);
    return count;
}

// Another process of that number runs (it may be another program that got
// the number since; then the file waits for a later start).
bool alive(long pid) {
    // A pid of 0 (no usable number in the note) must not reach kill, where 0 means the caller's
    // own process group and would look alive. A note with our own number counts as left over,
    // because the system may hand an earlier run's number to this one.
    if (pid <= 0 || pid == own_pid()) return false;
#ifdef _WIN32
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (process == nullptr) return false;
    // A process handle is signalled once the process ends, so a zero wait that times out means it
    // still runs.
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
#else
    // Signal 0 delivers nothing and only checks that the process exists; EPERM means it does, but
    // belongs to another user.
    return kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

}  // namespace

const std::string &q_editor_recovery_own(void) { return own; }

boolean q_editor_recovery_write(const char *path, const char *save_path) {
    note = Q_EDITOR_RECOVERY_NOTE "pid " + std::to_string(own_pid()) + "\nlayout " +
           (save_path ? save_path : "") + "\n";
    if (q_editor_save_with_trailer(path, note.c_str())) {
        failure_told = false;
        return TRUE;
    }
    if (!failure_told)
        q_editor_say(
            "layout_editor: cannot write the recovery file %s; unsaved changes are not kept "
            "there",
            path);
    failure_told = true;
    return FALSE;
}

void q_editor_recovery_tick(const char *save_path, float delta_time) {
    // Time adds up even while nothing is unsaved, so the first change after a quiet spell of 5
    // seconds or more is written without delay.
    since_write += delta_time;
    if (!q_editor_history_unsaved()) {
        if (written) {
            std::remove(own.c_str());
            // The name in own stays, so the next unsaved change goes to the same file name.
            written = false;
        }
        return;
    }
    uint64_t state = q_editor_history_state();
    if ((written && state == written_state) || since_write < Q_EDITOR_RECOVERY_INTERVAL) return;
    // Reset before the attempt, so a failing write is tried again after the interval and not on
    // every frame.
    since_write = 0;
    if (own.empty()) own = free_name();
    if (q_editor_recovery_write(own.c_str(), save_path)) {
        written = true;
        written_state = state;
    }
}

void q_editor_recovery_flush(const char *save_path) {
    // Only the interval is bypassed: the tick still removes the file of a saved layout and skips a
    // state already written.
    since_write = Q_EDITOR_RECOVERY_INTERVAL;
    q_editor_recovery_tick(save_path, 0);
}

boolean q_editor_recovery_note(const char *file, std::string *layout, long *pid) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return FALSE;
    // The note is at the end; a layout path holds at most a few thousand bytes.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    const std::streamoff tail = std::min<std::streamoff>(size, 16384);
    std::string bytes(size_t(tail), '\0');
    in.seekg(size - tail);
    in.read(bytes.data(), tail);
    // The last match is taken, because the layout's own bytes before the note could hold the same
    // text.
    const size_t at = bytes.rfind(Q_EDITOR_RECOVERY_NOTE);
    // Returns before touching the outputs, so the caller's initial values stand.
    if (at == std::string::npos) return FALSE;
    *pid = 0;
    layout->clear();
    size_t line = at + strlen(Q_EDITOR_RECOVERY_NOTE);
    while (line < bytes.size()) {
        size_t end = bytes.find('\n', line);
        // A last line without a newline still counts as a field.
        if (end == std::string::npos) end = bytes.size();
        const std::string field = bytes.substr(line, end - line);
        if (field.compare(0, 4, "pid ") == 0) *pid = std::atol(field.c_str() + 4);
        if (field.compare(0, 7, "layout ") == 0) *layout = field.substr(7);
        line = end + 1;
    }
    return TRUE;
}

std::string q_editor_recovery_describe(const QEditorRecoveryFile &f) {
    char when[32] = "";
    struct tm local;
#ifdef _WIN32
    if (localtime_s(&local, &f.time) == 0)
#else
    if (localtime_r(&f.time, &local))
#endif
        strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
    return f.file + ": " + std::to_string(f.widgets) + (f.widgets == 1 ? " widget" : " widgets") +
           ", written " + when + ", for " + (f.layout.empty() ? "a layout never saved" : f.layout);
}

void q_editor_recovery_scan(std::vector<QEditorRecoveryFile> *found) {
    found->clear();
    std::error_code error;
    // Names are gathered before any file is handled, since the renames below would change the
    // directory while it is being walked.
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(".", error)) {
        const std::string name = entry.path().filename().string();
        if (is_recovery_name(name) && entry.is_regular_file(error)) names.push_back(name);
    }
    for (std::string &name : names) {
        std::string layout;
        long pid = 0;
        const bool noted = q_editor_recovery_note(name.c_str(), &layout, &pid);
        // A file without a note names no process, so it is taken as left over.
        if (noted && alive(pid)) continue;  // another editor's, still being written
        // The plain name moves aside: this run's file never takes it over.
        if (name == Q_EDITOR_RECOVERY_NAME) {
            // The plain name exists here, so a numbered one is found: with ".1" present the file
            // becomes ".2". If the rename fails it is listed under its old name, and free_name
            // still passes over that name for this run.
            const std::string kept = free_name();
            if (kept != name && rename(name.c_str(), kept.c_str()) == 0) name = kept;
        }
        QEditorRecoveryFile f;
        f.file = name;
        f.layout = layout;
        f.widgets = widget_count(name.c_str());
        struct stat st;
        // Renaming keeps the modification time, so this is still when the layout was written. If
        // stat fails the time stays 0 and the file sorts first.
        if (stat(name.c_str(), &st) == 0) f.time = st.st_mtime;
        found->push_back(f);
    }
    std::sort(found->begin(), found->end(),
              [](const QEditorRecoveryFile &a, const QEditorRecoveryFile &b) {
                  // Equal times, counted in whole seconds, fall back to the name compared as text,
                  // so ".10" comes before ".2".
                  return a.time != b.time ? a.time < b.time : a.file < b.file;
              });
    for (const QEditorRecoveryFile &f : *found)
        q_editor_say("layout_editor: unsaved changes of an earlier run are in %s (Load opens it)",
                     q_editor_recovery_describe(f).c_str());
}

boolean q_editor_recovery_exit(const char *save_path) {
    if (!q_editor_history_unsaved()) {
        q_editor_recovery_remove(save_path);
        return FALSE;
    }
    q_editor_recovery_flush(save_path);
    if (!written) return FALSE;
    q_editor_say(
        "layout_editor: closed with unsaved changes; they are kept in %s and the next "
        "start offers them",
        own.c_str());
    return TRUE;
}

void q_editor_recovery_remove(const char *save_path) {
    (void)save_path;
    // Deletes only what this run has written; before the first write own is empty and there is
    // nothing to remove.
    if (written) std::remove(own.c_str());
    written = false;
}

void q_editor_recovery_forget(void) {
    // The file on disk is left alone. With own empty the next write picks a free name, so it
    // cannot replace the file left behind while that still exists.
    own.clear();
    written = false;
    failure_told = false;
    since_write = Q_EDITOR_RECOVERY_INTERVAL;
}
