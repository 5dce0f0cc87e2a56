// Every mode of manipulator_demo as a user meets it, fullscreen with real X
// input: picked from the select radial, its handle found under the pointer
// (it lights up), dragged, and the value the demo reports when the drag ends
// moved the way the mode says; the window's pixels changed where the handle
// was dragged. Waits are on drawn frames and output lines, never on time.
#include <gtest/gtest.h>  // before Xlib.h, whose macros clash with it

#include "e2e_program.h"
#include "private_x_server.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1000, kHeight = 800;
constexpr float kMenuX = -0.15f, kMenuY = -0.4f, kPi = 3.14159265f;
const char *const kLabels[13] = {
    "POINT",         "POS XYZ",       "POINT PLANE", "POINT AXIS",      "POINT VECTOR",
    "NORMAL",        "RADIUS",        "SCALE",       "SQUARE CENTERED", "SQUARE CORNERED",
    "CUBE CENTERED", "CUBE CORNERED", "ROTATE"};

bool bright(const WindowImage &image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return false;
    const uint8_t *p = image.at(x, y);
    return std::max({p[0], p[1], p[2]}) > 40;
}

// A point on each solid bright blob above the menu (handles, not the thin
// grid and box lines), nearest the centre of the window first.
std::vector<std::pair<int, int>> solid_blobs(const WindowImage &image) {
    const int w = image.width, h = image.height, bottom = h / 2 + int(0.3f * float(w) / 2);
    std::vector<char> solid(size_t(w) * size_t(h), 0);
    for (int y = 1; y < bottom; y++)
        for (int x = 1; x + 1 < w; x++)
            solid[size_t(y) * size_t(w) + size_t(x)] =
                bright(image, x, y) && bright(image, x - 1, y) && bright(image, x + 1, y) &&
                bright(image, x, y - 1) && bright(image, x, y + 1);
    std::vector<std::pair<int, int>> found;
    std::vector<int> stack;
    for (int start = 0; start < w * bottom; start++) {
        if (!solid[size_t(start)]) continue;
        long sx = 0, sy = 0;
        std::vector<int> members;
        stack.assign(1, start);
        solid[size_t(start)] = 0;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            sx += i % w, sy += i / w;
            members.push_back(i);
            for (int d : {-1, 1, -w, w}) {
                const int j = i + d;
                if (j >= 0 && j < w * h && solid[size_t(j)])
                    solid[size_t(j)] = 0, stack.push_back(j);
            }
        }
        if (members.size() < 6) continue;
        // the member nearest the middle of the blob: on it also when it is a ring
        const long n = long(members.size()), mx = sx / n, my = sy / n;
        int best = members[0];
        for (int i : members)
            if (std::hypot(i % w - mx, i / w - my) < std::hypot(best % w - mx, best / w - my))
                best = i;
        found.push_back({best % w, best / w});
        // and halfway from there to its far end on either side: on an arc
        // whose grabbable parts lie off its middle, those parts
        int far = best;
        for (int i : members)
            if (std::hypot(i % w - mx, i / w - my) > std::hypot(far % w - mx, far / w - my))
                far = i;
        for (int side : {1, -1}) {
            const float tx = float(mx) + 0.5f * float(side) * float(far % w - mx),
                        ty = float(my) + 0.5f * float(side) * float(far / w - my);
            int pick = members[0];
            for (int i : members)
                if (std::hypot(float(i % w) - tx, float(i / w) - ty) <
                    std::hypot(float(pick % w) - tx, float(pick / w) - ty))
                    pick = i;
            if (pick != best) found.push_back({pick % w, pick / w});
        }
    }
    const int cx = w / 2, cy = h / 2;
    std::stable_sort(found.begin(), found.end(), [&](auto a, auto b) {
        return std::hypot(a.first - cx, a.second - cy) < std::hypot(b.first - cx, b.second - cy);
    });
    return found;
}

// The numbers of the last "LABEL ..." line of the output.
std::vector<float> last_values(const std::string &out, const std::string &label) {
    std::vector<float> values;
    const size_t at = out.rfind("\n" + label + " ");
    if (at == std::string::npos) return values;
    std::istringstream line(out.substr(at + label.size() + 2, out.find('\n', at + 1) - at));
    for (float v; line >> v;) values.push_back(v);
    return values;
}

float length(const std::vector<float> &v, size_t from, size_t count) {
    float s = 0;
    for (size_t i = from; i < from + count; i++) s += v[i] * v[i];
    return std::sqrt(s);
}

