// Replacing a file whole with POSIX calls (see ambit.h): a temporary beside
// the target, fsync of the file, rename, fsync of the directory.
#include "ambit.h"
#include "file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Carries out a replace in two calls that share the AmbitFileReplace record. Begin settles the
// real target, notes its permissions, clears out stale temporaries and creates a new one; the
// caller fills that file by name; end syncs it and renames it over the target, or deletes it. A
// non-empty temp marks a replace in progress. The counter is atomic so that threads of one process
// get different temporary names.
std::atomic<unsigned> g_counter{0};

// Signal 0 sends nothing and only tests for the process; EPERM means it exists but belongs to
// someone else. The INT_MAX bound keeps the cast from turning negative, which kill would take as a
// process group.
bool running(unsigned long pid) {
    return pid <= (unsigned long)INT_MAX && (kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// The temporaries of target's naming left by processes that no longer run.
void stale_remove(const char *target) {
    char directory[AMBIT_PATH_MAX], path[AMBIT_PATH_MAX + 256];
    ambit::replace_directory(target, directory, sizeof directory);
    const char *base = ambit::replace_base(target);
    DIR *listing = opendir(directory);
    if (listing == nullptr) return;
    while (const dirent *entry = readdir(listing)) {
        const unsigned long pid = ambit::replace_temp_pid(base, entry->d_name);
        // This process counts as running, so temporaries of its other replaces in progress are
        // kept.
        if (pid == 0 || running(pid)) continue;
        std::snprintf(path, sizeof path, "%s/%s", directory, entry->d_name);
        unlink(path);
    }
    closedir(listing);
}

// Makes the rename itself durable. Failures are not reported, since the new file is already in
// place by then.
void directory_sync(const char *target) {
    char directory[AMBIT_PATH_MAX];
    ambit::replace_directory(target, directory, sizeof directory);
    const int fd = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

extern "C" boolean ambit_file_replace_begin(AmbitFileReplace *replace, const char *path,
                                            char *error, size_t error_size) {
    if (!ambit::replace_clear(replace, path, error, error_size)) return FALSE;
    struct stat st;
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
        // Through a link the file it points at is replaced, never the link.
        char real[PATH_MAX];
        if (realpath(path, real) == nullptr || std::strlen(real) + 32 >= AMBIT_PATH_MAX) {
            ambit::replace_error(error, error_size, ambit::kDanglingLink, path);
            return FALSE;
        }
        std::snprintf(replace->target, sizeof replace->target, "%s", real);
    } else {
        std::snprintf(replace->target, sizeof replace->target, "%s", path);
    }
    // When stat fails, keep_mode stays FALSE and the new file keeps the permissions it was created
    // with.
    if (stat(replace->target, &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            ambit::replace_error(error, error_size, "%s is not a plain file", replace->target);
            return FALSE;
        }
        replace->keep_mode = TRUE;
        // Drops the file type bits: 0100644 becomes 0644.
        replace->mode = unsigned(st.st_mode & 07777);
    }
    stale_remove(replace->target);
    for (int attempt = 0; attempt < 100; attempt++) {
        ambit::replace_temp_name(replace->temp, sizeof replace->temp, replace->target,
                                 (unsigned long)getpid(), g_counter++);
        // 0666 less the umask, as a new file gets; the old mode is given at the end.
        const int fd = open(replace->temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return TRUE;
        }
        // O_EXCL makes open fail with EEXIST on a name already taken, and the next counter value
        // is tried; another error would only repeat, so it ends the loop.
        if (errno != EEXIST) break;
    }
    ambit::replace_error(error, error_size, "cannot create a file beside %s: %s", replace->target,
                         std::strerror(errno));
    replace->temp[0] = 0;
    return FALSE;
}

extern "C" boolean ambit_file_replace_end(AmbitFileReplace *replace, boolean written, char *error,
                                          size_t error_size) {
    if (!ambit::replace_begun(replace, error, error_size)) return FALSE;
    bool ok = ambit::replace_written(replace, written, error, error_size);
    if (ok && replace->keep_mode && chmod(replace->temp, mode_t(replace->mode)) != 0) {
        ambit::replace_error(error, error_size, "cannot give %s its old permissions: %s",
                             replace->target, std::strerror(errno));
        ok = false;
    }
    // The content must reach the disk before the rename; otherwise a crash could leave the
    // target's name on a file whose data was never stored.
    if (ok) {
        const int fd = open(replace->temp, O_RDONLY | O_CLOEXEC);
        ok = fd >= 0 && fsync(fd) == 0;
        if (!ok)
            ambit::replace_error(error, error_size, "cannot write %s to the disk: %s",
                                 replace->target, std::strerror(errno));
        if (fd >= 0) close(fd);
    }
    // rename swaps the name in one step, so a reader opening the target gets either the old file
    // or the new one.
    if (ok && rename(replace->temp, replace->target) != 0) {
        ambit::replace_error(error, error_size, "cannot put the new %s in place: %s",
                             replace->target, std::strerror(errno));
        ok = false;
    }
    if (ok)
        directory_sync(replace->target);
    else
        unlink(replace->temp);
    // With temp empty, a second end on the same record is refused by replace_begun.
    replace->temp[0] = 0;
    return ok ? TRUE : FALSE;
}
