// Levels of detail against full detail, drawn with 4x multisampling: every
// icon and the glyph set at the sizes the programs draw them and at the sizes
// up to which the table lets each coarser level draw, on the fast path and on
// the full-detail path. The fast image may differ from the full one in at
// most 2% of the pixels either covers, and no pixel by more than one sample's
// worth (64 of 255) in any channel.
#include "detail_compare.h"

#include "detail_sizes.h"
#include "font_glyphs.h"
#include "icon_meshes.h"
#include "q_detail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using namespace detail_compare;

// Icon widths in pixels the programs draw: the demo's point handles (8), the
// editor's (15), buttons and handles of the gallery and the demo, and large
// ones.
const float kIconSizes[] = {6, 8, 10, 15, 20, 28, 40, 64, 120};
// Cap heights in pixels: the toolkit's text size in a 1200-pixel-wide window
// (4.2), the gallery's (4.9), the widget size of the batch test, headings.
const float kCapHeights[] = {3, 4.2f, 4.9f, 7, 9.3f, 14, 20, 40};

class DetailGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() { quiver_gl_start(kWidth, kHeight); }
    void SetUp() override {
        scene_ = std::make_unique<Scene>();
        ASSERT_TRUE(scene_->ready());
    }
    void TearDown() override {
        scene_.reset();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    std::unique_ptr<Scene> scene_;
};

TEST_F(DetailGl, TheTargetIsMultisampledFourTimes) { EXPECT_EQ(scene_->samples(), 4); }

// Each eye class at its tilts and at the sizes its table gives; the any-eye
// class turned too, its levels forced (this view's eye is far enough for the
// fronts at these sizes, so a draw would take a cone's class).
TEST_F(DetailGl, EveryIconStaysWithinTheBoundAtTheProgramsSizesAndTheLevelsLimits) {
    uint coarser = 0;
    for (uint eye_class = 0; eye_class < kEyeClasses; eye_class++) {
        const float(*limits)[QUIVER_ICON_COUNT] = quiver_icon_level_sizes[eye_class];
        for (uint i = 0; i < QUIVER_ICON_COUNT; i++) {
            // the programs' sizes, and those the levels' limits were measured at
            std::vector<float> sizes(std::begin(kIconSizes), std::end(kIconSizes));
            for (uint level = 1; level < QUIVER_ICON_LEVELS; level++)
                for (float s = 4; limits[level][i] > 0 && s <= 160; s += s < 32 ? 0.5f : 2)
                    if (Scene::table_pixels(s, eye_class) == limits[level][i]) sizes.push_back(s);
            std::sort(sizes.begin(), sizes.end());
            sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
            for (float size : sizes) {
                uint level = q_object_level(i, size, eye_class);
                coarser += level > 0;
                // where no level is near, both paths draw the full mesh (still
                // drawn a quarter off, should the draw measure the size wrongly)
                if (level == 0 && q_object_level(i, size * 0.75f, eye_class) == 0 &&
                    q_object_level(i, size * 1.25f, eye_class) == 0)
                    continue;
                std::vector<std::pair<Look, Tilt>> views;
                for (Tilt tilt : class_tilts(eye_class))
                    for (Look look : kFacingLooks) views.push_back({look, tilt});
                if (eye_class == QUIVER_ICON_CONES) views.push_back({TURNED, Tilt{}});
                if (eye_class == QUIVER_ICON_CONES) q_detail_level_force(int(level));
                for (auto [look, tilt] : views) {
                    Difference d = scene_->icon_difference(i, size, look, tilt);
                    if (size >= 15) {
                        EXPECT_GT(d.covered, 0) << "icon " << i << " at " << size << " px";
                    }
                    EXPECT_TRUE(d.within())
                        << "icon " << i << " level " << level << " at " << size << " px, eye class "
                        << eye_class << ", look " << look << " tilted " << tilt.degrees << ": "
                        << d.differing << " of " << d.covered << " pixels differ, the most by "
                        << d.largest;
                }
                q_detail_level_force(-1);
            }
        }
    }
    EXPECT_GT(coarser, QUIVER_ICON_COUNT) << "the coarser levels should be in use";
    EXPECT_GT(q_object_level(5, 15, 0), 0u) << "the editor's point handles";
}

// A front level drops only what faces away from every eye in its cone, so
// unflattened, depth tested and lit (crossed by lines too) it draws what the
// full mesh draws for eyes at the cone's very edge on every side, mirrored
// frames too: no more than a pixel differs visibly (where a dropped face
// showed through a crack between a mesh's parts), none by more than a
// sample. 40 pixels wide, the eye is ten icon widths away.
TEST_F(DetailGl, EachConesFrontIsTheFullMeshForEyesAtTheConesEdge) {
    const Tilt edges[] = {{0, 0, false}, {0, 90, true}, {0, 200, false}, {0, 300, true}};
    uint fronts = 0;
    for (uint cone = 0; cone < QUIVER_ICON_CONES; cone++) {
        const uint level = QUIVER_ICON_FRONT_LEVEL(cone, 0);
        for (uint i = 0; i < QUIVER_ICON_COUNT; i++) {
            if (quiver_icon_level_vertex_arrays[level][i] == quiver_icon_vertex_arrays[i]) continue;
            fronts++;
            q_detail_level_force(int(level));
            for (Tilt tilt : edges) {
                tilt.degrees = kConeDegrees[cone] * 0.99f;
                for (Look look : {LIT, CROSSED}) {
                    Difference d = scene_->icon_difference(i, 40, look, tilt);
                    EXPECT_TRUE(d.differing <= 1 && d.largest <= kLargestStep)
                        << "icon " << i << ", cone " << kConeDegrees[cone] << ", azimuth "
                        << tilt.azimuth << (tilt.mirrored ? " mirrored" : "") << ", look " << look
                        << ": " << d.differing << " of " << d.covered
                        << " pixels differ, the most by " << d.largest;
                }
            }
            q_detail_level_force(-1);
        }
    }
    EXPECT_GT(fronts, QUIVER_ICON_COUNT) << "most icons have fronts";
}

