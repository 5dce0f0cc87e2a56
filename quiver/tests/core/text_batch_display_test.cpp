// The batched line drawing against the glyph-by-glyph reference: the same
// pixels, the same width and the same state afterwards, in at most one draw
// call per line (more only for a line larger than the batch).
#include "quiver.h"

#include "font_glyphs.h"
#include "gl_start.h"
#include "q_draw_path.h"
#include "q_text.h"
#include "text_pixel_space.h"
#include "text_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600;

struct Color {
    float r, g, b, a;
};
constexpr Color kWhite = {1, 1, 1, 1};
constexpr uint kAll = uint(-1);

struct Case {
    const char *name;
    std::string text;
    float x, y, size, spacing;
    uint length;
    bool turned;  // rotated about two axes and scaled unevenly, in perspective
    Color color;
};

void PrintTo(const Case &c, std::ostream *out) { *out << c.name; }

std::string codes(int from, int to) {
    std::string s;
    for (int c = from; c <= to; c++) s += char(c);
    return s;
}

// Control codes, blanks, 255 and the no-break space (160) advance without a glyph.
const char kGlyphless[] =
    " a\x01\x1f"
    "b \xff"
    "c\xa0"
    "d";
const char kPangram[] = "The quick brown fox jumps over the lazy dog 0123";

const Case kCases[] = {
    {"all glyphs", codes(33, 254), 2, 300, 4.3f, 0.2f, kAll, false, kWhite},
    {"codes 128-255", codes(128, 255), 5, 300, 7, 0.1f, kAll, false, kWhite},
    {"kerning AV To", "AV To AVATAR Tolo", 10, 250, 60, 0.2f, kAll, false, kWhite},
    {"widget size", kPangram, 20, 300, 9.3f, QUIVER_T_SPACE, kAll, false, kWhite},
    {"negative spacing", "Hello, Welt!", 30, 200, 71.5f, -0.15f, kAll, false, kWhite},
    {"wide spacing", "spaced", 30, 200, 33, 1.7f, kAll, false, kWhite},
    {"length limit", "Length limit", 40, 260, 50, 0.2f, 7, false, kWhite},
    {"odd index counts", "\xfd\xfc\xf9\xfa", 30, 200, 160, 0.2f, kAll, false, kWhite},
    {"glyph-less codes", kGlyphless, 30, 250, 80, 0.2f, kAll, false, kWhite},
    {"blended colour", "Blend: AVA", 30, 250, 75, 0.2f, kAll, false, {0.9f, 0.5f, 0.2f, 0.6f}},
    {"rotated and scaled",
     "Rotated & scaled AV To",
     -250,
     -40,
     37,
     0.2f,
     kAll,
     true,
     {0.3f, 1, 0.7f, 0.8f}},
};

uint64_t index_total(const Case &c) {
    uint64_t total = 0;
    for (uint i = 0; i < c.length && i < c.text.size(); i++)
        total += q_text_section_index_count(uint8_t(c.text[i]));
    return total;
}

void turn(OMatrix *m) {
    o_matrix_translate(m, 400, 300, 0);
    o_matrix_scale(m, 1, 1, 2.0f / kWidth);  // depth in pixels too
    o_matrix_rotate(m, 23, 0, 0, 1);
    o_matrix_rotate(m, 35, 0, 1, 0);
    o_matrix_scale(m, 1.4f, 0.8f, 1);
}

