// The font's static tables and the text metrics: pure functions, no GL.
#include "quiver.h"

#include "font_glyphs.h"
#include "q_font.h"

namespace {

// Splits the flat index table into one list per character code, and measures text by adding up
// pair advances taken from glyph edge profiles.
const uint *g_index_lists[256];
bool g_tables_ready = false;

}  // namespace

extern "C" void quiver_font_tables_init(void) {
    if (g_tables_ready) return;
    uint offset = 0;
    for (uint code = 0; code < 256; code++) {
        uint count = quiver_font_index_counts[code];
        // A list that would run past the table's end becomes null, like an empty one.
        g_index_lists[code] = count != 0 && offset + count <= quiver_font_index_total
                                  ? quiver_font_indices + offset
                                  : nullptr;
        offset += count;
    }
    g_tables_ready = true;
}

const uint *q_font_index_list(uint8_t code) { return g_index_lists[code]; }

extern "C" float quiver_text_pair_advance(uint8_t a, uint8_t b) {
    // Each code has eight floats, four for the left edge, then four for the right. The largest
    // difference wins: 0.4, 0.3, 0.5 and 0.4 give 0.5.
    const float *right = &quiver_font_profiles[a * 8 + 4];
    const float *left = &quiver_font_profiles[b * 8];
    float best = right[0] - left[0];
    for (int k = 1; k < 4; k++)
        if (right[k] - left[k] > best) best = right[k] - left[k];
    return best;
}

extern "C" float quiver_text_line_length(float size, float spacing, const char *text, uint length) {
    if (text == nullptr) return 0;
    const uint8_t *t = reinterpret_cast<const uint8_t *>(text);
    float width = 0;
    // The last character pairs with the byte after it, so text[length] must be readable unless a
    // terminator comes earlier.
    for (uint i = 0; i < length && t[i] != 0; i++)
        width += quiver_text_pair_advance(t[i], t[i + 1]) + spacing;
    return width * size;
}

extern "C" uint quiver_text_line_hit(const char *text, float size, float spacing, float x) {
    if (text == nullptr) return 0;
    float d = x / size;
    if (!(d >= 0)) return 0;
    const uint8_t *t = reinterpret_cast<const uint8_t *>(text);
    float e = 0;
    uint8_t previous = 0;
    uint i = 0;
    for (; t[i] != 0; i++) {
        float w = quiver_text_pair_advance(previous, t[i]) + spacing;
        // Cells start half a unit early: with advances of 1 and no spacing, d = 0.7 gives index 1.
        // Past the end the result is the text's length.
        if (d > e - 0.5f && d < e + w - 0.5f) return i;
        e += w;
        previous = t[i];
    }
    return i;
}
