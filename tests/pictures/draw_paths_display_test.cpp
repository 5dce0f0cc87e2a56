// The toolkit's ways of drawing give the same pictures: on every gallery page
// and demo mode the batched full-detail path draws exactly what the per-item
// reference path draws, and the fast path (levels of detail) differs from full
// detail in at most 2% of the pixels drawn on, none by more than one
// sample's worth (64 of 255 at 4x multisampling) in a channel.
#include <gtest/gtest.h>  // before Xlib.h, whose macros clash with it

#include "picture_scenes.h"

#include <algorithm>

namespace {

constexpr PictureTolerance kExact = {0, 0, 0, false};

// The samples the scenes' windows really draw with, probed once.
int window_samples(std::string *error) {
    static std::string probe_error;
    static const int samples = picture_window_samples(&probe_error);
    *error = probe_error;
    return samples;
}

// One sample's worth in those samples, never below 64: a window that asks
// for 4 but is drawn with one (Mesa's llvmpipe through Xvfb's GLX) turns a
// flipped sample into a whole pixel, so there only the 2% share bounds the
// levels of detail.
PictureTolerance levels_of_detail(int samples) {
    return {0, 0.02, std::max(64, (255 + samples - 1) / samples), true};
}

class DrawPaths : public testing::TestWithParam<PictureScene> {
protected:
    Picture render(const char *path) {
        Picture picture;
        std::string error;
        EXPECT_TRUE(picture_render(GetParam(), path, &picture, &error)) << path << ": " << error;
        return picture;
    }
    void expect_agree(const Picture &a, const Picture &b, const PictureTolerance &tolerance,
                      const std::string &what) {
        const PictureComparison c = picture_compare(a, b, tolerance);
        if (c.agree) return;
        const std::string out = picture_output_dir() + "/" + GetParam().name + "_" + what;
        picture_save(out + "_seen.png", b);
        picture_save(out + "_difference.png", picture_difference(a, b, tolerance.channel));
        ADD_FAILURE() << GetParam().name << ", " << what << ": " << c.summary
                      << "\ndifference: " << out << "_difference.png";
    }
};

TEST_P(DrawPaths, BatchingChangesNoPixelAndLevelsOfDetailStayWithinTheBound) {
    const Picture reference = render("reference");
    const Picture full_detail = render("full_detail");
    const Picture fast = render("fast");
    ASSERT_FALSE(reference.rgb.empty() || full_detail.rgb.empty() || fast.rgb.empty());
    expect_agree(reference, full_detail, kExact, "full_detail_vs_reference");
    std::string error;
    const int samples = window_samples(&error);
    ASSERT_GE(samples, 1) << "the windows' samples: " << error;
    expect_agree(full_detail, fast, levels_of_detail(samples), "fast_vs_full_detail");
}

INSTANTIATE_TEST_SUITE_P(Scenes, DrawPaths, testing::ValuesIn(picture_scenes()),
                         [](const testing::TestParamInfo<PictureScene> &info) {
                             return info.param.name;
                         });

}  // namespace
