// Measures up to which size each level of detail of the icons and of the
// font draws within the bound of full detail, and writes the table the
// toolkit picks levels by.
//
//   quiver_detail_sizes <out.cpp> [--font | icon...]
//
// Run by hand under X (the icon or font tables changed: run it again); its
// output (quiver/data/detail_sizes.cpp) is committed. With icons named only
// they are measured (several runs can share the work); the rest and the font
// are copied from the table the tool was built with. With --font only the
// font is measured (in seconds) and every icon's sizes are copied. Each
// level is drawn at growing sizes, far, near, lit and crossed by lines, for
// each eye class at its cone's inner and outer edge (the any-eye class
// turned too), against full detail (tests/core/detail_compare.h); its size
// is the last one before the first that breaks the bound, so every size
// measured up to it keeps it (a draw takes the lightest level whose size it
// is within). The display test of the levels checks the table again.
#include "core/detail_compare.h"

#include "detail_sizes.h"
#include "font_glyphs.h"
#include "icon_meshes.h"
#include "q_detail.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace detail_compare;

constexpr float kLargest = 160;  // above this, full detail always
// Below these an icon or a line is a smudge of a few pixels that the bound
// says nothing useful about; they are not measured (and draw the level the
// smallest measured size does).
constexpr float kSmallestIcon = 4, kSmallestCap = kSmallestPlacedCap;

// Sizes to try, finer where they are small.
std::vector<float> steps(float from, float fine_to, float fine, float coarse) {
    std::vector<float> out;
    for (float s = from; s <= kLargest + 1e-3f; s += s < fine_to ? fine : coarse) out.push_back(s);
    return out;
}

// The last size of steps a test passes at before it first fails.
template <class Passes>
float last_passing(const std::vector<float> &sizes, Passes passes) {
    float last = 0;
    for (float s : sizes) {
        if (!passes(s)) break;
        last = s;
    }
    return last;
}

// Within the bound at size in every look an eye class is measured by: the
// facing looks at its tilts, and for the any-eye class the turned one too.
bool icon_passes(Scene &scene, uint icon, uint level, uint eye_class, float size) {
    bool passes = true;
    q_detail_level_force(int(level));
    for (Tilt tilt : class_tilts(eye_class))
        for (Look look : kFacingLooks)
            passes = passes && scene.icon_difference(icon, size, look, tilt).within();
    if (eye_class == QUIVER_ICON_CONES)
        passes = passes && scene.icon_difference(icon, size, TURNED).within();
    q_detail_level_force(-1);
    return passes;
}

// The widest icon, in the pixels a draw measures (tilted, fewer than its
// width), that a level holds at for an eye class: the largest size measured
// within the bound as the draw measures it at the class's widest tilt (its
// cone's edge; the turned look for the any-eye class), rounded down.
struct Limit {
    float size, pixels;  // as drawn in the scene, and as the table keeps it
};
Limit icon_limit(Scene &scene, uint icon, uint level, uint eye_class) {
    // the level under test is the only one the table allows, everywhere
    std::vector<float> sizes = steps(kSmallestIcon, 32, 0.5f, 2);
    const float size =
        last_passing(sizes, [&](float s) { return icon_passes(scene, icon, level, eye_class, s); });
    if (size <= 0) return {0, 0};
    return {size, Scene::table_pixels(size, eye_class)};
}

float font_limit(Scene &scene, uint level) {
    std::vector<float> sizes = steps(kSmallestCap, 24, 0.25f, 1);
    return last_passing(sizes, [&](float cap) {
        q_detail_level_force(int(level));
        Difference d = scene.glyphs_difference_placed(cap);
        q_detail_level_force(-1);
        return d.within();
    });
}

// The worst of an eye class's facing looks at a size, as "share% largest".
std::string worst_at(Scene &scene, uint icon, uint level, uint eye_class, float size) {
    double share = 0;
    int largest = 0;
    q_detail_level_force(int(level));
    for (Tilt tilt : class_tilts(eye_class))
        for (Look look : kFacingLooks) {
            Difference d = scene.icon_difference(icon, size, look, tilt);
            share = std::max(share, d.share());
            largest = std::max(largest, d.largest);
        }
    q_detail_level_force(-1);
    char text[64];
    std::snprintf(text, sizeof text, "%.1f%% %d", share * 100, largest);
    return text;
}

// [eye class][level][icon]
using IconSizes = std::vector<std::vector<std::vector<float>>>;