class TextBatch : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { quiver_gl_start(kWidth, kHeight); }
    // The batching against the reference, both at full detail: the smaller
    // levels' tolerance is checked on its own.
    void SetUp() override {
        path_ = q_draw_path();
        q_draw_path_set(Q_DRAW_FULL_DETAIL);
        previous_ = text_pixel_space_enter(&matrix_, kWidth, kHeight);
    }
    void TearDown() override {
        q_draw_path_set(path_);
        o_matrix_set(previous_);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    // Draws the case one way and keeps what a caller can see afterwards.
    struct Seen {
        std::vector<uint8_t> pixels;
        float width;
        OMatrix matrix;
        OShader *shader;
    };
    Seen draw(const Case &c, decltype(&quiver_text_line_draw) line_draw) {
        glClearColor(0.1f, 0.2f, 0.3f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        o_matrix_push(nullptr);
        if (c.turned) turn(nullptr);
        Seen seen;
        seen.width = line_draw(c.x, c.y, c.size, c.spacing, c.text.c_str(), c.color.r, c.color.g,
                               c.color.b, c.color.a, c.length);
        seen.matrix = matrix_;
        seen.shader = o_shader_get();
        o_matrix_pop(nullptr);
        seen.pixels.resize(kWidth * kHeight * 4);
        glFinish();
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, seen.pixels.data());
        return seen;
    }

    // The caller's matrix as the case sets it up, drawn or not.
    OMatrix turned_matrix(const Case &c) {
        OMatrix m = matrix_;
        m.depth = 0;
        o_matrix_push(&m);
        if (c.turned) turn(&m);
        return m;
    }

    OMatrix matrix_;
    OMatrix *previous_ = nullptr;
    QDrawPath path_ = Q_DRAW_FAST;
};

TEST_P(TextBatch, DrawsWhatTheGlyphByGlyphReferenceDraws) {
    const Case &c = GetParam();
    Seen reference = draw(c, reference_text_line_draw);
    uint64_t draws = q_text_draw_calls();
    Seen batched = draw(c, quiver_text_line_draw);
    draws = q_text_draw_calls() - draws;

    // The pen is added to the vertices in glyph units instead of being carried
    // in the matrix, so positions differ in the last bits of a float; after the
    // rasteriser snaps them, a sample centre lying exactly on an edge can fall
    // the other way. Tolerated: a pixel that differs lies on an edge of the
    // reference (a neighbour has another value), at most one per 2000 inked
    // pixels (two at least). A misplaced or missing triangle breaks both.
    int differing = 0, inside = 0, inked = 0;
    const uint8_t *r = reference.pixels.data();
    auto at = [&](int px, int py) { return r + (py * kWidth + px) * 4; };
    for (int py = 0; py < kHeight; py++)
        for (int px = 0; px < kWidth; px++) {
            const uint8_t *here = at(px, py);
            inked += std::abs(here[1] - 51) > 2;  // off the background's green
            if (std::memcmp(here, &batched.pixels[here - r], 4) == 0) continue;
            differing++;
            bool edge = false;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) {
                    int nx = px + dx, ny = py + dy;
                    if (nx >= 0 && ny >= 0 && nx < kWidth && ny < kHeight)
                        edge |= std::memcmp(at(nx, ny), here, 4) != 0;
                }
            inside += !edge;
        }
    EXPECT_GT(inked, 200) << "the case should put ink on screen";
    EXPECT_EQ(inside, 0) << "pixels that differ away from any edge";
    EXPECT_LE(differing, std::max(2, inked / 2000)) << "of " << inked << " inked pixels";

    EXPECT_EQ(batched.width, reference.width);
    EXPECT_EQ(batched.width, quiver_text_line_draw(c.x, c.y, c.size, c.spacing, c.text.c_str(), 1,
                                                   1, 1, 1, c.length));
    EXPECT_EQ(batched.shader, reference.shader);
    EXPECT_EQ(batched.shader, q_text_shader());
    EXPECT_EQ(batched.matrix.depth, 1u) << "the caller's push, nothing of the text's";
    // the levels in use, as the caller left them; the text's own level above is scratch
    EXPECT_EQ(std::memcmp(batched.matrix.stack, reference.matrix.stack, 2 * sizeof(float[16])), 0);
    EXPECT_EQ(std::memcmp(batched.matrix.stack[1], turned_matrix(c).stack[1], sizeof(float[16])),
              0);

    uint64_t indices = index_total(c);
    if (indices <= Q_TEXT_BATCH_INDICES)
        EXPECT_EQ(draws, 1u);
    else
        EXPECT_LE(draws, (indices * 2 + Q_TEXT_BATCH_INDICES - 1) / Q_TEXT_BATCH_INDICES)
            << "a long line refills a half-full batch at worst";
}

