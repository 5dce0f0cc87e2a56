// The layout as the source text of one C function that draws and runs the
// same interface with the toolkit.
#pragma once

#include <string>

#include "ambit.h"

#define Q_EDITOR_EXPORT_DEFAULT "output.txt"
#define Q_EDITOR_EXPORT_FUNCTION "test_function"

// The whole text for the current layout.
void q_editor_export_text(std::string *out);
// Writes it to path (NULL: "output.txt" in the working directory), replacing
// the file there only once all of it was written. FALSE, and nothing written,
// when the file cannot be created.
boolean q_editor_export(const char *path);

// What users typed, as C source: the text inside a string literal (quotes,
// backslashes, control and non-ASCII bytes, trigraph starts escaped), and a
// comment that shows the text and ends where it should.
void q_editor_c_string_append(std::string *out, const char *text);
// Appends a comment after `indent` and a line end; a text that could end a
// block comment or continue a line becomes line comments.
void q_editor_c_comment_append(std::string *out, const char *indent, const char *text);
