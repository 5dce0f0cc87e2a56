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

#include <gtest/gtest.h>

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

// Facing the eye at the facing table's sizes, turned at the turned table's.
TEST_F(DetailGl, EveryIconStaysWithinTheBoundAtTheProgramsSizesAndTheLevelsLimits) {
    uint coarser = 0;
    for (bool facing : {true, false}) {
        const float(*limits)[QUIVER_ICON_COUNT] =
            facing ? quiver_icon_level_sizes : quiver_icon_level_sizes_turned;
        for (uint i = 0; i < QUIVER_ICON_COUNT; i++) {
            std::vector<float> sizes(std::begin(kIconSizes), std::end(kIconSizes));
            for (uint level = 1; level < QUIVER_ICON_LEVELS; level++)
                if (limits[level][i] > 0) sizes.push_back(limits[level][i]);
            for (float size : sizes) {
                uint level = q_object_level(i, size, facing);
                coarser += level > 0;
                // where no level is near, both paths draw the full mesh (still
                // drawn a quarter off, should the draw measure the size wrongly)
                if (level == 0 && q_object_level(i, size * 0.75f, facing) == 0 &&
                    q_object_level(i, size * 1.25f, facing) == 0)
                    continue;
                for (Look look : kLooks) {
                    if (facing && look == TURNED) continue;
                    Difference d = scene_->icon_difference(i, size, look);
                    if (size >= 15)
                        EXPECT_GT(d.covered, 0) << "icon " << i << " at " << size << " px";
                    EXPECT_TRUE(d.within())
                        << "icon " << i << " level " << level << " at " << size << " px, look "
                        << look << ": " << d.differing << " of " << d.covered
                        << " pixels differ, the most by " << d.largest;
                }
            }
        }
    }
    EXPECT_GT(coarser, QUIVER_ICON_COUNT) << "the coarser levels should be in use";
    EXPECT_GT(q_object_level(5, 15, true), 0u) << "the editor's point handles";
}

TEST_F(DetailGl, TheGlyphsStayWithinTheBoundAtTheProgramsSizesAndTheLevelsLimits) {
    std::vector<float> caps(std::begin(kCapHeights), std::end(kCapHeights));
    for (uint level = 0; level < QUIVER_FONT_LEVELS; level++)
        caps.push_back(quiver_font_level_sizes[level]);
    uint coarser = 0;
    for (float cap : caps) {
        uint level = q_text_level(cap);
        coarser += level > 0;
        Difference d = scene_->glyphs_difference(cap);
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
        EXPECT_EQ(q_object_level(5, 15, true), 0u);
        EXPECT_EQ(q_text_level(3), 0u);
    }
    q_draw_path_set(Q_DRAW_FAST);
    for (uint i = 0; i < QUIVER_ICON_COUNT; i++)
        for (bool facing : {true, false}) EXPECT_EQ(q_object_level(i, 1000, facing), 0u) << i;
    EXPECT_EQ(q_text_level(1000), 0u);
    q_draw_path_set(was);
}

}  // namespace
