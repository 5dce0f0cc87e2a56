// The edits drawn into a real window and read back: placeholders in the
// normal colour and, hovered, in the active one; a password drawn as the
// same pixels as a row of stars; a long text cut at the field's length.
#include "quiver.h"

#include "gl_start.h"
#include "q_text_edit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr float kX = -0.8f, kY = 0, kLength = 1.0f, kSize = 0.04f;

class TextEditGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        quiver_gl_start(kWidth, kHeight);
        quiver_element_init();
        quiver_text_edit_init();
    }
    void SetUp() override {
        previous_ = quiver_gl_flat_view(&matrix_);
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        input_.pointers = pointers_;
        input_.pointer_count = 1;
        input_.user_count = 1;
        input_.frame_number = frame_ += 100;
    }
    void TearDown() override {
        q_text_edit_end(0);
        o_matrix_set(previous_);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    // One frame: the event pass with the mouse at (x, y), then the draw pass
    // of body into a cleared frame, read back.
    template <typename Body>
    std::vector<uint8_t> Frame(float x, float y, Body body) {
        input_.frame_number++;
        input_.mode = HAM_EVENT;
        pointers_[0].pointer_x = x;
        pointers_[0].pointer_y = y;
        body();
        input_.mode = HAM_DRAW;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        body();
        std::vector<uint8_t> pixels(kWidth * kHeight * 4);
        glFinish();
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // Pixels whose red, green and blue are each near the colour's.
    static int Count(const std::vector<uint8_t> &pixels, int r, int g, int b) {
        int n = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            if (std::abs(pixels[i] - r) < 40 && std::abs(pixels[i + 1] - g) < 40 &&
                std::abs(pixels[i + 2] - b) < 40)
                n++;
        return n;
    }
    boolean Line(char *text) {
        return quiver_text_line_edit(&input_, text, text, 64, kX, kY, kLength, kSize, "", nullptr,
                                     nullptr, 1, 0, 0, 1, 0, 1, 0, 1);
    }

    OMatrix matrix_;
    OMatrix *previous_ = nullptr;
    HPointer pointers_[256] = {};
    HInputState input_ = {};
    static inline uint frame_ = 1000;
};

TEST_F(TextEditGl, AnEmptyLineEditShowsItsPlaceholderRedAndHoveredGreen) {
    char text[64] = "";
    auto line = [&] { Line(text); };
    Frame(0.9f, -0.5f, line);  // registers the field
    std::vector<uint8_t> away = Frame(0.9f, -0.5f, line);
    std::vector<uint8_t> over = Frame(kX + 0.1f, kY + kSize * 0.5f, line);
    EXPECT_GT(Count(away, 255, 0, 0), 200);
    EXPECT_EQ(Count(away, 0, 255, 0), 0);
    EXPECT_GT(Count(over, 0, 255, 0), 200);
    EXPECT_EQ(Count(over, 255, 0, 0), 0);
    // The placeholder is "type something", drawn as that text would be.
    std::vector<uint8_t> direct = Frame(0.9f, -0.5f, [] {
        quiver_text_line_draw(kX, kY, kSize, QUIVER_T_SPACE, "type something", 1, 0, 0, 1, -1);
    });
    EXPECT_EQ(away, direct);
}

TEST_F(TextEditGl, APasswordIsDrawnAsARowOfStarsAndItsPlaceholderIsPassword) {
    char secret[64] = "";
    auto password = [&] {
        quiver_text_password_edit(&input_, secret, kX, kY, kLength, kSize, secret, 64, "", nullptr,
                                  nullptr, 1, 1, 1, 1, 1, 1, 1, 1);
    };
    auto direct = [](const char *text) {
        return
            [text] { quiver_text_line_draw(kX, kY, kSize, QUIVER_T_SPACE, text, 1, 1, 1, 1, -1); };
    };
    EXPECT_EQ(Frame(0.9f, -0.5f, password), Frame(0.9f, -0.5f, direct("password")));
    std::strcpy(secret, "Tr0ub4dor");
    EXPECT_EQ(Frame(0.9f, -0.5f, password), Frame(0.9f, -0.5f, direct("*********")));
    // Being edited (the active colour here is white too) shows the same stars.
    quiver_text_edit_begin(0, secret, secret, 64, FALSE);
    EXPECT_EQ(Frame(0.9f, -0.5f, password), Frame(0.9f, -0.5f, direct("*********")));
}

TEST_F(TextEditGl, TextLongerThanTheFieldIsCutAtItsLength) {
    char text[64] = "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnop";
    std::vector<uint8_t> pixels = Frame(0.9f, -0.5f, [&] { Line(text); });
    int right_of_field = int((kX + kLength + 1) * kWidth / 2) + 4;
    int lit_beyond = 0, lit_within = 0;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++)
            if (pixels[(size_t(y) * kWidth + x) * 4] > 128)
                (x > right_of_field ? lit_beyond : lit_within)++;
    EXPECT_EQ(lit_beyond, 0);
    EXPECT_GT(lit_within, 500);
}

}  // namespace
