/*
 * Compares the matrix product and the two colour conversions with results worked out by hand. The
 * conversions share one signature, so a single helper runs either of them on a ColourCase, and the
 * parameterised suites feed it their tables. A last test chains both conversions to show that they
 * undo each other.
 */
#include "ambit.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>

using Vec3 = std::array<float, 3>;

TEST(MatrixMultiply, MatchesHandComputedProductInColumnMajorOrder) {
    // a: rows (1 2 3 4), (5 6 7 8), (9 10 11 12), (13 14 15 16), stored by columns.
    float a[16], b[16], out[16];
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) {
            // Column c starts at index 4c: row 1, column 2 holds 1 * 4 + 2 + 1 = 7 and is stored
            // at a[9].
            a[c * 4 + r] = float(r * 4 + c + 1);
            b[c * 4 + r] =
                (r == c) ? 2.0f : (c == 3 ? float(r + 1) : 0.0f);  // scale 2, translate (1 2 3)
        }
    // For row 0 the last column is 1 * 1 + 2 * 2 + 3 * 3 + 4 * 2 = 22. Small whole numbers are
    // exact in a float, so the results are compared without a tolerance.
    ambit_matrix_multiply(out, a, b);
    // Row r of a x b: 2 * a(r, 0..2), then a(r, 0) + 2 a(r, 1) + 3 a(r, 2) + 2 a(r, 3).
    const float expected_rows[4][4] = {
        {2, 4, 6, 22}, {10, 12, 14, 54}, {18, 20, 22, 86}, {26, 28, 30, 118}};
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(out[c * 4 + r], expected_rows[r][c]) << "row " << r << " column " << c;
}

TEST(MatrixMultiply, IdentityOnEitherSideReturnsTheOtherMatrix) {
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float m[16], out[16];
    // The values run from -1.5 to 2.25 in steps of 0.25, all exact in a float. The matrix is not
    // symmetric, so a transposed result would fail.
    for (int i = 0; i < 16; i++) m[i] = 0.25f * float(i) - 1.5f;
    ambit_matrix_multiply(out, identity, m);
    for (int i = 0; i < 16; i++) EXPECT_EQ(out[i], m[i]);
    ambit_matrix_multiply(out, m, identity);
    for (int i = 0; i < 16; i++) EXPECT_EQ(out[i], m[i]);
}

// A conversion from one colour triple to another, with the expected result.
struct ColourCase {
    Vec3 in;
    Vec3 out;
};

// GoogleTest finds this overload through the argument's type and uses it to show the parameter;
// only the input triple is printed.
void PrintTo(const ColourCase &c, std::ostream *os) {
    *os << "(" << c.in[0] << "," << c.in[1] << "," << c.in[2] << ")";
}

// The converter writes three floats through its first argument. The tolerance absorbs the rounding
// of thirds and sixths.
void expect_conversion(void (*convert)(float *, float, float, float), const ColourCase &c) {
    Vec3 out;
    convert(out.data(), c.in[0], c.in[1], c.in[2]);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(out[i], c.out[i], 1e-6f) << "component " << i;
}

class HsvToRgb : public testing::TestWithParam<ColourCase> {};

TEST_P(HsvToRgb, GivesTheColour) { expect_conversion(ambit_hsv_to_rgb, GetParam()); }

// Hue counts whole turns and wraps, so 1.25 gives the colour of 0.25, and -0.25 that of 0.75.
// Saturation and value are limited to 0 to 1: saturation 2 with value 3 gives plain red, and
// saturation -1 a grey. In the last case the lowest component is 0.8 * (1 - 0.5) = 0.4.
INSTANTIATE_TEST_SUITE_P(Cases, HsvToRgb,
                         testing::Values(ColourCase{{0.0f, 1, 1}, {1, 0, 0}},
                                         ColourCase{{1.0f / 3, 1, 1}, {0, 1, 0}},
                                         ColourCase{{2.0f / 3, 1, 1}, {0, 0, 1}},
                                         ColourCase{{1.0f, 1, 1}, {1, 0, 0}},
                                         ColourCase{{0.25f, 1, 1}, {0.5f, 1, 0}},
                                         ColourCase{{1.25f, 1, 1}, {0.5f, 1, 0}},
                                         ColourCase{{0.75f, 1, 1}, {0.5f, 0, 1}},
                                         ColourCase{{-0.25f, 1, 1}, {0.5f, 0, 1}},
                                         ColourCase{{0.1f, 0, 0.4f}, {0.4f, 0.4f, 0.4f}},
                                         ColourCase{{0.6f, 0, 0.7f}, {0.7f, 0.7f, 0.7f}},
                                         ColourCase{{0.0f, 2, 3}, {1, 0, 0}},
                                         ColourCase{{0.5f, -1, 0.5f}, {0.5f, 0.5f, 0.5f}},
                                         ColourCase{{0.5f, 0.5f, 0.8f}, {0.4f, 0.8f, 0.8f}}));

