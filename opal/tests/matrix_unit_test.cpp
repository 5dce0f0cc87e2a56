/*
 * Checks the matrix functions against values worked out by hand: the frustum terms, the order in
 * which transforms combine, the stack and the flag that marks the cached product as valid. Tests
 * start from a fresh identity matrix on their own stack and read its fields directly, so they need
 * no window. Errors that end the process are run in a child process by the death tests.
 */
#include "opal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Fatal messages go to standard output; death tests only see standard error.
void stdout_to_stderr() {
    // Text still buffered would otherwise come out on standard error after the switch and mix with
    // the message under test.
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

OMatrix fresh() {
    OMatrix m;
    o_matrix_identity(&m);
    return m;
}

TEST(MatrixFrustum, ValuesOfAnOffCentreFrustum) {
    OMatrix m = fresh();
    o_matrix_frustum(&m, -1, 1, -0.5f, 0.5f, 1, 100);
    EXPECT_FLOAT_EQ(m.aspect, 0.5f);
    EXPECT_FLOAT_EQ(m.unproject[0], 0.0f);
    EXPECT_FLOAT_EQ(m.unproject[1], 1.0f);
    EXPECT_FLOAT_EQ(m.unproject[2], 0.0f);
    EXPECT_FLOAT_EQ(m.unproject[3], 0.5f);
    // Column-major. With near 1 and far 100 the scales are 2 * 1 / 2 = 1 and 2 * 1 / 1 = 2, and
    // the depth terms are -(100 + 1) / 99 and -2 * 100 * 1 / 99.
    const float expected[16] = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, -101.0f / 99, -1, 0, 0, -200.0f / 99,
                                0};
    for (int i = 0; i < 16; i++) EXPECT_FLOAT_EQ(m.projection[i], expected[i]) << "element " << i;
    EXPECT_FALSE(m.mvp_valid);

    // Asymmetric bounds move the centre terms and the unproject offsets.
    o_matrix_frustum(&m, 0, 2, 1, 2, 0.5f, 10);
    // (right + left) / (right - left) is 2 / 2, and for the vertical bounds 3 / 1. The unproject
    // offsets are the centres 1 and 1.5 divided by the near distance 0.5.
    EXPECT_FLOAT_EQ(m.projection[8], 1.0f);
    EXPECT_FLOAT_EQ(m.projection[9], 3.0f);
    EXPECT_FLOAT_EQ(m.unproject[0], 2.0f);
    EXPECT_FLOAT_EQ(m.unproject[2], 3.0f);
}

