// The font tables, the text metrics and the font pool, without a display.
#include "quiver.h"

#include "font_glyphs.h"
#include "q_font.h"
#include "q_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Checks the font tables, the measuring functions and the packed font pool by plain arithmetic,
// with no window. Each code owns eight floats in the profile table, four left edges and then four
// right edges, and the small helpers here pick them out. The table tests establish the layout and
// the glyph metrics; the metrics tests then rebuild expected widths from those edges and the pair
// advances. The last test builds the pool and compares its bytes with the same tables.
const float *left_edges(uint8_t c) { return &quiver_font_profiles[c * 8]; }
// For 'A', code 65, the left edges start at float 520 and the right edges at 524.
const float *right_edges(uint8_t c) { return &quiver_font_profiles[c * 8 + 4]; }
// This is a glyph's full width, which counts where no following character can tuck in.
float largest_right(uint8_t c) { return *std::max_element(right_edges(c), right_edges(c) + 4); }

// Written out by hand so that the tables are checked against something other than themselves; 32
// and 255 fall just outside.
bool has_glyph(uint code) {
    return code >= 33 && code <= 254 && code != 160;
}  // 160 is the no-break space

TEST(FontTables, EveryCodeHasAGlyphOrNoneAndStaysInsideTheTables) {
    quiver_font_tables_init();
    // Sum of the counts so far. The lists lie back to back in code order, so after lists of 6 and
    // 9 indices the next one must start at 15.
    uint total = 0;
    for (uint code = 0; code < 256; code++) {
        SCOPED_TRACE(code);
        uint count = quiver_font_index_counts[code];
        EXPECT_EQ(count % 3, 0u);
        EXPECT_EQ(count > 0, has_glyph(code));
        const uint *list = q_font_index_list(uint8_t(code));
        EXPECT_EQ(list != nullptr, count > 0);
        if (list != nullptr) {
            EXPECT_EQ(list, quiver_font_indices + total);
            for (uint i = 0; i < count; i++) ASSERT_LT(list[i], quiver_font_vertex_count);
        } else {
            for (int k = 0; k < 4; k++) {
                // A code without a glyph has straight edges at 0 and 1, which makes a blank one
                // unit wide.
                EXPECT_EQ(left_edges(uint8_t(code))[k], 0);
                EXPECT_EQ(right_edges(uint8_t(code))[k], 1);
            }
        }
        total += count;
    }
    EXPECT_EQ(total, quiver_font_index_total);
}

TEST(FontTables, MetricsAreThoseOfTheToolkitsFont) {
    // Finds the lowest and highest y among the vertices a glyph uses. The limits start reversed so
    // that the first vertex replaces both; the code must have a glyph.
    auto y_range = [](uint8_t code, float *low, float *high) {
        *low = 1e9f, *high = -1e9f;
        const uint *list = q_font_index_list(code);
        for (uint i = 0; i < quiver_font_index_counts[code]; i++) {
            *low = std::min(*low, quiver_font_vertices[list[i] * 2 + 1]);
            *high = std::max(*high, quiver_font_vertices[list[i] * 2 + 1]);
        }
    };
    quiver_font_tables_init();
    float low, high;
    y_range('H', &low, &high);
    // H sets the scale: the baseline is y = 0 and a capital is one unit high.
    EXPECT_NEAR(low, 0, 1e-3);
    EXPECT_NEAR(high, 1, 1e-3);
    y_range('p', &low, &high);
    EXPECT_LT(low, -0.25f);
    EXPECT_GT(low, -0.45f);
    y_range('x', &low, &high);
    EXPECT_NEAR(high, 0.75f, 0.03f);
    // every glyph's ink starts at x = 0 so drawn text starts at its origin
    for (uint code = 33; code < 255; code++) {
        if (!has_glyph(code)) continue;
        EXPECT_NEAR(*std::min_element(left_edges(code), left_edges(code) + 4), 0, 1e-3) << code;
    }
}