INSTANTIATE_TEST_SUITE_P(Lines, TextBatch, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             std::string name;
                             for (const char *p = info.param.name; *p != 0; p++)
                                 if (std::isalnum(uint8_t(*p))) name += *p;
                             return name;
                         });

TEST(TextBatchDraws, ALineWithoutGlyphsMakesNoDrawCallButStillAdvances) {
    quiver_gl_start(kWidth, kHeight);
    const char *blanks = "   \x01\xff";
    uint64_t draws = q_text_draw_calls();
    float width = quiver_text_line_draw(0, 0, 10, 0.2f, blanks, 1, 1, 1, 1, -1);
    EXPECT_EQ(q_text_draw_calls(), draws);
    EXPECT_GT(width, 30);
    EXPECT_EQ(width, reference_text_line_draw(0, 0, 10, 0.2f, blanks, 1, 1, 1, 1, -1));
}

// Counts the "color" uploads the text drawing makes, forwarding each.
PFNGLUNIFORM4FARBPROC real_uniform4;
int uniform4_calls;
void APIENTRY counted_uniform4(GLint location, GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    uniform4_calls++;
    real_uniform4(location, r, g, b, a);
}

TEST(TextBatchDraws, AColourIsSentOnceForLinesInItAndAgainAfterARawUpload) {
    quiver_gl_start(kWidth, kHeight);
    OMatrix matrix;
    OMatrix *previous = text_pixel_space_enter(&matrix, kWidth, kHeight);
    real_uniform4 = o_gl.glUniform4fARB;
    o_gl.glUniform4fARB = counted_uniform4;
    struct Step {
        bool raw;  // drawn by the reference, which sets "color" itself
        Color colour;
        int uploads;  // by the batched drawing
    };
    const Color red = {1, 0, 0, 1}, green = {0, 1, 0, 1}, blue = {0, 0, 1, 1};
    const Step steps[] = {{false, red, 1},  {false, red, 0},  {true, green, 1}, {false, red, 1},
                          {false, blue, 1}, {false, blue, 0}, {true, blue, 1},  {false, blue, 1}};
    for (size_t i = 0; i < std::size(steps); i++) {
        const Step &step = steps[i];
        const Color &c = step.colour;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        uniform4_calls = 0;
        (step.raw ? reference_text_line_draw : quiver_text_line_draw)(40, 200, 150, 0.2f, "HH", c.r,
                                                                      c.g, c.b, c.a, kAll);
        if (!step.raw) {
            EXPECT_EQ(uniform4_calls, step.uploads) << "step " << i;
        }
        std::vector<uint8_t> pixels(kWidth * kHeight * 4);
        glFinish();
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int right = 0, wrong = 0;
        for (size_t p = 0; p < pixels.size(); p += 4) {
            const uint8_t *px = &pixels[p];
            if (px[0] == 0 && px[1] == 0 && px[2] == 0) continue;
            // Edges may be partly covered; another colour's channel may not show.
            wrong += (c.r == 0 && px[0] > 0) || (c.g == 0 && px[1] > 0) || (c.b == 0 && px[2] > 0);
            right += px[0] == uint8_t(c.r * 255) && px[1] == uint8_t(c.g * 255) &&
                     px[2] == uint8_t(c.b * 255);
        }
        EXPECT_GT(right, 2000) << "step " << i;
        EXPECT_EQ(wrong, 0) << "step " << i;
    }
    o_gl.glUniform4fARB = real_uniform4;
    o_matrix_set(previous);
}

}  // namespace