class DemoModes : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start(std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24"));
        ASSERT_TRUE(program_.start(server_.display()));
        ASSERT_TRUE(program_.wait_window(kWidth, kHeight)) << program_.output();
        ASSERT_TRUE(program_.wait_output("mode POINT\n")) << program_.output();
    }
    // root pixel of a point of pointer space, and back
    std::pair<int, int> pixel(float x, float y) const {
        return {int((x + 1) / 2 * kWidth), int(kHeight / 2.0f - y * kWidth / 2.0f)};
    }
    static std::pair<float, float> pointer_of(std::pair<int, int> p) {
        return {float(p.first) * 2 / kWidth - 1, (kHeight / 2.0f - float(p.second)) * 2 / kWidth};
    }
    // Opens the select radial, lets go over item (of 13, 0 straight up,
    // clockwise) and waits until that mode is fully shown.
    void choose(int item) {
        const size_t shown = count_of("mode " + std::string(kLabels[item]) + "\n");
        ASSERT_TRUE(program_.move_seen(kMenuX, kMenuY));
        ASSERT_TRUE(program_.input_seen("+b1"));
        const float a = 2 * kPi * float(item) / 13;
        for (int i = 1; i <= 6; i++)
            ASSERT_TRUE(program_.move_seen(kMenuX + 0.25f * std::sin(a) * float(i) / 6,
                                           kMenuY + 0.25f * std::cos(a) * float(i) / 6));
        ASSERT_TRUE(program_.input_seen("-b1"));
        const std::string line = "mode " + std::string(kLabels[item]) + "\n";
        ASSERT_TRUE(wait_until_count(line, shown + 1)) << program_.output();
    }
    size_t count_of(const std::string &text) const {
        const std::string out = program_.output();
        size_t n = 0;
        for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) n++;
        return n;
    }
    bool wait_until_count(const std::string &text, size_t count) {
        for (int i = 0; i < 400; i++) {  // frames, not time: a loaded machine draws slowly
            if (count_of(text) >= count) return true;
            if (!program_.wait_frames(1)) return false;
        }
        return count_of(text) >= count;
    }

    PrivateXServer server_;
    E2eProgram program_{MANIPULATOR_DEMO_PATH, "Quiver Manipulator Demo"};
};

