// Test seams of the translation table.
#ifndef Q_TRANSLATION_H
#define Q_TRANSLATION_H

#include <cstdio>

// Adds the entries of an open translation file (what quiver_translation_load
// does with "quiver_language_translation.txt"); the fuzz target feeds memory.
void q_translation_read(FILE *file);

// Entries the table has room for before it grows again.
unsigned q_translation_capacity(void);

// Forgets every entry, so a test can load another file.
void q_translation_clear(void);

#endif
