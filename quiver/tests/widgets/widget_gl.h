// Widgets on a real window and context: the toolkit started once for the
// suite, the flat view (pointer space is the plane z = 0) current during each
// test, and an input record of one mouse pointer (user 0) that the test
// drives by hand, pass by pass.
#pragma once

#include "quiver.h"

#include "gl_pixels.h"
#include "gl_start.h"

#include <gtest/gtest.h>

class WidgetGl : public ::testing::Test {
protected:
    static constexpr int kWidth = 800, kHeight = 600;

    static void SetUpTestSuite() { quiver_gl_start(kWidth, kHeight); }
    void SetUp() override {
        previous_ = quiver_gl_flat_view(&matrix_);
        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_BLEND);
        input_.pointers = pointers_;
        input_.pointer_count = 1;
        input_.user_count = 1;
        input_.delta_time = 1.0 / 60;
        pointers_[0].button_count = 3;
        input_.frame_number = frame_ += 1000;
    }
    void TearDown() override {
        o_matrix_set(previous_);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    OMatrix matrix_;
    OMatrix *previous_ = nullptr;
    HPointer pointers_[256] = {};
    HInputState input_ = {};
    static inline uint frame_ = 0;
};
