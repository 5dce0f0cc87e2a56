// The gallery reads quiver_language_translation.txt from its working
// directory: a label and a page tab given longer words there show them. The
// file is made as a translator makes it, from quiver_translation_ids' lines.
#include <gtest/gtest.h>

#include "e2e_process.h"
#include "gallery_e2e.h"

#include <string>

namespace {

constexpr float kAspect = float(kGalleryHeight) / kGalleryWidth;

// White (label) or grey (tab) text pixels in a band of pointer space: x from
// x0 to x1, y from y0 up to y1.
int TextPixels(const WindowImage &image, float x0, float x1, float y0, float y1) {
    auto [left, top] = image.pixel_of(x0, y1);
    auto [right, bottom] = image.pixel_of(x1, y0);
    int lit = 0;
    for (int y = top; y < bottom; y++)
        for (int x = left; x < right; x++) {
            const uint8_t *p = image.at(x, y);
            if (p[0] > 100 && p[1] > 100 && p[2] > 100) lit++;
        }
    return lit;
}

// The translation of each text: its id line from the tool with new words.
std::string TranslationFile(const std::vector<std::pair<std::string, std::string>> &words) {
    std::string file;
    for (const auto &[text, translation] : words) {
        std::string line = run_command({QUIVER_TRANSLATION_IDS_PATH, "-s", text});
        size_t close = line.find('>');
        if (close == std::string::npos) return "";
        file += line.substr(0, close + 1) + translation + "\n";
    }
    return file;
}

TEST(GalleryTranslation, ATranslatedLabelAndTabShowTheirNewWords) {
    PrivateXServer server;
    E2eProgram program(WIDGET_GALLERY_PATH, "Widget Gallery");
    std::string file =
        TranslationFile({{"Widget gallery", "Galerie der Bedienelemente im Ueberblick"},
                         {"Icons", "Sinnbilder aller Art, dreidimensional"}});
    ASSERT_NE(file, "");
    ASSERT_TRUE(program.write_file("quiver_language_translation.txt", file));
    // Reports and page names stay the program's own.
    ASSERT_TRUE(gallery_start(server, program, "Start"));

    // The start page's title at (-0.9, aspect / 2) runs on past where its own
    // words end, over empty page; the Icons tab (the fourth) fills its cell
    // out to the left edge (in smaller letters), where its own centred word
    // leaves it dark.
    const float title = kAspect * 0.5f, tab = gallery_tab_y(3);
    const float cell_left = gallery_tab_x(3) - 1.0f / kGalleryTabColumns;
    EXPECT_TRUE(program.wait_image([&](const WindowImage &image) {
        return TextPixels(image, -0.55f, -0.3f, title - 0.005f, title + 0.02f) > 20 &&
               TextPixels(image, cell_left + 0.01f, cell_left + 0.06f, tab - 0.012f, tab + 0.012f) >
                   2;
    })) << file;
}

}  // namespace