// Differing pixels that b shows brighter than a: on the black clear, what b
// covers that a does not, or another face than a's.
int brighter(const GlPixels &a, const GlPixels &b) {
    int n = 0;
    for (int y = 0; y < a.height(); y++)
        for (int x = 0; x < a.width(); x++) {
            const PixelRgba p = a.at(x, y), q = b.at(x, y);
            const int step =
                std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            n += step > kNoise && q.r + q.g + q.b > p.r + p.g + p.b - kNoise;
        }
    return n;
}

// Inside a run the fast path leaves out each placed icon's triangles that
// face away from its own eye. At full detail (so only that tells the paths
// apart) every icon turned any way, its back to the eye too, mirrored, at
// full depth and half flattened, and square on flattened nearly through:
// depth tested, a pixel may only darken towards the black clear (lose what a
// dropped face alone covered, where a bevel folds out past a sharp tip); one
// that comes out brighter shows a face the whole mesh hides.
// Without depth testing the pictures come nearer the depth-tested ones: the
// far faces written over the near ones, where the eye is off the axis the
// triangles are ordered for, are gone.
TEST_F(DetailGl, InARunTheFastPathDropsOnlyWhatFacesAwayFromTheEye) {
    struct View {
        Tilt tilt;
        Look look;
    };
    std::vector<View> views = {{{0, 0, false}, FAR}, {{0, 0, true}, FAR}};
    for (Tilt tilt : {Tilt{0, 0, false}, Tilt{35, 30, true}, Tilt{70, 160, false},
                      Tilt{100, 120, true}, Tilt{150, 250, false}, Tilt{180, 0, true}})
        for (Look look : {NEAR, LIT}) views.push_back({tilt, look});
    const int half = 64;
    const Drawing depth = {true, true}, no_depth = {true, false};
    const PixelRgba black = {0, 0, 0, 255};
    int unculled = 0, culled = 0;  // differing from the depth-tested picture, without depth
    q_detail_level_force(0);
    for (uint i = 0; i < QUIVER_ICON_COUNT; i++)
        for (View v : views) {
            const GlPixels full =
                scene_->icon(Q_DRAW_FULL_DETAIL, i, 40, v.look, half, v.tilt, depth);
            const int shown =
                brighter(full, scene_->icon(Q_DRAW_FAST, i, 40, v.look, half, v.tilt, depth));
            EXPECT_LE(shown, 1) << "icon " << i << " tilted " << v.tilt.degrees << " at azimuth "
                                << v.tilt.azimuth << (v.tilt.mirrored ? " mirrored" : "")
                                << ", look " << v.look << ": " << shown
                                << " pixels show another face";
            unculled +=
                compare(full,
                        scene_->icon(Q_DRAW_FULL_DETAIL, i, 40, v.look, half, v.tilt, no_depth),
                        black)
                    .differing;
            culled +=
                compare(full, scene_->icon(Q_DRAW_FAST, i, 40, v.look, half, v.tilt, no_depth),
                        black)
                    .differing;
        }
    q_detail_level_force(-1);
    EXPECT_LT(culled, unculled) << "without depth testing";
    std::printf(
        "without depth testing %d pixels differ from the depth-tested pictures, %d unculled\n",
        culled, unculled);
}

TEST_F(DetailGl, TheGlyphsStayWithinTheBoundAtTheProgramsSizesAndTheLevelsLimits) {
    std::vector<float> caps(std::begin(kCapHeights), std::end(kCapHeights));
    for (uint level = 0; level < QUIVER_FONT_LEVELS; level++)
        caps.push_back(quiver_font_level_sizes[level]);
    uint coarser = 0;
    for (float cap : caps) {
        uint level = q_text_level(cap);
        coarser += level > 0;
        Difference d = cap < kSmallestPlacedCap ? scene_->glyphs_difference(cap)
                                                : scene_->glyphs_difference_placed(cap);
        EXPECT_GT(d.covered, 1000) << cap;
        EXPECT_TRUE(d.within()) << "level " << level << " at " << cap << " px: " << d.differing
                                << " of " << d.covered << " pixels differ, the most by "
                                << d.largest;
    }
    EXPECT_GE(coarser, uint(QUIVER_FONT_LEVELS)) << "the coarser levels should be in use";
}

TEST_F(DetailGl, TheOtherPathsAndLargeSizesDrawFullDetail) {
    QDrawPath was = q_draw_path();
    for (QDrawPath path : {Q_DRAW_FULL_DETAIL, Q_DRAW_REFERENCE}) {
        q_draw_path_set(path);
        EXPECT_EQ(q_object_level(5, 15, 0), 0u);
        EXPECT_EQ(q_text_level(3), 0u);
    }
    q_draw_path_set(Q_DRAW_FAST);
    for (uint i = 0; i < QUIVER_ICON_COUNT; i++)
        for (uint eye_class = 0; eye_class < kEyeClasses; eye_class++)
            EXPECT_EQ(q_object_level(i, 1000, eye_class), 0u) << i;
    EXPECT_EQ(q_text_level(1000), 0u);
    q_draw_path_set(was);
}

}  // namespace
