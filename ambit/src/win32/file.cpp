// Reading opens that never wait (see ambit_file.h).
#include "ambit_file.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>

// Opens first, then keeps the stream only if what was opened is a regular file; a null result with
// *refusal still null means fopen itself failed.
FILE *ambit_file_read_open(const char *path, const char *mode, const char **refusal) {
    *refusal = nullptr;
    FILE *file = std::fopen(path, mode);
    if (file == nullptr) return nullptr;
    struct _stat64 info;
    if (_fstat64(_fileno(file), &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(file);
        *refusal = AMBIT_FILE_NOT_REGULAR;
        // Set after fclose, which may change errno itself.
        errno = EINVAL;
        return nullptr;
    }
    return file;
}