TEST(MatrixIdentity, ResetsDepthTopAndDefaultFrustum) {
    OMatrix m = fresh();
    o_matrix_push(&m);
    o_matrix_translate(&m, 1, 2, 3);
    o_matrix_identity(&m);
    EXPECT_EQ(m.depth, 0u);
    // Indices 0, 5, 10 and 15 are the diagonal.
    for (int i = 0; i < 16; i++) EXPECT_EQ(m.stack[0][i], (i % 5 == 0) ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(m.aspect, 1.0f);
    EXPECT_FLOAT_EQ(m.projection[0], 1.0f);  // 2 * 0.05 / 0.1
    EXPECT_FLOAT_EQ(m.unproject[1], 1.0f);
}

TEST(MatrixTransforms, RotationAboutUnnormalisedZTurnsXIntoY) {
    OMatrix m = fresh();
    o_matrix_rotate(&m, 90, 0, 0, 2);
    const float *t = m.stack[0];
    // Column 0 is the image of the x axis.
    EXPECT_NEAR(t[0], 0.0f, 1e-6);
    EXPECT_NEAR(t[1], 1.0f, 1e-6);
    EXPECT_NEAR(t[2], 0.0f, 1e-6);
    EXPECT_NEAR(t[4], -1.0f, 1e-6);
    EXPECT_NEAR(t[5], 0.0f, 1e-6);
    // An axis of length 2 used as it stands would give 4 here, from 2 * 2 * (1 - cos 90) + cos 90.
    EXPECT_FLOAT_EQ(t[10], 1.0f);
    EXPECT_FLOAT_EQ(t[15], 1.0f);
}

TEST(MatrixTransforms, PostMultiplyOrder) {
    // translate then scale: the scale applies in the translated frame.
    OMatrix m = fresh();
    o_matrix_translate(&m, 1, 2, 3);
    o_matrix_scale(&m, 2, 3, 4);
    const float *t = m.stack[0];
    EXPECT_FLOAT_EQ(t[0], 2);
    EXPECT_FLOAT_EQ(t[5], 3);
    EXPECT_FLOAT_EQ(t[10], 4);
    EXPECT_FLOAT_EQ(t[12], 1);
    EXPECT_FLOAT_EQ(t[13], 2);
    EXPECT_FLOAT_EQ(t[14], 3);

    // and the other way round the translation is scaled.
    OMatrix n = fresh();
    o_matrix_scale(&n, 2, 3, 4);
    const float translation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    o_matrix_matrix_mult(&n, translation);
    // Each offset is multiplied by the scale already in place: 2 * 1, 3 * 2 and 4 * 3.
    EXPECT_FLOAT_EQ(n.stack[0][12], 2);
    EXPECT_FLOAT_EQ(n.stack[0][13], 6);
    EXPECT_FLOAT_EQ(n.stack[0][14], 12);
}

TEST(MatrixTransforms, EveryChangeInvalidatesTheProduct) {
    OMatrix m = fresh();
    // The order matters: the push comes before the pop, which would be fatal at depth 0.
    void (*const changes[])(OMatrix *) = {
        [](OMatrix *x) { o_matrix_translate(x, 1, 0, 0); },
        [](OMatrix *x) { o_matrix_rotate(x, 10, 0, 1, 0); },
        [](OMatrix *x) { o_matrix_scale(x, 1, 1, 1); },
        [](OMatrix *x) { o_matrix_frustum(x, -1, 1, -1, 1, 1, 10); },
        [](OMatrix *x) { o_matrix_push(x); },
        [](OMatrix *x) { o_matrix_pop(x); },
        [](OMatrix *x) { o_matrix_matrix_mult(x, identity); },
        [](OMatrix *x) { o_matrix_identity(x); },
    };
    int index = 0;
    for (auto change : changes) {
        // Set by hand so that each change has to clear the flag itself, even one that leaves the
        // values as they were, such as a scale by 1.
        m.mvp_valid = TRUE;
        change(&m);
        EXPECT_FALSE(m.mvp_valid) << "change " << index;
        index++;
    }
}

TEST(MatrixStack, PushCopiesTopAndPopRestores) {
    OMatrix m = fresh();
    o_matrix_translate(&m, 5, 0, 0);
    const float projection0 = m.projection[0];
    for (int i = 0; i < 7; i++) o_matrix_push(&m);
    EXPECT_EQ(m.depth, 7u);
    EXPECT_FLOAT_EQ(m.stack[7][12], 5.0f);
    EXPECT_FLOAT_EQ(m.projection[0], projection0);
    // Level 7 now holds 6 in x, so reading 5 after the pop shows that level 6 was a separate copy.
    o_matrix_translate(&m, 1, 0, 0);
    o_matrix_pop(&m);
    EXPECT_EQ(m.depth, 6u);
    EXPECT_FLOAT_EQ(m.stack[6][12], 5.0f);
}

TEST(MatrixStack, NullMeansTheCurrentMatrix) {
    OMatrix mine = fresh();
    OMatrix *previous = o_matrix_get();
    o_matrix_set(&mine);
    EXPECT_EQ(o_matrix_get(), &mine);
    o_matrix_push(nullptr);
    o_matrix_translate(nullptr, 0, 7, 0);
    EXPECT_EQ(mine.depth, 1u);
    EXPECT_FLOAT_EQ(mine.stack[1][13], 7.0f);
    // The current matrix must not keep pointing at a local that is about to go out of scope.
    o_matrix_set(previous);
}

// Seven pushes reach depth 7, the deepest level; the eighth has to end the process with status 1.
TEST(MatrixStackDeathTest, EighthPushIsFatalWithDepth) {
    EXPECT_EXIT(
        {
            stdout_to_stderr();
            OMatrix m = fresh();
            for (int i = 0; i < 8; i++) o_matrix_push(&m);
            std::printf("not reached\n");
        },
        testing::ExitedWithCode(1),
        "OPAL Error: o_matrix_pop one too many \\(7\\) matrixes in the stack\\.\n");
}

TEST(MatrixStackDeathTest, PopAtDepthZeroIsFatal) {
    EXPECT_EXIT(
        {
            stdout_to_stderr();
            OMatrix m = fresh();
            o_matrix_pop(&m);
            std::printf("not reached\n");
        },
        testing::ExitedWithCode(1), "OPAL Error: o_matrix_pop one too many times\\.\n");
}

}  // namespace
