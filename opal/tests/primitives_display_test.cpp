/*
 * Draws coloured lines through the batching primitives and reads the pixels back to see where and
 * when they appear. Lines are queued by the o_primitive_line calls and reach GL at a flush, either
 * an explicit one or the one made when the 512th line is queued. The matrix that is current at
 * that moment places the whole batch. The line_draws counter is global and keeps running, so tests
 * compare it with a value taken beforehand.
 */
#include "gl_fixture.h"

namespace {

using opal_test::column_of;
using opal_test::GlTest;
using opal_test::Pixels;
using opal_test::row_of;

class LinesGl : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        opal_test::flat_view(&view);
        o_matrix_set(&view);
    }
    // A vertical line at x from y -1 to 1.
    static void vertical(float x, float r, float g, float b) {
        o_primitive_line_3d(x, -1, 0, x, 1, 0, r, g, b, 1);
    }
    // Pixels of (r, g, b) in the band around column_of(x).
    static int at_column(const Pixels &p, float x, int r, int g, int b) {
        // A band five pixels wide allows for rounding of the column. Stopping at 0.9 keeps the
        // line's ends out of the count.
        return p.count(column_of(x) - 2, row_of(-0.9f), column_of(x) + 2, row_of(0.9f), r, g, b);
    }
    OMatrix view;
};

TEST_F(LinesGl, FlushedLineAppearsInItsColourWhereTheMatrixPutsIt) {
    vertical(0.5f, 1, 0, 0);
    o_primitive_line_3d(-1, -0.5f, 0, 1, -0.5f, 0, 0, 1, 0, 1);
    {
        // Pixels reads the frame as it is when constructed, so a new one is needed after each
        // flush.
        const Pixels queued;
        EXPECT_EQ(queued.count_lit(0, 0, 799, 599), 0) << "queued lines wait for the flush";
    }
    const uint64_t draws = opal::counters.line_draws;
    o_primitive_line_flush();
    EXPECT_EQ(opal::counters.line_draws, draws + 1) << "both lines in one draw";
    const Pixels p;
    EXPECT_GT(at_column(p, 0.5f, 255, 0, 0), 300);  // about 360 rows high
    EXPECT_EQ(at_column(p, 0.0f, 255, 0, 0), 0);
    EXPECT_GT(
        p.count(column_of(-0.9f), row_of(-0.5f) - 2, column_of(0.9f), row_of(-0.5f) + 2, 0, 255, 0),
        300);
    EXPECT_EQ(p.count_lit(column_of(1.2f), 0, 799, 599), 0);
}

TEST_F(LinesGl, FadeLineRunsFromFirstColourToSecond) {
    o_primitive_line_fade_3d(-1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1);
    o_primitive_line_flush();
    const Pixels p;
    const int y = row_of(0);
    EXPECT_GT(p.count(column_of(-1) + 1, y - 1, column_of(-0.9f), y + 1, 255, 0, 0), 10);
    EXPECT_GT(p.count(column_of(0.9f), y - 1, column_of(1) - 1, y + 1, 0, 0, 255), 10);
    EXPECT_EQ(p.count(column_of(-1), y - 1, column_of(-0.5f), y + 1, 0, 0, 255), 0);
}

TEST_F(LinesGl, The512thLineFlushesAtOnceAndThe513thWaits) {
    const uint64_t draws = opal::counters.line_draws;
    // These lines lie between x = -1.5 and -1.493, clear of the columns checked below.
    for (int i = 0; i < 511; i++) vertical(-1.5f + 0.001f * static_cast<float>(i % 8), 1, 1, 1);
    EXPECT_EQ(opal::counters.line_draws, draws);
    vertical(-1.0f, 1, 1, 1);
    EXPECT_EQ(opal::counters.line_draws, draws + 1);
    // Already drawn: a matrix change now must not move them.
    o_matrix_translate(nullptr, 1, 0, 0);
    vertical(0.0f, 0, 0, 1);  // lands at x = 1 after the translate
    {
        const Pixels p;
        EXPECT_GT(at_column(p, -1.0f, 255, 255, 255), 300);
        // White at 0 would mean that the line from x = -1 was drawn after the translate by 1.
        EXPECT_EQ(at_column(p, 0.0f, 255, 255, 255), 0);
        EXPECT_EQ(at_column(p, 1.0f, 0, 0, 255), 0) << "the 513th line waits";
    }
    o_primitive_line_flush();
    const Pixels p;
    EXPECT_GT(at_column(p, 1.0f, 0, 0, 255), 300);
    EXPECT_EQ(opal::counters.line_draws, draws + 2);
}

TEST_F(LinesGl, LinesUseTheMatrixCurrentAtTheFlush) {
    o_matrix_push(nullptr);
    o_matrix_translate(nullptr, 1, 0, 0);
    vertical(0.0f, 1, 1, 0);
    // The line was queued under the translate, but the pop comes before the flush, so it shows at
    // 0 and not at 1.
    o_matrix_pop(nullptr);
    o_primitive_line_flush();
    const Pixels p;
    EXPECT_GT(at_column(p, 0.0f, 255, 255, 0), 300);
    EXPECT_EQ(at_column(p, 1.0f, 255, 255, 0), 0);
}

TEST_F(LinesGl, EmptyFlushDrawsNothing) {
    const uint64_t draws = opal::counters.line_draws;
    o_primitive_line_flush();
    EXPECT_EQ(opal::counters.line_draws, draws);
    EXPECT_EQ(Pixels().count_lit(0, 0, 799, 599), 0);
}

}  // namespace
