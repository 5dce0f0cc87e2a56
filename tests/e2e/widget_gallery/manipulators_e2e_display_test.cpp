// The gallery's Manipulators page as a user meets it: the point handle
// dragged with the real mouse ends under the pointer at its own depth, the
// axis handle dragged sideways moves x alone, and frames while the point is
// being dragged allocate nothing from our code (the frame counter
// preloaded). Values are read back from what the page reports. With GALLERY_E2E_SHOTS set to a directory, the frame
// after the drags is saved there as a PNG file for people to look at.
#include <gtest/gtest.h>

#include "gallery_e2e.h"
#include "gallery_scene_camera.h"
#include "opal.h"
#include "wait_until.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // the sanitizer's runtime must come first: no LD_PRELOAD
#else
constexpr bool kSanitized = false;
#endif

// The page's camera of the cell in column, row (page_manipulators.cpp).
OMatrix cell_camera(int column, int row) {
    const float column_x[4] = {-0.54f, -0.18f, 0.18f, 0.54f}, row_y[2] = {0.2f, -0.32f};
    return gallery_scene_camera(column_x[column], row_y[row], 8);
}

class GalleryManipulators : public testing::Test {
protected:
    void SetUp() override {
        if (!kSanitized) program_.set_env("LD_PRELOAD", FRAME_COUNTER_PATH);
        ASSERT_TRUE(gallery_start(server_, program_, "Manipulators"));
        ASSERT_TRUE(program_.wait_output("scale 0.600 0.600 0.600\n")) << program_.output();
    }

    // The value of the last "<name> x y z" line reported.
    bool last_value(const std::string &name, float *v) {
        const std::string out = program_.output(), key = "\n" + name + " ";
        size_t at = out.rfind(key);
        return at != std::string::npos &&
               std::sscanf(out.c_str() + at + key.size(), "%f %f %f", &v[0], &v[1], &v[2]) == 3;
    }

    // Presses at (x, y) of pointer space, moves to (x + dx, y + dy) in steps,
    // releases; each step seen by a frame, so the reports have settled.
    void drag(float x, float y, float dx, float dy) {
        // the page resolves the pointer over the handle
        ASSERT_TRUE(program_.move_seen(x, y));
        ASSERT_TRUE(program_.input_seen("+b1"));
        for (int step = 1; step <= 8; step++)
            ASSERT_TRUE(program_.move_seen(x + dx * float(step) / 8, y + dy * float(step) / 8));
        ASSERT_TRUE(program_.input_seen("-b1"));
    }

    PrivateXServer server_;
    E2eProgram program_{WIDGET_GALLERY_PATH, "Widget Gallery"};
};

TEST_F(GalleryManipulators, ThePointFollowsTheMouseAtItsDepthAndTheAxisMovesXAlone) {
    OMatrix point_camera = cell_camera(0, 0), axis_camera = cell_camera(3, 0);
    const float point[3] = {0.4f, 0.3f, 0};
    float s[2];
    const float depth = o_matrix_screen_position(&point_camera, point, s);
    ASSERT_LT(depth, 0);
    drag(s[0], s[1], 0.08f, -0.05f);
    float moved[3];
    ASSERT_TRUE(last_value("point", moved)) << program_.output();
    float now[2];
    EXPECT_NEAR(o_matrix_screen_position(&point_camera, moved, now), depth, 2e-3f);
    // under where the mouse went, to about a pixel (0.002 of pointer space)
    EXPECT_NEAR(now[0], s[0] + 0.08f, 0.005f) << program_.output();
    EXPECT_NEAR(now[1], s[1] - 0.05f, 0.005f) << program_.output();

    const float axis[3] = {0, 0.3f, 0};
    ASSERT_LT(o_matrix_screen_position(&axis_camera, axis, s), 0);
    drag(s[0], s[1], 0.06f, 0.02f);
    float along[3];
    ASSERT_TRUE(last_value("axis", along)) << program_.output();
    EXPECT_GT(along[0], 0.2f);
    EXPECT_FLOAT_EQ(along[1], 0.3f);
    EXPECT_FLOAT_EQ(along[2], 0.0f);
    e2e_shot_save(program_.capture(), "manipulators_dragged.png");
}

// The robot plug-in drags (its pointer is not the X cursor, so the X server
// sends no motion: what is counted is the program's frames alone).
class GalleryManipulatorsRobot : public GalleryManipulators {
protected:
    void SetUp() override {
        OMatrix camera = cell_camera(0, 0);
        const float point[3] = {0.4f, 0.3f, 0};
        ASSERT_LT(o_matrix_screen_position(&camera, point, handle_), 0);
        char line[64];
        std::string script;
        std::snprintf(line, sizeof line, "move %.4f %.4f 20\nwait 30\npress\n", handle_[0],
                      handle_[1]);
        script += line;
        for (int turn = 0; turn < 20; turn++) {
            std::snprintf(line, sizeof line, "move %.4f %.4f 40\nmove %.4f %.4f 40\n",
                          handle_[0] + 0.1f, handle_[1] - 0.05f, handle_[0], handle_[1]);
            script += line;
        }
        script += "release\n";
        ASSERT_TRUE(program_.copy_in(ROBOT_PATH, "robot.so"));
        ASSERT_TRUE(program_.write_file("robot_script.txt", script));
        GalleryManipulators::SetUp();
    }
    // The point's reports so far: one per frame in which the drag moved it.
    int moves() {
        const std::string out = program_.output();
        int count = 0;
        for (size_t at = out.find("\npoint "); at != std::string::npos;
             at = out.find("\npoint ", at + 1))
            count++;
        return count;
    }
    float handle_[2] = {};
};

TEST_F(GalleryManipulatorsRobot, FramesOfADragAllocateNothingFromOurCode) {
    if (kSanitized) GTEST_SKIP() << "the allocation counter cannot be preloaded beside ASan";
    // Past the first turn there and back, so the driver has compiled all it
    // needs for the page (its compiler reaches the program's exported copies
    // of the C++ library, which the counter would take for ours).
    ASSERT_TRUE(wait_until([&] { return moves() > 90; }, std::chrono::seconds(30)))
        << program_.output();
    const int before = moves();
    long frames = -1, ours = -1;
    const std::string report = e2e_alloc_count(program_, &frames, &ours);
    ASSERT_FALSE(report.empty()) << program_.output();
    EXPECT_EQ(frames, 120) << report;
    EXPECT_EQ(ours, 0) << report;
    EXPECT_GE(moves() - before, 100) << "the drag went on while the frames were counted";
}

}  // namespace