TEST(TextMetrics, LengthIsTheSumOfPairAdvancesAndSpacing) {
    // Spacing follows every character, the last one included.
    EXPECT_FLOAT_EQ(quiver_text_line_length(1, 0.2f, "A", -1), largest_right('A') + 0.2f);
    float av = quiver_text_pair_advance('A', 'V');
    // If the pair advance were 0.6 and V's right edge 0.9, the length would be 0.6 + 0.2 + 0.9 +
    // 0.2 = 1.9.
    EXPECT_FLOAT_EQ(quiver_text_line_length(1, 0.2f, "AV", -1),
                    av + 0.2f + largest_right('V') + 0.2f);
    // kerned: V tucks under A's slope, closer than A's full width
    EXPECT_LT(av, largest_right('A') - 0.1f);
    // The size scales the spacing too, so 0.2 counts as 0.1 here.
    EXPECT_FLOAT_EQ(quiver_text_line_length(0.5f, 0.2f, "AV", -1),
                    0.5f * (av + 0.2f + largest_right('V') + 0.2f));
    // a blank advances by one unit less the next glyph's leftmost extent
    EXPECT_FLOAT_EQ(quiver_text_pair_advance(' ', 'o'),
                    1 - *std::min_element(left_edges('o'), left_edges('o') + 4));
    // A next code of 0 means the end of the text: nothing to kern against, so the full width is
    // returned.
    EXPECT_FLOAT_EQ(quiver_text_pair_advance('A', 0), largest_right('A'));
    EXPECT_EQ(quiver_text_line_length(1, 0.2f, nullptr, -1), 0);
    EXPECT_EQ(quiver_text_line_length(1, 0.2f, "", -1), 0);
}

TEST(TextMetrics, LengthLimitIsUnsigned) {
    std::string hundred(100, 'A');
    float whole = quiver_text_line_length(1, 0.2f, hundred.c_str(), -1);
    EXPECT_FLOAT_EQ(quiver_text_line_length(1, 0.2f, hundred.c_str(), 200), whole);
    EXPECT_FLOAT_EQ(quiver_text_line_length(1, 0.2f, hundred.c_str(), 100), whole);
    // The limit cuts the count, not the view of the text: A still advances to the B behind it
    // rather than by its own full width.
    EXPECT_FLOAT_EQ(quiver_text_line_length(1, 0.2f, "AB", 1),
                    quiver_text_pair_advance('A', 'B') + 0.2f);
    EXPECT_EQ(quiver_text_line_length(1, 0.2f, "AB", 0), 0);
}

TEST(TextMetrics, EveryByteValueMeasuresInsideTheTables) {
    std::string all;
    // Codes from 128 up are negative where char is signed, so using them as an index without a
    // cast would leave the tables.
    for (int c = 1; c < 256; c++) all += char(c);
    float width = quiver_text_line_length(1, 0, all.c_str(), -1);
    EXPECT_GT(width, 0);
    EXPECT_TRUE(std::isfinite(width));
}

TEST(TextMetrics, DrawingBeforeTheFontIsLoadedOnlyMeasures) {
    // no GL in this process: the width comes back and nothing is drawn
    OMatrix matrix;
    o_matrix_identity(&matrix);
    OMatrix *previous = o_matrix_get();
    // The matrix is a local, so the previous one has to be set again before the test returns.
    o_matrix_set(&matrix);
    float width = quiver_text_line_draw(1, 2, 0.5f, 0.2f, "AVA", 1, 1, 1, 1, -1);
    EXPECT_FLOAT_EQ(
        width, 0.5f * (quiver_text_pair_advance('A', 'V') + quiver_text_pair_advance('V', 'A')));
    // With a limit of 2 both pairs, A to V and V to A, are counted. The third character has no
    // follower and adds nothing, so the result equals the full width.
    EXPECT_FLOAT_EQ(quiver_text_line_draw(1, 2, 0.5f, 0.2f, "AVA", 1, 1, 1, 1, 2),
                    width);  // the second character's advance to the third counts too
    EXPECT_FLOAT_EQ(quiver_text_line_draw(1, 2, 0.5f, 0.2f, "AVA", 1, 1, 1, 1, 1),
                    0.5f * quiver_text_pair_advance('A', 'V'));
    // The path that only measures must leave the matrix stack as it found it.
    EXPECT_EQ(matrix.depth, 0u);
    o_matrix_set(previous);
}

