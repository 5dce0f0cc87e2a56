// Text drawn into a real window under X, read back pixel by pixel.
#include "quiver.h"

#include "font_glyphs.h"
#include "gl_pixels.h"
#include "gl_start.h"
#include "q_draw_path.h"
#include "q_font.h"
#include "q_text.h"
#include "text_pixel_space.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Draws lines with quiver_text_line_draw and checks them in two ways: through the glyph codes and
// index counts an observer records, and through the pixels read back from the window. The fixture
// makes one scene unit one pixel, so a font vertex times the size plus the pen position is
// directly a window coordinate to probe. Pixels are a copy: read() has to follow the drawing
// before lit() can tell anything about it. The recorded lists keep growing across draws, so a test
// that draws repeatedly empties them in between.
constexpr int kWidth = 800, kHeight = 600;

std::vector<uint8_t> g_codes;  // glyphs drawn, as the observer saw them
std::vector<uint> g_counts;

// Compares the index values rather than the pointers, so the drawing may take its indices from a
// copy of the font's list.
void record_draw(uint8_t code, uint count, const void *indices) {
    g_codes.push_back(code);
    g_counts.push_back(count);
    EXPECT_EQ(std::memcmp(indices, q_font_index_list(code), count * sizeof(uint)), 0) << int(code);
}

class TextGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() { quiver_gl_start(kWidth, kHeight); }
    void SetUp() override {
        // what these check is the full outlines; smaller levels have their own test
        path_ = q_draw_path();
        q_draw_path_set(Q_DRAW_FULL_DETAIL);
        previous_ = text_pixel_space_enter(&matrix_, kWidth, kHeight);
        clear();
        g_codes.clear();
        g_counts.clear();
        q_text_draw_observer_set(record_draw);
    }
    void TearDown() override {
        q_text_draw_observer_set(nullptr);
        // The current matrix is a member of this fixture, so the former one has to be back in
        // place before the fixture is destroyed.
        o_matrix_set(previous_);
        q_draw_path_set(path_);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    static void clear() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void read() { pixels_ = GlPixels(0, 0, kWidth, kHeight); }
    // Text is white on black, so red above 128 means the pixel is at least about half covered.
    bool lit(int x, int y) const { return pixels_.at(x, y).r > 128; }

    OMatrix matrix_;
    OMatrix *previous_ = nullptr;
    QDrawPath path_ = Q_DRAW_FAST;
    GlPixels pixels_;
};

struct Triangle {
    float x[3], y[3];
    float centre_x() const { return (x[0] + x[1] + x[2]) / 3; }
    float centre_y() const { return (y[0] + y[1] + y[2]) / 3; }
    // radius of the largest circle inside: a pixel at the centre is surely covered when it is big
    float inradius() const {
        float area =
            std::fabs((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0])) * 0.5f;
        float perimeter = std::hypot(x[1] - x[0], y[1] - y[0]) +
                          std::hypot(x[2] - x[1], y[2] - y[1]) +
                          std::hypot(x[0] - x[2], y[0] - y[2]);
        // Twice the area over the perimeter: sides 3, 4 and 5 give 2 * 6 / 12 = 1. Corners on one
        // line give 0.
        return 2 * area / perimeter;
    }
};

// Triangle t takes the indices 3t to 3t + 2, and vertex v the floats 2v and 2v + 1. The code must
// have an index list, as it is read unchecked.
Triangle glyph_triangle(uint8_t code, uint t, float x, float y, float size) {
    const uint *list = q_font_index_list(code);
    Triangle tri;
    for (int k = 0; k < 3; k++) {
        uint v = list[t * 3 + k];
        tri.x[k] = x + quiver_font_vertices[v * 2] * size;
        tri.y[k] = y + quiver_font_vertices[v * 2 + 1] * size;
    }
    return tri;
}