bool write_table(const char *path, const IconSizes &icons, const std::vector<float> &font) {
    std::string temporary = std::string(path) + ".tmp";
    FILE *f = std::fopen(temporary.c_str(), "w");
    if (f == nullptr) return false;
    std::fprintf(f,
                 "// Generated by quiver/tools/detail_sizes.cpp. Do not edit; measure again.\n"
                 "#include \"detail_sizes.h\"\n\n");
    std::fprintf(f,
                 "const float quiver_icon_level_sizes[QUIVER_ICON_EYE_CLASSES][QUIVER_ICON_LEVELS]"
                 "[QUIVER_ICON_COUNT] = {");
    for (uint c = 0; c < kEyeClasses; c++) {
        std::fprintf(f, "\n// eye class %u\n{", c);
        for (uint level = 0; level < QUIVER_ICON_LEVELS; level++) {
            std::fprintf(f, "\n{");
            for (uint i = 0; i < QUIVER_ICON_COUNT; i++)
                std::fprintf(f, "%s%.1ff,", i % 10 == 0 ? "\n" : " ", double(icons[c][level][i]));
            std::fprintf(f, "},");
        }
        std::fprintf(f, "},");
    }
    std::fprintf(f, "};\n\n");
    std::fprintf(f, "const float quiver_font_level_sizes[QUIVER_FONT_LEVELS] = {");
    for (float s : font) std::fprintf(f, "%.2ff,", double(s));
    std::fprintf(f, "};\n");
    bool ok = std::fclose(f) == 0 && std::rename(temporary.c_str(), path) == 0;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

// Whether a level may be drawn for an eye class: thinned levels always,
// fronts within their cone.
bool level_in_class(uint level, uint eye_class) {
    if (level < QUIVER_ICON_THINNED_LEVELS) return true;
    const uint cone = level / QUIVER_ICON_THINNED_LEVELS - 1;
    return eye_class < QUIVER_ICON_CONES && cone >= eye_class;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: quiver_detail_sizes <out.cpp> [--font | icon...]\n");
        return 2;
    }
    // with icons named, only they are measured: the rest, and the font,
    // come from the table this tool was built with
    const bool font_only = argc == 3 && std::strcmp(argv[2], "--font") == 0;
    const bool font_measured = argc == 2 || font_only;
    std::vector<bool> measured(QUIVER_ICON_COUNT, argc == 2);
    for (int a = 2; a < argc && !font_only; a++) {
        char *end = nullptr;
        long i = std::strtol(argv[a], &end, 10);
        if (end == argv[a] || *end != 0 || i < 0 || i >= long(QUIVER_ICON_COUNT)) {
            std::fprintf(stderr, "quiver_detail_sizes: no icon %s (0 to %u)\n", argv[a],
                         QUIVER_ICON_COUNT - 1);
            return 2;
        }
        measured[size_t(i)] = true;
    }
    // the session works in a scratch directory of its own
    const std::string out = std::filesystem::absolute(argv[1]).string();
    quiver_gl_start(kWidth, kHeight);
    Scene scene;
    if (!scene.ready() || scene.samples() != 4) {
        std::fprintf(stderr, "quiver_detail_sizes: no 4x multisampled target on this display\n");
        return 1;
    }
    IconSizes icons(kEyeClasses, std::vector<std::vector<float>>(
                                     QUIVER_ICON_LEVELS, std::vector<float>(QUIVER_ICON_COUNT, 0)));
    for (uint c = 0; c < kEyeClasses; c++)
        for (uint level = 0; level < QUIVER_ICON_LEVELS; level++)
            for (uint i = 0; i < QUIVER_ICON_COUNT; i++)
                icons[c][level][i] = quiver_icon_level_sizes[c][level][i];
    for (uint i = 0; i < QUIVER_ICON_COUNT; i++) {
        if (!measured[i]) continue;
        std::printf("icon %2u (%u triangles):\n", i, quiver_icon_vertex_counts[i] / 3);
        for (uint c = 0; c < kEyeClasses; c++) {
            std::printf("  eye class %u:", c);
            // lightest first: once one holds at every size, no heavier one
            // would ever be drawn
            std::vector<uint> order;
            for (uint level = 1; level < QUIVER_ICON_LEVELS; level++) order.push_back(level);
            std::stable_sort(order.begin(), order.end(), [&](uint a, uint b) {
                return quiver_icon_level_vertex_counts[a][i] <
                       quiver_icon_level_vertex_counts[b][i];
            });
            uint whole = 0;  // vertices of the lightest level that holds at every size
            std::vector<bool> done(QUIVER_ICON_LEVELS, false);
            for (uint level : order) {
                float &size = icons[c][level][i];
                size = 0;
                const uint count = quiver_icon_level_vertex_counts[level][i];
                if (!level_in_class(level, c) || (whole > 0 && count > whole)) continue;
                // a repeated level is the one it repeats again, where that
                // one may be drawn (level 0 never needs a size)
                uint same = level;
                for (uint k = 0; k < QUIVER_ICON_LEVELS && same == level; k++)
                    if (k != level &&
                        quiver_icon_level_vertex_arrays[k][i] ==
                            quiver_icon_level_vertex_arrays[level][i] &&
                        (k == 0 || done[k]))
                        same = k;
                done[level] = true;
                if (same == 0) continue;
                if (same != level) {
                    size = icons[c][same][i];
                    continue;
                }
                const Limit limit = icon_limit(scene, i, level, c);
                size = limit.pixels;
                if (limit.size >= kLargest) whole = count;
                std::printf(" L%u %u to %.1f px, %.1f measured (%s)", level, count / 3,
                            double(size), double(limit.size),
                            size > 0 ? worst_at(scene, i, level, c, limit.size).c_str() : "-");
            }
            std::printf("\n");
        }
        std::fflush(stdout);
    }
    std::vector<float> font(quiver_font_level_sizes, quiver_font_level_sizes + QUIVER_FONT_LEVELS);
    for (uint level = 1; level < Q_TEXT_LEVELS && font_measured; level++) {
        float limit = font_limit(scene, level);
        font[level - 1] = limit;
        q_detail_level_force(int(level));
        Difference d = scene.glyphs_difference_placed(limit);
        q_detail_level_force(-1);
        uint triangles = 0;
        for (uint code = 0; code < 256; code++)
            triangles += quiver_font_level_index_counts[level - 1][code] / 3;
        std::printf("font level %u (%u triangles): cap height up to %.2f px (%.2f%% %d)\n", level,
                    triangles, double(limit), d.share() * 100, d.largest);
    }
    if (!write_table(out.c_str(), icons, font)) {
        std::fprintf(stderr, "quiver_detail_sizes: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
