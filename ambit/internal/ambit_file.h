// Opening a file to read without ever waiting in the open: a path that names
// a FIFO, a device or a directory is refused, checked on the opened file
// itself (no gap between a check and the open). Internal, like ambit_fatal.h.
#pragma once

#include <cstdio>

// Why such a path is refused, for the caller's message.
constexpr const char *AMBIT_FILE_NOT_REGULAR =
    "not a regular file (a FIFO, a device or a directory)";

// The file opened for reading with the mode ("r" or "rb"), or null: then
// *refusal is AMBIT_FILE_NOT_REGULAR for a path refused as above, or null
// when the file could not be opened at all (errno says why).
FILE *ambit_file_read_open(const char *path, const char *mode, const char **refusal);
