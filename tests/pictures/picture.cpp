/*
 * Loads, saves and compares pictures held as tightly packed RGB bytes, using stb for the PNG
 * coding, which is compiled into this file as static functions. A comparison walks both pictures
 * once, counts the pixels beyond the tolerance's channel bound and remembers the largest
 * difference; the verdict follows from those two figures. The difference image uses the same
 * per-pixel measure, so given the same channel bound it paints red just the pixels the comparison
 * counted as differing.
 */
#include "picture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace {

uint32_t colour_of(const uint8_t *p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }

// Counts are visited in ascending colour order and only a strictly larger one wins, so a tie goes
// to the lowest value: black beats white at equal counts. An empty picture gives 0.
uint32_t commonest_colour(const Picture &picture) {
    std::map<uint32_t, long> counts;
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) counts[colour_of(&picture.rgb[i])]++;
    uint32_t best = 0;
    long most = -1;
    for (auto &[colour, count] : counts)
        if (count > most) most = count, best = colour;
    return best;
}

// The largest of the three differences, not their sum: (10, 20, 30) against (12, 15, 30) gives 5.
int channel_difference(const uint8_t *a, const uint8_t *b) {
    int most = 0;
    for (int k = 0; k < 3; k++) most = std::max(most, std::abs(int(a[k]) - int(b[k])));
    return most;
}

}  // namespace

bool picture_load(const std::string &path, Picture *picture) {
    *picture = Picture{};
    int width = 0, height = 0, channels = 0;
    // The last argument makes stb deliver three channels whatever the file holds, which the size
    // computed below relies on.
    unsigned char *data = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (data == nullptr) return false;
    picture->width = width;
    picture->height = height;
    picture->rgb.assign(data, data + size_t(width) * size_t(height) * 3);
    stbi_image_free(data);
    return true;
}

bool picture_save(const std::string &path, const Picture &picture) {
    // The temporary file lies beside the target, so the rename stays within one directory.
    const std::string temporary = path + ".part";
    if (!stbi_write_png(temporary.c_str(), picture.width, picture.height, 3, picture.rgb.data(),
                        picture.width * 3)) {
        std::remove(temporary.c_str());
        return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

PictureComparison picture_compare(const Picture &expected, const Picture &actual,
                                  const PictureTolerance &tolerance) {
    PictureComparison c;
    char text[256];
    // An empty expected picture ends here too, even against another empty one, so two missing
    // pictures never agree.
    if (expected.width != actual.width || expected.height != actual.height ||
        expected.rgb.empty()) {
        snprintf(text, sizeof text, "sizes differ: expected %dx%d, got %dx%d", expected.width,
                 expected.height, actual.width, actual.height);
        c.summary = text;
        return c;
    }
    c.same_size = true;
    const uint32_t background = commonest_colour(expected);
    for (int y = 0; y < expected.height; y++)
        for (int x = 0; x < expected.width; x++) {
            const uint8_t *e = expected.at(x, y), *a = actual.at(x, y);
            // Skipped only when both show the background: something drawn in just one of the two
            // still counts.
            if (tolerance.covered_only && colour_of(e) == background && colour_of(a) == background)
                continue;
            c.counted++;
            const int d = channel_difference(e, a);
            if (d > tolerance.channel) c.differing++;
            // Strictly greater, so the position is the first pixel in row order with the largest
            // difference, and stays (-1, -1) when there is none.
            if (d > c.most) c.most = d, c.most_x = x, c.most_y = y;
        }
    // With nothing counted the share is 0 rather than a division by zero. Both bounds must hold:
    // at a share of 0.0005, 350 differing pixels of 700000 pass, but one channel beyond `most`
    // still fails.
    const double share = c.counted ? double(c.differing) / double(c.counted) : 0;
    c.agree = share <= tolerance.share && c.most <= tolerance.most;
    snprintf(text, sizeof text,
             "%ld of %ld %spixels differ by more than %d (%.4f%%, allowed %.4f%%); the largest "
             "channel difference is %d at (%d, %d) (allowed %d)",
             c.differing, c.counted, tolerance.covered_only ? "covered " : "", tolerance.channel,
             100 * share, 100 * tolerance.share, c.most, c.most_x, c.most_y, tolerance.most);
    c.summary = text;
    return c;
}

Picture picture_difference(const Picture &expected, const Picture &actual, int channel) {
    Picture out = expected;
    // Pictures of unequal size can't be matched pixel by pixel; the expected one comes back
    // undimmed.
    if (expected.width != actual.width || expected.height != actual.height) return out;
    for (int y = 0; y < out.height; y++)
        for (int x = 0; x < out.width; x++) {
            uint8_t *o = &out.rgb[(size_t(y) * size_t(out.width) + size_t(x)) * 3];
            const bool differs = channel_difference(expected.at(x, y), actual.at(x, y)) > channel;
            // A quarter of the pixel's mean, at most 765 / 12 = 63, so that full red stands out
            // even over white. It is taken before the channels it reads are overwritten.
            const uint8_t grey = uint8_t((int(o[0]) + o[1] + o[2]) / 12);
            o[0] = differs ? 255 : grey;
            o[1] = o[2] = differs ? 0 : grey;
        }
    return out;
}
