// Replacing a file whole with Win32 calls (see ambit.h): a temporary beside
// the target, flushed, then moved over the target in one step.
#include "ambit.h"
#include "file_replace.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

// Saves a file in two calls that share an AmbitFileReplace. The begin call settles the real
// target, clears temporaries of dead processes and creates an empty temporary; the caller fills
// and closes replace->temp; the end call flushes it and moves it over the target, or deletes it on
// failure. The target is touched only by that last move, so an earlier failure leaves the old
// content. The counter is atomic so that saves on several threads draw different numbers.
std::atomic<unsigned> g_counter{0};

bool running(unsigned long pid) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    // Being denied access still proves that the process exists, so its temporaries are kept.
    if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    // A process handle is signalled once the process has ended, so a zero wait that times out
    // means it still runs.
    const bool alive = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return alive;
}

// Deletes temporaries of this target whose process is gone. Those of running processes stay, this
// one's included, since another save may be filling them.
void stale_remove(const char *target) {
    char directory[AMBIT_PATH_MAX], path[AMBIT_PATH_MAX + 256];
    ambit::replace_directory(target, directory, sizeof directory);
    const char *base = ambit::replace_base(target);
    std::snprintf(path, sizeof path, "%s\\*", directory);
    WIN32_FIND_DATAA found;
    HANDLE listing = FindFirstFileA(path, &found);
    if (listing == INVALID_HANDLE_VALUE) return;
    do {
        const unsigned long pid = ambit::replace_temp_pid(base, found.cFileName);
        // In a do-while, continue goes on to the FindNextFileA test, so skipped entries still
        // advance the listing.
        if (pid == 0 || running(pid)) continue;
        std::snprintf(path, sizeof path, "%s\\%s", directory, found.cFileName);
        DeleteFileA(path);
    } while (FindNextFileA(listing, &found));
    FindClose(listing);
}

// The file a link (a reparse point) leads to, without the "\\?\" prefix.
bool link_resolve(const char *path, char *out, size_t size) {
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char real[AMBIT_PATH_MAX];
    const DWORD length = GetFinalPathNameByHandleA(file, real, sizeof real, FILE_NAME_NORMALIZED);
    CloseHandle(file);
    // Zero is a failure, and a length beyond the buffer is the size needed. Paths within 32 bytes
    // of either buffer's end are refused too.
    if (length == 0 || length + 32 >= sizeof real || length + 32 >= size) return false;
    std::snprintf(out, size, "%s", std::strncmp(real, "\\\\?\\", 4) == 0 ? real + 4 : real);
    return true;
}

}  // namespace

extern "C" boolean ambit_file_replace_begin(AmbitFileReplace *replace, const char *path,
                                            char *error, size_t error_size) {
    if (!ambit::replace_clear(replace, path, error, error_size)) return FALSE;
    DWORD attributes = GetFileAttributesA(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, so it must be ruled out before a flag is tested.
    // A path that doesn't exist yet takes the else branch and becomes a new file.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        if (!link_resolve(path, replace->target, sizeof replace->target)) {
            ambit::replace_error(error, error_size, ambit::kDanglingLink, path);
            return FALSE;
        }
        // Read again for the destination, so that a link to a directory is refused below.
        attributes = GetFileAttributesA(replace->target);
    } else {
        std::snprintf(replace->target, sizeof replace->target, "%s", path);
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ambit::replace_error(error, error_size, "%s is not a plain file", replace->target);
        return FALSE;
    }
    stale_remove(replace->target);
    DWORD reason = 0;
    for (int attempt = 0; attempt < 100; attempt++) {
        ambit::replace_temp_name(replace->temp, sizeof replace->temp, replace->target,
                                 GetCurrentProcessId(), g_counter++);
        // CREATE_NEW fails if the name is taken, so an existing file is never reused. Only that
        // failure earns another try with the next counter value; other errors would just repeat.
        HANDLE file = CreateFileA(replace->temp, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            // Closed at once: the handle shares nothing, and the caller has to open the temporary
            // by name.
            CloseHandle(file);
            return TRUE;
        }
        reason = GetLastError();
        if (reason != ERROR_FILE_EXISTS) break;
    }
    ambit::replace_error(error, error_size, "cannot create a file beside %s (error %lu)",
                         replace->target, (unsigned long)reason);
    replace->temp[0] = 0;
    return FALSE;
}

extern "C" boolean ambit_file_replace_end(AmbitFileReplace *replace, boolean written, char *error,
                                          size_t error_size) {
    if (!ambit::replace_begun(replace, error, error_size)) return FALSE;
    bool ok = ambit::replace_written(replace, written, error, error_size);
    if (ok) {
        // Opened again for writing because FlushFileBuffers needs that access. Sharing is off, so
        // this fails if the caller still has the temporary open.
        HANDLE file = CreateFileA(replace->temp, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ok = file != INVALID_HANDLE_VALUE && FlushFileBuffers(file);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        if (!ok)
            ambit::replace_error(error, error_size, "cannot write %s to the disk (error %lu)",
                                 replace->target, (unsigned long)GetLastError());
    }
    // Runs only after the flush succeeded, so the target's name never comes to stand for content
    // that was not yet on the disk.
    if (ok && !MoveFileExA(replace->temp, replace->target,
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // Reported before the DeleteFileA below, which could overwrite the last error.
        ambit::replace_error(error, error_size, "cannot put the new %s in place (error %lu)",
                             replace->target, (unsigned long)GetLastError());
        ok = false;
    }
    if (!ok) DeleteFileA(replace->temp);
    replace->temp[0] = 0;
    return ok ? TRUE : FALSE;
}
