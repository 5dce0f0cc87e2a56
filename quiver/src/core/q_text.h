// Inside the text drawing: the font pool, built without GL so its contents
// can be checked, what a per-glyph reference drawing needs, and observers of
// the drawing for tests and benchmarks.
#ifndef Q_TEXT_H
#define Q_TEXT_H

#include "quiver.h"

#include "font_glyphs.h"

// What one line's batch holds before it must be drawn and refilled; the
// largest glyph fits many times over, an ordinary line fits whole.
#define Q_TEXT_BATCH_VERTICES 8192u
#define Q_TEXT_BATCH_INDICES 16384u

// Builds the font pool and its sections (no GL needed); later calls do nothing.
void q_text_pool_build(void);
OArrayPool *q_text_pool(void);
// The section holding a character's index list, or null.
OArraySection *q_text_section(uint8_t code);
// How many indices a character's triangles take.
uint q_text_section_index_count(uint8_t code);
// A character's index list where the font pool holds it, or null.
const void *q_text_section_indices(uint8_t code);

// The "color font" shader and its "color" location (null and -1 before quiver_text_init).
OShader *q_text_shader(void);
int32_t q_text_color_location(void);
// The text drawing sends "color" only when it changes; a caller that sets it
// through q_text_color_location calls this afterwards.
void q_text_color_forget(void);

// Levels of detail: level 0 is the full outlines, levels 1 and on the font
// tables' coarser ones. A line on the fast path draws the coarsest level that
// looks like the full outlines at its cap height in pixels (detail_sizes.h);
// the other paths draw level 0.
#define Q_TEXT_LEVELS (1 + QUIVER_FONT_LEVELS)
uint q_text_level(float cap_pixels);
// How many indices a character's triangles take at a level (after quiver_text_init).
uint q_text_level_index_count(uint level, uint8_t code);

// A glyph's full triangles as a line draws them (after quiver_text_init): the
// vertices it uses and its index list renumbered into them, in the original
// order. Place writes them with the glyph's origin at (x, y) and glyph units
// scaled by size, the indices counted from base; a code without a glyph has
// no vertices and no indices.
uint q_text_glyph_vertex_count(uint8_t code);
uint q_text_glyph_index_count(uint8_t code);
void q_text_glyph_place(uint8_t code, float x, float y, float size, float *vertices, uint *indices,
                        uint base);

// glDrawElements calls the text drawing has made so far.
uint64_t q_text_draw_calls(void);

// Called for each glyph a line draws, with its code, index count and its
// index list: in the font pool for the full outline, otherwise the level's
// own list (counted in the glyph's vertices, as it is placed).
typedef void (*QTextDrawObserver)(uint8_t code, uint count, const void *indices);
void q_text_draw_observer_set(QTextDrawObserver observer);

#endif