TEST_F(TextGl, HelloWeltCoversItsGlyphsAndNothingBeyondItsLength) {
    const char *text = "Hello, Welt!";
    const float x = 40, y = 300, size = 50, spacing = 0.2f;
    float width = quiver_text_line_length(size, spacing, text, -1);
    float drawn = quiver_text_line_draw(x, y, size, spacing, text, 1, 1, 1, 1, -1);
    read();
    float advances = 0;
    // Stops before the last character: 12 characters make 11 pairs. The drawn width has neither
    // the spacing nor the last glyph's own advance, unlike the measured length.
    for (size_t i = 0; text[i + 1] != 0; i++)
        advances += quiver_text_pair_advance(text[i], text[i + 1]);
    EXPECT_NEAR(drawn, advances * size, 1e-3);

    int outside = 0, inside = 0;
    for (int py = 0; py < kHeight; py++)
        for (int px = 0; px < kWidth; px++) {
            if (!lit(px, py)) continue;
            // One pixel of slack sideways; vertically the band runs from 277.5 to 365 for size 50
            // at y 300.
            bool within = px >= x - 1 && px <= x + width + 1 && py >= y - 0.45f * size &&
                          py <= y + 1.3f * size;
            (within ? inside : outside)++;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 1000);

    // each glyph's largest triangle is lit where the measuring says the glyph is
    float origin = x;
    for (size_t i = 0; text[i] != 0; i++) {
        uint8_t c = uint8_t(text[i]);
        if (q_font_index_list(c) != nullptr) {
            Triangle best = glyph_triangle(c, 0, origin, y, size);
            for (uint t = 1; t < quiver_font_index_counts[c] / 3; t++) {
                Triangle tri = glyph_triangle(c, t, origin, y, size);
                if (tri.inradius() > best.inradius()) best = tri;
            }
            EXPECT_TRUE(lit(int(best.centre_x()), int(best.centre_y())))
                << "glyph " << i << " '" << text[i] << "'";
        }
        // The last glyph is paired with the terminating zero and gets spacing too, which is why
        // the pen ends at the measured length.
        origin += (quiver_text_pair_advance(c, uint8_t(text[i + 1])) + spacing) * size;
    }
    EXPECT_NEAR(origin, x + width, 1e-3);
}

TEST_F(TextGl, EveryTriangleOfEveryGlyphIsDrawn) {
    const float x = 60, y = 130, size = 270;
    uint checked = 0, odd_glyphs = 0;
    for (uint code = 1; code < 256; code++) {
        char text[2] = {char(code), 0};
        clear();
        g_codes.clear();
        g_counts.clear();
        quiver_text_line_draw(x, y, size, 0.2f, text, 1, 1, 1, 1, -1);
        uint count = quiver_font_index_counts[code];
        ASSERT_EQ(g_codes.size(), count > 0 ? 1u : 0u) << code;
        if (count == 0) continue;
        EXPECT_EQ(g_counts[0], count);
        // Counts that are odd, such as 3 or 9, must occur in the font, or the test would not
        // exercise them; the check after the loop ensures it.
        odd_glyphs += count % 2;
        read();
        for (uint t = 0; t < count / 3; t++) {
            Triangle tri = glyph_triangle(uint8_t(code), t, x, y, size);
            // A centroid is more than two thirds of the inradius from each side, here over 1
            // pixel, while the centre of the pixel it falls in is at most about 0.71 away.
            if (tri.inradius() < 1.5f) continue;  // too thin to own a pixel centre
            checked++;
            ASSERT_TRUE(lit(int(tri.centre_x()), int(tri.centre_y())))
                << "code " << code << " triangle " << t;
        }
    }
    EXPECT_GT(odd_glyphs, 0u);
    EXPECT_GT(checked, 2000u);
}

TEST_F(TextGl, LengthLimitsTheGlyphsDrawnButNotTheReturnedAdvance) {
    float drawn = quiver_text_line_draw(10, 10, 20, 0.2f, "AB", 1, 1, 1, 1, 1);
    EXPECT_EQ(g_codes, std::vector<uint8_t>({'A'}));
    // Only A is drawn, yet the advance towards B is returned, without spacing.
    EXPECT_NEAR(drawn, quiver_text_pair_advance('A', 'B') * 20, 1e-4);

    std::string hundred(100, 'W');
    // No limit, a limit beyond the end and one exactly at it must all draw the 100 glyphs.
    for (uint length : {uint(-1), 200u, 100u}) {
        g_codes.clear();
        quiver_text_line_draw(10, 10, 2, 0.2f, hundred.c_str(), 1, 1, 1, 1, length);
        EXPECT_EQ(g_codes.size(), 100u) << length;
    }
    g_codes.clear();
    EXPECT_EQ(quiver_text_line_draw(10, 10, 20, 0.2f, "", 1, 1, 1, 1, -1), 0);
    EXPECT_EQ(quiver_text_line_draw(10, 10, 20, 0.2f, nullptr, 1, 1, 1, 1, -1), 0);
    EXPECT_TRUE(g_codes.empty());
    // Holds after full, limited and empty lines alike: each push of the drawing has been popped.
    EXPECT_EQ(o_matrix_get()->depth, 0u);
}

TEST_F(TextGl, EveryByteValueDrawsItsOwnGlyphOrNothing) {
    std::string all;
    // Starts at 1 because a zero would end the string.
    for (int c = 1; c < 256; c++) all += char(c);
    quiver_text_line_draw(0, 300, 1, 0, all.c_str(), 1, 1, 1, 1, -1);
    std::vector<uint8_t> expected;
    for (int c = 1; c < 256; c++)
        if (quiver_font_index_counts[c] > 0) expected.push_back(uint8_t(c));
    EXPECT_EQ(g_codes, expected);
    EXPECT_EQ(expected.front(), 33);
    EXPECT_EQ(expected.back(), 254);
    EXPECT_EQ(expected.size(), 221u);  // 33..254 without the no-break space
}

}  // namespace
