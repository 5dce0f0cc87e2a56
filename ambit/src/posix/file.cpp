// Reading opens that never wait (see ambit_file.h).
#include "ambit_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FILE *ambit_file_read_open(const char *path, const char *mode, const char **refusal) {
    *refusal = nullptr;
    // Without O_NONBLOCK opening a FIFO waits for a writer.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        *refusal = AMBIT_FILE_NOT_REGULAR;
        errno = EINVAL;
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE *file = fdopen(fd, mode);
    if (file == nullptr) close(fd);
    return file;
}