TEST(TextMetrics, CaretIndexRunsFromZeroToTheLength) {
    const char *text = "Hello, Welt!";
    uint length = uint(std::strlen(text));
    float size = 0.01f;
    EXPECT_EQ(quiver_text_line_hit(text, size, 0.2f, -0.001f), 0u);
    EXPECT_EQ(quiver_text_line_hit(text, size, 0.2f, -5), 0u);
    EXPECT_EQ(quiver_text_line_hit(text, size, 0.2f, 10), length);
    // NAN fails every ordered comparison, so the result for it is pinned down here as index 0.
    EXPECT_EQ(quiver_text_line_hit(text, size, 0.2f, NAN), 0u);
    EXPECT_EQ(quiver_text_line_hit("", size, 0.2f, 1), 0u);
    EXPECT_EQ(quiver_text_line_hit(nullptr, size, 0.2f, 1), 0u);
    // sweeping across the text meets every index once, in order
    uint last = 0;
    bool seen[32] = {};
    // One size beyond the end, so that the sweep also reaches the index after the last character.
    float end = quiver_text_line_length(size, 0.2f, text, -1) + size;
    // Steps of a hundredth of the size are fine enough not to jump over a character.
    for (float x = 0; x < end; x += size * 0.01f) {
        uint i = quiver_text_line_hit(text, size, 0.2f, x);
        ASSERT_GE(i, last) << x;
        // Stops the test before an index that is too large could write past seen.
        ASSERT_LE(i, length);
        seen[i] = true;
        last = i;
    }
    for (uint i = 0; i <= length; i++) EXPECT_TRUE(seen[i]) << i;
}

TEST(FontPool, HoldsTheVerticesAndEveryIndexOfEveryGlyph) {
    // The pool has to be built before it is asked for; this needs no GL context.
    q_text_pool_build();
    const OArrayPool *pool = q_text_pool();
    ASSERT_NE(pool, nullptr);
    uint capacity = quiver_font_vertex_count;
    // Indices share the pool with the vertices, two to an 8-byte element and rounded up: 9 indices
    // take (9 + 1) / 2 = 5 elements, the last one half empty.
    for (uint code = 0; code < 256; code++) capacity += (quiver_font_index_counts[code] + 1) / 2;
    EXPECT_EQ(pool->vertex_count, capacity);
    // Used equals capacity, so the pool is sized exactly, with no spare elements.
    EXPECT_EQ(pool->used, capacity);
    EXPECT_EQ(pool->stride, 8u);
    ASSERT_NE(pool->first_section, nullptr);
    EXPECT_EQ(pool->first_section->start, 0u);
    // The vertices come first, so the font's indices, which count from 0, hold in the pool
    // unchanged.
    EXPECT_EQ(std::memcmp(pool->data, quiver_font_vertices, quiver_font_vertex_count * 8), 0);
    uint odd = 0;
    for (uint code = 0; code < 256; code++) {
        SCOPED_TRACE(code);
        uint count = quiver_font_index_counts[code];
        const OArraySection *s = q_text_section(uint8_t(code));
        ASSERT_EQ(s != nullptr, count > 0);
        if (s == nullptr) continue;
        odd += count % 2;
        EXPECT_EQ(q_text_section_index_count(uint8_t(code)), count);
        // start counts elements, not bytes: a section at 10 begins at byte 80. Only count * 4
        // bytes are compared, which leaves out the padding after an odd list.
        EXPECT_EQ(std::memcmp(pool->data + s->start * pool->stride,
                              q_font_index_list(uint8_t(code)), count * 4),
                  0);
    }
    EXPECT_GT(odd, 0u) << "the table should exercise odd index counts";
}

}  // namespace