TEST(HsvToRgbNotANumber, TakesTheCatchAllSector) {
    // Infinite hues become NaN when their fractional part is taken.
    for (float hue : {NAN, INFINITY, -INFINITY}) {
        SCOPED_TRACE(hue);
        Vec3 out;
        ambit_hsv_to_rgb(out.data(), hue, 0.5f, 0.8f);
        // Neither number depends on the hue: the value is passed through, and the low one is 0.8 *
        // (1 - 0.5).
        EXPECT_EQ(out[0], 0.8f);  // value
        EXPECT_EQ(out[1], 0.4f);  // low
    }
}

class RgbToHsv : public testing::TestWithParam<ColourCase> {};

// For (0.2, 0.4, 0.8) the range is 0.6, so saturation is 0.6 / 0.8 = 0.75 and hue is (4 + (0.2 -
// 0.4) / 0.6) / 6, about 0.611. Black and white have no range to divide by; hue and saturation are
// expected to be 0 there.
TEST_P(RgbToHsv, TakesTheFirstBranchThatApplies) {
    expect_conversion(ambit_rgb_to_hsv, GetParam());
}

// One case per branch, ties included; each tie goes to the earlier branch.
INSTANTIATE_TEST_SUITE_P(
    Branches, RgbToHsv,
    testing::Values(
        ColourCase{{0.2f, 0.4f, 0.8f}, {(4.0f - 1.0f / 3) / 6, 0.75f, 0.8f}},  // 1: b > g > r
        ColourCase{{0.0f, 1.0f, 1.0f}, {0.5f, 1.0f, 1.0f}},                    // 2: g = b > r
        ColourCase{{0.2f, 0.8f, 0.4f}, {(2.0f + 1.0f / 3) / 6, 0.75f, 0.8f}},  // 2: g > b > r
        ColourCase{{0.2f, 0.8f, 0.2f}, {1.0f / 3, 0.75f, 0.8f}},               // 3: g > r = b
        ColourCase{{0.4f, 0.8f, 0.2f}, {5.0f / 18, 0.75f, 0.8f}},              // 3: g > r > b
        ColourCase{{0.2f, 0.2f, 0.8f}, {2.0f / 3, 0.75f, 0.8f}},               // 4: b > r = g
        ColourCase{{0.4f, 0.2f, 0.8f}, {13.0f / 18, 0.75f, 0.8f}},             // 4: b > r > g
        ColourCase{{1.0f, 0.0f, 1.0f}, {5.0f / 6, 1.0f, 1.0f}},                // 5: r = b > g
        ColourCase{{0.0f, 0.0f, 0.0f}, {0, 0, 0}},                             // 6: black
        ColourCase{{1.0f, 1.0f, 1.0f}, {0, 0, 1}},                             // 6: white
        ColourCase{{1.0f, 1.0f, 0.0f}, {1.0f / 6, 1.0f, 1.0f}},                // 7: r = g > b
        ColourCase{{0.8f, 0.2f, 0.2f}, {0.0f, 0.75f, 0.8f}}));                 // 7: r > g = b

TEST(HsvRoundTrip, SaturatedColoursComeBack) {
    for (int i = 0; i < 36; i++) {
        // Stops at 35/36, because a hue of 1 is the same red as 0 and could not come back as 1.
        float hue = float(i) / 36.0f;
        // Zero is left out, since a grey keeps no hue to recover.
        for (float saturation : {0.3f, 1.0f}) {
            Vec3 rgb, hsv, back;
            ambit_hsv_to_rgb(rgb.data(), hue, saturation, 0.9f);
            ambit_rgb_to_hsv(hsv.data(), rgb[0], rgb[1], rgb[2]);
            // Hue and saturation get a wider tolerance than value, as they come from divisions
            // that enlarge rounding errors.
            EXPECT_NEAR(hsv[0], hue, 1e-5f) << "hue " << hue;
            EXPECT_NEAR(hsv[1], saturation, 1e-5f);
            EXPECT_NEAR(hsv[2], 0.9f, 1e-6f);
            ambit_hsv_to_rgb(back.data(), hsv[0], hsv[1], hsv[2]);
            for (int k = 0; k < 3; k++) EXPECT_NEAR(back[k], rgb[k], 1e-5f);
        }
    }
}
