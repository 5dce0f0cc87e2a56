// The gallery's Boxes page as a user meets it, with real X input: the centred
// rectangle's +x edge handle dragged outward widens it on both sides and
// leaves the height alone; the cube's +y face handle raises one half size;
// the rotation's ground ring dragged around turns the matrix about y and the
// grab's trace line is written. Values are read back from what the page
// reports. With GALLERY_E2E_SHOTS set, the frame after the drags is saved.
#include <gtest/gtest.h>

#include "e2e_program.h"
#include "gallery_scene_camera.h"
#include "opal.h"
#include "private_x_server.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kWidth = 1000, kHeight = 700;

// The page's camera of a cell (page_boxes.cpp).
OMatrix cell_camera(int cell) {
    const float x[5] = {-0.6f, -0.2f, 0.2f, 0.6f, -0.6f}, y[5] = {0.2f, 0.2f, 0.2f, 0.2f, -0.32f};
    return gallery_scene_camera(x[cell], y[cell], 4);
}

class GalleryBoxes : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start());
        program_.set_env("GALLERY_PAGE", "Boxes");
        ASSERT_TRUE(program_.start(server_.display()));
        ASSERT_TRUE(program_.wait_window(kWidth, kHeight)) << program_.output();
        ASSERT_TRUE(program_.wait_output("\nrotate ")) << program_.output();
    }
    // The numbers of the last line reported for name.
    int last_value(const std::string &name, float *v, int n) {
        const std::string out = program_.output(), key = "\n" + name + " ";
        size_t at = out.rfind(key);
        if (at == std::string::npos) return 0;
        const char *p = out.c_str() + at + key.size();
        int got = 0, used = 0;
        while (got < n && std::sscanf(p, "%f%n", &v[got], &used) == 1) {
            p += used;
            got++;
        }
        return got;
    }
    // Presses on object point a of the cell, moves to b in steps, releases;
    // each step seen by a frame, so the reports have settled.
    void drag(int cell, const float *a, const float *b) {
        OMatrix m = cell_camera(cell);
        float s[2], t[2];
        ASSERT_LT(o_matrix_screen_position(&m, a, s), 0);
        ASSERT_LT(o_matrix_screen_position(&m, b, t), 0);
        ASSERT_TRUE(program_.move_seen(s[0], s[1]));
        ASSERT_TRUE(program_.input_seen("+b1"));
        for (int step = 1; step <= 8; step++) {
            const float f = float(step) / 8;
            ASSERT_TRUE(program_.move_seen(s[0] + (t[0] - s[0]) * f, s[1] + (t[1] - s[1]) * f));
        }
        ASSERT_TRUE(program_.input_seen("-b1"));
    }

    PrivateXServer server_;
    E2eProgram program_{WIDGET_GALLERY_PATH, "Widget Gallery"};
};

TEST_F(GalleryBoxes, EdgeFaceAndRingHandlesChangeWhatTheyName) {
    const float edge[3] = {0.4f, 0, 0}, wider[3] = {0.6f, 0, 0};
    drag(0, edge, wider);
    float h[2] = {};
    ASSERT_EQ(last_value("square_centered", h, 2), 2) << program_.output();
    EXPECT_NEAR(h[0], 0.6f, 0.03f) << program_.output();
    EXPECT_FLOAT_EQ(h[1], 0.3f);

    const float face[3] = {0, 0.3f, 0}, higher[3] = {0, 0.45f, 0};
    drag(2, face, higher);
    float cube[3] = {};
    ASSERT_EQ(last_value("cube_centered", cube, 3), 3) << program_.output();
    EXPECT_NEAR(cube[1], 0.45f, 0.03f);
    EXPECT_FLOAT_EQ(cube[0], 0.3f);
    EXPECT_FLOAT_EQ(cube[2], 0.3f);

    // the ground ring (y) in the quadrant facing the eye, at scale 2: radius
    // about 0.26, its first element line from 6 to 31 degrees
    OMatrix m = cell_camera(4);
    float eye[3];
    o_matrix_unproject(&m, eye, 0, 0, 0);
    const float sx = eye[0] > 0 ? 1.0f : -1.0f, sz = eye[2] > 0 ? 1.0f : -1.0f;
    const float on_ring[3] = {sx * 0.246f, 0, sz * 0.081f}, around[3] = {sx * 0.12f, 0, sz * 0.22f};
    drag(4, on_ring, around);
    float r[8] = {};
    ASSERT_EQ(last_value("rotate", r, 8), 8) << program_.output();
    EXPECT_LT(r[0], 0.95f) << "x turned away from itself";
    EXPECT_NEAR(r[1], 0, 1e-5f) << "about y: x stays level";
    EXPECT_NEAR(r[5], 1, 1e-5f) << "y is kept";
    EXPECT_NE(program_.output().find("\nrotate axis 1 - "), std::string::npos);
    e2e_shot_save(program_.capture(), "boxes_dragged.png");
}

}  // namespace
