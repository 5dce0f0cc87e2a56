/* Files and the standard streams of every Windows program of the build are
 * binary, so what they write has the line ends it has on Linux. The C
 * runtime reads _fmode for the files it opens; the three standard streams
 * are already open when the program starts. */
#include <fcntl.h>
#include <io.h>

int _fmode = _O_BINARY;

__attribute__((constructor)) static void project_binary_streams(void) {
    for (int fd = 0; fd <= 2; fd++) _setmode(fd, _O_BINARY);
}
