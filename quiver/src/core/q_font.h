// Between the font tables and the text drawing.
#ifndef Q_FONT_H
#define Q_FONT_H

#include "quiver.h"

// A character's triangle list in the shared glyph vertices, or null when it
// has no glyph (or quiver_font_tables_init has not run).
const uint *q_font_index_list(uint8_t code);

#endif
