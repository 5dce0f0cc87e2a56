// One real window and context per test process (tests/support/gl_session),
// with pixel read-back and the views the GL tests draw in.
#pragma once

#include "hatch.h"
#include "o_internal.h"
#include "gl_pixels.h"

#include <gtest/gtest.h>

#include <string>

namespace opal_test {

constexpr int view_width = 800;
constexpr int view_height = 600;

// Starts everything on first use; returns what start-up printed to my_stdout.txt.
const std::string &gl_start();

// The whole view's back buffer after glFinish, bottom row first.
class Pixels : public GlPixels {
public:
    Pixels() : GlPixels(0, 0, view_width, view_height) {}
    // Pixels in the rectangle whose colour is close to (r, g, b) in 0..255.
    int count(int x0, int y0, int x1, int y1, int r, int g, int b) const;
    int count_lit(int x0, int y0, int x1, int y1) const;  // anything not black
};

// Clears to black, sets the viewport over the whole window.
void clear_view();

// A view in which the object plane z = 0 lies 2 units in front of the eye and
// spans x in -2..2, y in -1.5..1.5: a point (x, y, 0) lands on pixel column
// 400 + 200 x, row 300 + 200 y.
void flat_view(OMatrix *m);

// Where a point of flat_view's plane lands.
inline int column_of(float x) { return static_cast<int>(400 + 200 * x); }
inline int row_of(float y) { return static_cast<int>(300 + 200 * y); }

class GlTest : public testing::Test {
protected:
    void SetUp() override {
        gl_start();
        previous_ = o_matrix_get();
        clear_view();
    }
    void TearDown() override {
        o_primitive_line_flush();
        o_matrix_set(previous_);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

private:
    OMatrix *previous_ = nullptr;
};

}  // namespace opal_test
