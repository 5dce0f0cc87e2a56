// Inside the text drawing: the font pool, built without GL so its contents
// can be checked, and an observer of the glyph draws for tests.
#ifndef Q_TEXT_H
#define Q_TEXT_H

#include "quiver.h"

// Builds the font pool and its sections (no GL needed); later calls do nothing.
void q_text_pool_build(void);
OArrayPool *q_text_pool(void);
// The section holding a character's index list, or null.
OArraySection *q_text_section(uint8_t code);
// How many indices a character's draw call passes.
uint q_text_section_index_count(uint8_t code);

// Called after each glyph's draw call with its code, index count and indices.
typedef void (*QTextDrawObserver)(uint8_t code, uint count, const void *indices);
void q_text_draw_observer_set(QTextDrawObserver observer);

#endif
