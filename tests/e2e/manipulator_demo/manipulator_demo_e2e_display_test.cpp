// manipulator_demo as a user meets it, fullscreen with real X input: ROTATE
// picked from the select radial answers a ring drag with its trace line; the
// POINT PLANE handle dragged follows the pointer; the Scale slider turned to 1
// doubles the POINT handle; the Lines icon hides the grid; Q ends the program with
// exit code 0, and so does the Exit icon. With GALLERY_E2E_SHOTS set to a
// directory, the frames along the way are saved there.
#include "demo_run.h"

namespace {

// Pixels of the handles' highlight colour (0.2, 0.6, 1.0), lit and shaded,
// within r of root point (x, y).
int highlight_pixels(const WindowImage &image, std::pair<int, int> at, int r) {
    int count = 0;
    for (int y = at.second - r; y < at.second + r; y++)
        for (int x = at.first - r; x < at.first + r; x++) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            const uint8_t *p = image.at(x, y);
            if (p[2] > 150 && p[0] < p[2] / 2 && p[1] > p[0] && p[1] < p[2]) count++;
        }
    return count;
}

// Grid pixels (white at alpha 0.1 over black) in a corner where nothing else is drawn.
int grid_pixels(const WindowImage &image) {
    int count = 0;
    for (int y = image.height - 120; y < image.height; y++)
        for (int x = 0; x < 160; x++) {
            const uint8_t *p = image.at(x, y);
            if (p[0] > 8 && p[0] == p[1] && p[1] == p[2]) count++;
        }
    return count;
}

class ManipulatorDemo : public DemoRun {
protected:
    void SetUp() override { Start(); }
};

TEST_F(ManipulatorDemo, MenuPicksHandlesDragScaleDoublesLinesHideAndQQuits) {
    shot("demo_start.png");
    const int grid_at_start = grid_pixels(program_.capture());
    EXPECT_GT(grid_at_start, 100) << "the grid shows at start";
    // the POINT handle at the origin, lit under the pointer, at scale 1
    to(0, 0);
    settle(400);
    const int small = highlight_pixels(program_.capture(), program_.root_of(0, 0), 60);
    EXPECT_GT(small, 20) << "the POINT handle shows at the origin";

    // ROTATE: its rings are grabbed where the POINT handle stood
    choose(12, "demo_crossfade.png");
    shot("demo_rotate.png");
    bool traced = false;
    for (float r :
         {0.12f, 0.13f, 0.14f}) {  // an arc facing the eye, whichever way the scene turned
        for (int q = 0; q < 8 && !traced; q++) {
            const float a = kPi / 8 + float(q) * kPi / 4;
            to(r * std::cos(a), r * std::sin(a));
            settle(150);
            press();
            glide(r * std::cos(a), r * std::sin(a), 0.2f * std::cos(a + 0.6f),
                  0.2f * std::sin(a + 0.6f), 3);
            release();
            traced = program_.output().find("rotate axis ") != std::string::npos;
        }
    }
    EXPECT_TRUE(traced) << "a ring of ROTATE was grabbed\n" << program_.output();
    shot("demo_rotated.png");

    // POINT PLANE: the handle at the origin follows the pointer in the plane x = 0
    choose(2);
    to(0, 0);
    settle(200);
    press();
    glide(0, 0, 0.12f, 0.08f);
    settle(300);
    EXPECT_GT(highlight_pixels(program_.capture(), program_.root_of(0.12f, 0.08f), 40), 20)
        << "the highlighted handle is under the pointer";
    EXPECT_EQ(highlight_pixels(program_.capture(), program_.root_of(0, 0), 15), 0)
        << "and no longer at the origin";
    release();
    shot("demo_point_plane.png");

    // Scale to 1: around the slider's press point, across the top from the left
    to(-0.05f, kMenuY);
    settle(200);
    press();
    const float cx = -0.05f, cy = kMenuY;
    glide(cx, cy, cx, cy - 0.35f);
    glide(cx, cy - 0.35f, cx - 0.35f, cy);
    glide(cx - 0.35f, cy, cx - 0.25f, cy + 0.25f);
    glide(cx - 0.25f, cy + 0.25f, cx + 0.025f, cy + 0.35f);
    settle(200);
    release();
    shot("demo_scale_1.png");
    choose(0);  // POINT again: its handle still at the origin
    to(0, 0);
    settle(400);
    const int doubled = highlight_pixels(program_.capture(), program_.root_of(0, 0), 60);
    EXPECT_GT(doubled, 3 * small) << "twice the size: about four times the pixels";
    shot("demo_point_doubled.png");

    // Lines off: the grid goes
    to(0.05f, kMenuY);
    settle(200);
    press();
    release();
    to(0.3f, 0.3f);
    settle(400);
    EXPECT_LT(grid_pixels(program_.capture()), grid_at_start / 10);
    shot("demo_lines_off.png");

    program_.input("+q -q");
    EXPECT_EQ(program_.wait_exit(), 0);
}

TEST_F(ManipulatorDemo, TheExitIconEndsTheProgramWithZero) {
    to(0.15f, kMenuY);
    settle(200);
    press();
    program_.input("-b1");  // the release ends it: no frame after it
    EXPECT_EQ(program_.wait_exit(), 0);
}

TEST_F(ManipulatorDemo, ClosingTheWindowEndsTheProgramWithZero) {
    program_.send_delete_window();
    EXPECT_EQ(program_.wait_exit(), 0);
}

}  // namespace
