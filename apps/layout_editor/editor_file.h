// Saving and loading a layout as one typed parcel stream: "widget count",
// then per widget its fixed sequence of named fields.
#pragma once

#include "ambit.h"

// The file name every pack and unpack call gives for diagnostics.
#define Q_EDITOR_SAVE_SOURCE "quiver_editor_save"
// The readable copy of every field that saving writes in the working directory.
#define Q_EDITOR_DEBUG_COPY "text_debug_copy.txt"

// Writes the whole layout to path (with the debug copy), replacing the file
// there only once all of it was written; a failure leaves the old file and
// says so on standard output. TRUE when the layout was saved.
boolean q_editor_save(const char *path);
// The same without the debug copy and without messages (the recovery file).
boolean q_editor_save_quiet(const char *path);
// The same with a text after the stream (Load never reads it: the recovery
// file's note of the layout it belongs to).
boolean q_editor_save_with_trailer(const char *path, const char *trailer);
// Only the records at indices, in that order, quietly (the clipboard).
boolean q_editor_save_some(const char *path, const uint *indices, uint count);

// Appends the widgets of the file to the layout; the last one read is
// selected. A file that cannot be opened changes nothing. Reading stops at
// the first field that does not match (the stream prints the diagnostic);
// the widgets read whole before it stay, the one being read is dropped.
// A record with a coordinate that is not a finite number is left out with a
// message naming it and the coordinate; the others are kept. TRUE when the
// whole file was read and nothing was left out.
boolean q_editor_load(const char *path);