TEST_P(DemoModes, PickedFromTheMenuItsHandleDragsTheValueTheWayTheModeSays) {
    const int mode = GetParam();
    const std::string label = kLabels[mode];
    if (mode == 0) choose(6);  // POINT is shown at start: away and back
    choose(mode);
    // the scene without the pointer on it, and its handles
    ASSERT_TRUE(program_.move_seen(0.95f, 0.75f));
    const WindowImage rest = program_.capture();
    e2e_shot_save(rest, ("demo_mode_" + std::to_string(mode) + "_rest.png").c_str());
    const std::vector<std::pair<int, int>> blobs = solid_blobs(rest);
    ASSERT_FALSE(blobs.empty());
    // Drags from each in turn until one is a handle: the demo reports the
    // values when the drag changed them (a drag off the handles changes nothing).
    const std::string report = "\n" + label + " ";
    std::pair<int, int> handle{-1, -1};
    float dx = 0, dy = 0;
    WindowImage before, dragged;
    for (size_t i = 0; i < blobs.size() && i < 40 && handle.first < 0; i++) {
        const auto [x, y] = pointer_of(blobs[i]);
        // outwards from the centre and a little round
        const float r = std::hypot(x, y);
        // (from the centre: up and left, where no marker of the normal stands)
        // (the rotation's rings turn with motion along them: mostly round)
        const float out = mode == 12 ? 0.03f : 0.08f, round = mode == 12 ? 0.08f : 0.03f;
        dx = r > 0.02f ? (out * x - round * y) / r : -0.2f;
        dy = r > 0.02f ? (out * y + round * x) / r : 0.2f;
        const size_t reports = count_of(report);
        ASSERT_TRUE(program_.move_seen(x, y));
        before = program_.capture();
        ASSERT_TRUE(program_.input_seen("+b1"));
        for (int step = 1; step <= 8; step++)
            ASSERT_TRUE(program_.move_seen(x + dx * float(step) / 8, y + dy * float(step) / 8));
        dragged = program_.capture();
        ASSERT_TRUE(program_.input_seen("-b1"));  // the frames after the release reported it
        if (count_of(report) <= reports) continue;
        // A rotation the rings snapped back to its start (a slow frame can
        // leave the drag at a catch point) is not yet the drag looked for.
        if (mode == 12) {
            const std::vector<float> r = last_values(program_.output(), label);
            if (r.size() == 6 && std::fabs(r[0] - 1) + std::fabs(r[4] - 1) <= 0.01f) continue;
        }
        handle = blobs[i];
    }
    ASSERT_GE(handle.first, 0) << label << ": no drag from the " << blobs.size()
                               << " places tried held a handle\n"
                               << program_.output();
    const auto [hx, hy] = pointer_of(handle);
    const std::vector<float> v = last_values(program_.output(), label);

    // the value moved the way the mode says
    const float kMoved = 0.01f;
    switch (mode) {
        case 0:  // free in the plane facing the eye
        case 10:
        case 11:
            ASSERT_GE(v.size(), 3u);
            EXPECT_GT(length(v, 0, 3) + (v.size() == 6 ? std::fabs(length(v, 3, 3) - 0.433f) : 0),
                      kMoved);
            break;
        case 1: {  // along the one arrow grabbed
            ASSERT_EQ(v.size(), 3u);
            int moved = 0;
            for (float c : v) moved += std::fabs(c) > 1e-4f;
            EXPECT_EQ(moved, 1);
            break;
        }
        case 2:  // in the plane x = 0
            ASSERT_EQ(v.size(), 3u);
            EXPECT_EQ(v[0], 0.0f);
            EXPECT_GT(length(v, 1, 2), kMoved);
            break;
        case 3:  // along z
            ASSERT_EQ(v.size(), 3u);
            EXPECT_EQ(v[0], 0.0f);
            EXPECT_EQ(v[1], 0.0f);
            EXPECT_GT(std::fabs(v[2]), kMoved);
            break;
        case 4:  // along (-1, -1, 1)
            ASSERT_EQ(v.size(), 3u);
            EXPECT_NEAR(v[0], v[1], 2e-4f);
            EXPECT_NEAR(v[0], -v[2], 2e-4f);
            EXPECT_GT(std::fabs(v[0]), kMoved);
            break;
        case 5:  // a unit direction away from +x
            ASSERT_EQ(v.size(), 3u);
            EXPECT_NEAR(length(v, 0, 3), 1, 1e-3f);
            EXPECT_LT(v[0], 0.999f);
            break;
        case 6:  // a new radius
            ASSERT_EQ(v.size(), 1u);
            EXPECT_GT(v[0], 0);
            EXPECT_GT(std::fabs(v[0] - 0.5f), kMoved);
            break;
        case 7:  // sizes stay positive, some changed
            ASSERT_EQ(v.size(), 3u);
            for (float c : v) EXPECT_GT(c, 0);
            EXPECT_GT(std::fabs(v[0] - 0.5f) + std::fabs(v[1] - 0.5f) + std::fabs(v[2] - 0.5f),
                      kMoved);
            break;
        case 8:  // a rectangle in z = 0: centre or half sizes moved
            ASSERT_EQ(v.size(), 5u);
            EXPECT_EQ(v[2], 0.0f);
            EXPECT_GT(length(v, 0, 2) + std::fabs(v[3] - 0.25f) + std::fabs(v[4] - 0.25f), kMoved);
            break;
        case 9:  // corners in z = 0
            ASSERT_EQ(v.size(), 6u);
            EXPECT_EQ(v[2], 0.0f);
            EXPECT_EQ(v[5], 0.0f);
            EXPECT_GT(std::fabs(v[0] + 0.25f) + std::fabs(v[1] + 0.25f) + std::fabs(v[3] - 0.25f) +
                          std::fabs(v[4] - 0.25f),
                      kMoved);
            break;
        default: {  // a rotation: two orthonormal columns, not the start's
            ASSERT_EQ(v.size(), 6u);
            EXPECT_NEAR(length(v, 0, 3), 1, 2e-3f);
            EXPECT_NEAR(length(v, 3, 3), 1, 2e-3f);
            EXPECT_NEAR(v[0] * v[3] + v[1] * v[4] + v[2] * v[5], 0, 2e-3f);
            EXPECT_GT(std::fabs(v[0] - 1) + std::fabs(v[4] - 1), kMoved);
        }
    }
    // and the window changed around where the handle was taken and let go
    auto changed = [&](std::pair<int, int> at) {
        int n = 0;
        for (int y = at.second - 40; y <= at.second + 40; y++)
            for (int x = at.first - 40; x <= at.first + 40; x++) {
                if (x < 0 || y < 0 || x >= before.width || y >= before.height) continue;
                const uint8_t *a = before.at(x, y), *b = dragged.at(x, y);
                n += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60;
            }
        return n;
    };
    EXPECT_GT(changed(handle) + changed(pixel(hx + dx, hy + dy)), 40) << label;
    e2e_shot_save(dragged, ("demo_mode_" + std::to_string(mode) + ".png").c_str());
}

INSTANTIATE_TEST_SUITE_P(AllModes, DemoModes, testing::Range(0, 13),
                         [](const testing::TestParamInfo<int> &info) {
                             std::string name = kLabels[info.param];
                             for (char &c : name) c = c == ' ' ? '_' : c;
                             return name;
                         });

}  // namespace
