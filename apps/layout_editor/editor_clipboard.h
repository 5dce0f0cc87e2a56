// Widgets as clipboard text, so that they paste into this or another editor:
// a first line naming the format and its version, then the records in the
// save file's field sequence, base64-encoded in lines of 76 characters.
#pragma once

#include <string>

#include "ambit.h"

#define Q_EDITOR_CLIPBOARD_HEADER "quiver-editor-widgets 1"

// The text for the records at indices; FALSE (out untouched) when they could
// not be written.
boolean q_editor_clipboard_text(const uint *indices, uint count, std::string *out);
// Appends the widgets of a clipboard text, moved by the copy offset, as one
// undo step and selects them; their number, 0 when the text is not ours (a
// message says why) or holds none.
uint q_editor_clipboard_paste(const char *text);

// Standard base64 (RFC 4648, with padding); decoding skips line ends and
// FALSE on any other character outside the alphabet.
void q_editor_base64_encode(const std::string &bytes, std::string *out, size_t line = 76);
boolean q_editor_base64_decode(const char *text, std::string *out);
