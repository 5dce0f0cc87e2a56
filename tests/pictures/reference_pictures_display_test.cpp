// Every gallery page and demo mode at its fixed frame matches its picture in
// reference/ (see README.md for the tolerance and for regenerating them).
// A failure leaves the frame seen and a difference image (red where the two
// part) in picture_failures/ beside the test.
#include <gtest/gtest.h>  // before Xlib.h, whose macros clash with it

#include "picture_scenes.h"

#include <cstdlib>
#include <filesystem>

namespace {

// Rounding of blending and multisampling may move a few pixels a little;
// a colour change anywhere of more than `most` fails.
constexpr PictureTolerance kReference = {4, 0.0005, 32, false};

class ReferencePicture : public testing::TestWithParam<PictureScene> {};

TEST_P(ReferencePicture, MatchesItsCommittedPicture) {
    const PictureScene &scene = GetParam();
    Picture actual;
    std::string error;
    ASSERT_TRUE(picture_render(scene, "", &actual, &error)) << error;
    const std::string reference = std::string(PICTURES_REFERENCE_DIR) + "/" + scene.name + ".png";
    if (const char *update = std::getenv("PICTURES_UPDATE"); update && *update == '1') {
        std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
        ASSERT_TRUE(picture_save(reference, actual)) << reference;
        std::printf("wrote %s\n", reference.c_str());
        return;
    }
    Picture expected;
    ASSERT_TRUE(picture_load(reference, &expected))
        << reference << " is missing: PICTURES_UPDATE=1 regenerates it (README.md)";
    const PictureComparison c = picture_compare(expected, actual, kReference);
    if (!c.agree) {
        const std::string out = picture_output_dir() + "/" + scene.name;
        picture_save(out + "_seen.png", actual);
        picture_save(out + "_difference.png",
                     picture_difference(expected, actual, kReference.channel));
        ADD_FAILURE() << scene.name << ": " << c.summary << "\nseen: " << out
                      << "_seen.png, difference: " << out << "_difference.png";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ReferencePicture, testing::ValuesIn(picture_scenes()),
                         [](const testing::TestParamInfo<PictureScene> &info) {
                             return info.param.name;
                         });

}  // namespace
