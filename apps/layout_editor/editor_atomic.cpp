// Temporary file beside the target, fsync, rename: the usual replace that
// never leaves a half-written file where the old one was.
#include "editor_atomic.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
// The same replace with the Win32 calls: a new file beside the target,
// flushed, then moved over the target in one step.
bool q_editor_atomic_begin(QEditorAtomicFile *file, const char *path) {
    file->temp.clear();
    if (!path || !*path) return false;
    file->target = path;
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; attempt++) {
        std::string name = file->target + ".tmp" + std::to_string(GetCurrentProcessId()) + "_" +
                           std::to_string(counter++);
        HANDLE handle = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return false;
        }
        CloseHandle(handle);
        file->temp = name;
        return true;
    }
    return false;
}

bool q_editor_atomic_end(QEditorAtomicFile *file, bool written) {
    if (file->temp.empty()) return false;
    bool ok = written;
    if (ok) {
        HANDLE handle = CreateFileA(file->temp.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        ok = handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle);
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
    ok = ok && MoveFileExA(file->temp.c_str(), file->target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) DeleteFileA(file->temp.c_str());
    file->temp.clear();
    return ok;
}
#else
namespace {

// The file a path names: a symbolic link is replaced at its destination, not
// turned into a plain file.
std::string resolved(const char *path) {
    struct stat st;
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
        char real[PATH_MAX];
        if (realpath(path, real)) return real;
    }
    return path;
}

void sync_directory_of(const std::string &path) {
    size_t slash = path.rfind('/');
    std::string directory = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : path.substr(0, slash);
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

bool q_editor_atomic_begin(QEditorAtomicFile *file, const char *path) {
    file->temp.clear();
    if (!path || !*path) return false;
    file->target = resolved(path);
    struct stat old;
    bool replaces = stat(file->target.c_str(), &old) == 0;
    if (replaces && !S_ISREG(old.st_mode)) return false;
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; attempt++) {
        std::string name =
            file->target + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(counter++);
        // 0666 less the umask, as a new file would get; the old file's mode when replacing.
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        if (replaces) fchmod(fd, old.st_mode & 07777);
        close(fd);
        file->temp = name;
        return true;
    }
    return false;
}

bool q_editor_atomic_end(QEditorAtomicFile *file, bool written) {
    if (file->temp.empty()) return false;
    bool ok = written;
    if (ok) {
        int fd = open(file->temp.c_str(), O_RDONLY | O_CLOEXEC);
        ok = fd >= 0 && fsync(fd) == 0;
        if (fd >= 0) close(fd);
    }
    ok = ok && rename(file->temp.c_str(), file->target.c_str()) == 0;
    if (ok)
        sync_directory_of(file->target);
    else
        unlink(file->temp.c_str());
    file->temp.clear();
    return ok;
}
#endif
