// Pixel read-back for GL tests: a rectangle of the back buffer after glFinish,
// bottom row first, as 8-bit RGBA.
#pragma once

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <vector>

struct PixelRgba {
    unsigned char r, g, b, a;
};

class GlPixels {
public:
    GlPixels() = default;
    // Reads the rectangle whose lower left corner is (x, y).
    GlPixels(int x, int y, int width, int height)
        : width_(width), height_(height), data_(size_t(width) * size_t(height)) {
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, data_.data());
    }

    int width() const { return width_; }
    int height() const { return height_; }
    // Within the rectangle read; outside it a transparent black.
    PixelRgba at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
        return data_[size_t(y) * size_t(width_) + size_t(x)];
    }
    // Pixels of the inclusive rectangle (clamped to what was read) that pass the test.
    template <class Test>
    int count(int x0, int y0, int x1, int y1, Test test) const {
        int n = 0;
        for (int y = std::max(y0, 0); y <= std::min(y1, height_ - 1); y++)
            for (int x = std::max(x0, 0); x <= std::min(x1, width_ - 1); x++)
                if (test(at(x, y))) n++;
        return n;
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<PixelRgba> data_;
};

// How two readings of the same size part: the pixels that differ in any
// channel, the largest difference in a channel, and the pixels of a that
// are not the colour of its top right corner (what was drawn on).
struct PixelDifference {
    int covered = 0, pixels = 0, largest = 0;
};
inline PixelDifference pixel_difference(const GlPixels &a, const GlPixels &b) {
    const PixelRgba clear = a.at(a.width() - 1, a.height() - 1);
    PixelDifference d;
    for (int y = 0; y < a.height(); y++)
        for (int x = 0; x < a.width(); x++) {
            const PixelRgba p = a.at(x, y), q = b.at(x, y);
            d.covered += p.r != clear.r || p.g != clear.g || p.b != clear.b;
            const int step =
                std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            d.pixels += step != 0;
            d.largest = std::max(d.largest, step);
        }
    return d;
}
