// The font's coarser levels against its full outlines, from the tables alone:
// a level only leaves out points of a glyph's full outline (so it differs from
// full detail only where it does) and draws fewer triangles, and no glyph of
// any level covers a point twice (the "color font" shader blends, so an
// overlap would show darker).
#include "font_glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

struct Vertex {
    float x, y;
};
using Glyph = std::vector<Vertex>;  // three vertices a triangle

// glyphs[level][code], level 0 the full outlines
std::vector<std::vector<Glyph>> all_glyphs() {
    std::vector<std::vector<Glyph>> glyphs(1 + QUIVER_FONT_LEVELS, std::vector<Glyph>(256));
    uint offset = 0;
    for (uint code = 0; code < 256; code++)
        for (uint i = 0; i < quiver_font_index_counts[code]; i++, offset++) {
            const uint v = quiver_font_indices[offset];
            glyphs[0][code].push_back(
                {quiver_font_vertices[v * 2], quiver_font_vertices[v * 2 + 1]});
        }
    offset = 0;
    for (uint level = 0; level < QUIVER_FONT_LEVELS; level++)
        for (uint code = 0; code < 256; code++)
            for (uint i = 0; i < quiver_font_level_index_counts[level][code]; i++, offset++) {
                const size_t v =
                    quiver_font_level_vertex_starts[level] + quiver_font_level_indices[offset];
                glyphs[level + 1][code].push_back(
                    {quiver_font_level_vertices[v * 2], quiver_font_level_vertices[v * 2 + 1]});
            }
    return glyphs;
}

TEST(FontLevels, ALevelKeepsOnlyPointsOfTheFullOutline) {
    const auto glyphs = all_glyphs();
    std::vector<size_t> total(1 + QUIVER_FONT_LEVELS, 0);
    for (uint code = 0; code < 256; code++) {
        total[0] += glyphs[0][code].size();
        std::set<std::pair<float, float>> full;
        for (Vertex v : glyphs[0][code]) full.insert({v.x, v.y});
        for (uint level = 1; level <= QUIVER_FONT_LEVELS; level++) {
            const Glyph &g = glyphs[level][code];
            EXPECT_EQ(g.empty(), glyphs[0][code].empty()) << "code " << code << " level " << level;
            total[level] += g.size();
            uint foreign = 0;
            for (Vertex v : g) foreign += full.count({v.x, v.y}) == 0;
            EXPECT_EQ(foreign, 0u)
                << "code " << code << " level " << level << ": vertices not on the full outline";
        }
    }
    for (uint level = 1; level <= QUIVER_FONT_LEVELS; level++)
        EXPECT_LT(total[level], total[0]) << "level " << level << " is no lighter than full detail";
}

// Counts, on a grid of points no edge passes exactly through, how many of a
// glyph's triangles hold each point.
TEST(FontLevels, NoGlyphOfAnyLevelCoversAPointTwice) {
    constexpr double kStep = 0.00731, kOffset = 0.000317;  // glyph units
    const auto glyphs = all_glyphs();
    for (uint level = 0; level <= QUIVER_FONT_LEVELS; level++)
        for (uint code = 0; code < 256; code++) {
            const Glyph &g = glyphs[level][code];
            if (g.empty()) continue;
            double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
            for (Vertex v : g) {
                x0 = std::min(x0, double(v.x)), y0 = std::min(y0, double(v.y));
                x1 = std::max(x1, double(v.x)), y1 = std::max(y1, double(v.y));
            }
            const int columns = int((x1 - x0) / kStep) + 2, rows = int((y1 - y0) / kStep) + 2;
            std::vector<unsigned char> held(size_t(columns) * size_t(rows), 0);
            for (size_t t = 0; t + 2 < g.size(); t += 3) {
                const Vertex a = g[t], b = g[t + 1], c = g[t + 2];
                const double lx = std::min({a.x, b.x, c.x}), hx = std::max({a.x, b.x, c.x});
                const double ly = std::min({a.y, b.y, c.y}), hy = std::max({a.y, b.y, c.y});
                for (int j = std::max(0, int((ly - y0) / kStep) - 1);
                     j < rows && y0 + kOffset + j * kStep <= hy; j++)
                    for (int i = std::max(0, int((lx - x0) / kStep) - 1);
                         i < columns && x0 + kOffset + i * kStep <= hx; i++) {
                        const double px = x0 + kOffset + i * kStep, py = y0 + kOffset + j * kStep;
                        auto side = [&](Vertex p, Vertex q) {
                            return (q.x - p.x) * (py - p.y) - (q.y - p.y) * (px - p.x);
                        };
                        const double s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
                        if ((s1 > 0 && s2 > 0 && s3 > 0) || (s1 < 0 && s2 < 0 && s3 < 0))
                            held[size_t(j) * size_t(columns) + size_t(i)]++;
                    }
            }
            const long twice =
                std::count_if(held.begin(), held.end(), [](unsigned char n) { return n > 1; });
            EXPECT_EQ(twice, 0) << "code " << code << " level " << level;
        }
}

}  // namespace
