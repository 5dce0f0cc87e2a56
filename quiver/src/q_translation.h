// Test seam of the translation table.
#ifndef Q_TRANSLATION_H
#define Q_TRANSLATION_H

// Forgets every entry, so a test can load another file.
void q_translation_clear(void);

#endif
