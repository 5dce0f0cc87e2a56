// Drawing an icon or the glyph set twice, on the full-detail path and on the
// fast one, into a 4x multisampled target and comparing the two images: the
// display test of the levels of detail checks the bound with it, and the
// tool that measures up to which size each level keeps it (quiver_detail_sizes).
#ifndef QUIVER_DETAIL_COMPARE_H
#define QUIVER_DETAIL_COMPARE_H

#define GL_GLEXT_PROTOTYPES 1  // framebuffer objects
#include "quiver.h"

#include "gl_pixels.h"
#include "gl_start.h"
#include "q_detail.h"
#include "q_draw_path.h"
#include "q_draw_queue.h"
#include "q_object.h"
#include "q_text.h"
#include "text_pixel_space.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace detail_compare {

constexpr int kWidth = 800, kHeight = 600;
constexpr float kPixelsPerUnit = kWidth / 2.0f;  // the flat view: x from -1 to 1
// The bound: at most 2% of the covered pixels differ, none by more than one
// sample's worth of 4.
constexpr double kMostDiffering = 0.02;
constexpr int kLargestStep = 64;
// A pixel counts as differing above this step (an eighth of a sample's
// worth), so that shading a thinner mesh interpolates a shade otherwise is
// not taken for a changed outline.
constexpr int kNoise = 8;
// Text lands anywhere within a pixel: the glyph set is measured at this many
// placements across and as many up (each glyph of a line already falls at
// its own fraction of a pixel across).
constexpr int kPlacements = 7;
// From this cap height up (the smallest text the programs draw is 4.2 px);
// smaller text is a smudge of a few pixels.
constexpr float kSmallestPlacedCap = 4;

// An 800 x 600 multisampled target to draw into; shown resolves a rectangle
// of it into the window's back buffer and reads it there.
class Target {
public:
    Target() {
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(2, buffers_);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers_[0]);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, kWidth, kHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers_[1]);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH24_STENCIL8, kWidth, kHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  buffers_[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  buffers_[1]);
        complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glGetIntegerv(GL_SAMPLES, &samples_);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ~Target() {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(2, buffers_);
    }
    bool complete() const { return complete_; }
    int samples() const { return samples_; }
    void bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }
    GlPixels shown(int x, int y, int w, int h) const {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(x, y, x + w, y + h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return GlPixels(x, y, w, h);
    }

private:
    GLuint framebuffer_ = 0, buffers_[2] = {};
    GLint samples_ = 0;
    bool complete_ = false;
};

// How a coarser image compares with the full one.
struct Difference {
    int covered = 0, differing = 0, largest = 0;
    double share() const { return covered > 0 ? double(differing) / covered : 0; }
    // 2% of a small icon is less than a pixel: one pixel may always differ
    bool within() const {
        return (differing <= 1 || share() <= kMostDiffering) && largest <= kLargestStep;
    }
};

inline Difference compare(const GlPixels &full, const GlPixels &coarse, PixelRgba background) {
    Difference d;
    auto step = [](PixelRgba a, PixelRgba b) {
        return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    };
    for (int y = 0; y < full.height(); y++)
        for (int x = 0; x < full.width(); x++) {
            PixelRgba a = full.at(x, y), b = coarse.at(x, y);
            if (step(a, background) == 0 && step(b, background) == 0) continue;
            d.covered++;
            int s = step(a, b);
            d.differing += s > kNoise;
            d.largest = std::max(d.largest, s);
        }
    return d;
}

// How an icon is seen: far from every pointer (flat, unlit), pressed
// halfway flat by a pointer near it, at full depth and lit, lit with lines
// drawn after it through it at several depths (a scene's edges that meet a
// handle, as a box corner meets its point handle: where a level's surface
// lies behind or before the full one, they show or hide otherwise; these
// four tilted as a Tilt says), and so turned (as manipulators turn their
// handles) that its sides show.
enum Look { FAR, NEAR, LIT, CROSSED, TURNED };
constexpr Look kFacingLooks[] = {FAR, NEAR, LIT, CROSSED};
constexpr Look kLooks[] = {FAR, NEAR, LIT, CROSSED, TURNED};

// The cones the front levels hold in, and the eye classes the size table is
// kept for: an eye within cone c (and far enough) is in class c, any other
// in class QUIVER_ICON_CONES.
constexpr float kConeDegrees[QUIVER_ICON_CONES] = QUIVER_ICON_CONE_DEGREES;
constexpr uint kEyeClasses = QUIVER_ICON_CONES + 1;

// How far the icon's z axis is tilted off the line of sight, about an axis
// in its x-y plane azimuth degrees from x, and whether its frame is mirrored
// (x to -x, which turns its triangles' winding, not its front).
struct Tilt {
    float degrees = kConeDegrees[0] * 0.99f;
    float azimuth = 45;
    bool mirrored = false;
};
// The tilts an eye class is measured at: its cone's inner and outer edge
// (just inside, so a draw there takes that class) and between; the any-eye
// class (an eye too near for the fronts, seen any way) as the first cone,
// its turned look adding the rest.
inline std::vector<Tilt> class_tilts(uint eye_class) {
    if (eye_class >= QUIVER_ICON_CONES) return {Tilt{}};
    Tilt inner, middle, outer;
    const float from = eye_class == 0 ? 0 : kConeDegrees[eye_class - 1];
    inner.degrees = from * 1.01f;
    middle.degrees = (from + kConeDegrees[eye_class]) * 0.5f;
    outer.degrees = kConeDegrees[eye_class] * 0.99f;
    return {inner, middle, outer};
}

// How an icon is drawn: alone, or in a run of the draw queue (placed on the
// CPU); depth tested or not.
struct Drawing {
    bool run = false;
    bool depth = true;
};

// The scenes both ways. Needs the GL session (quiver_gl_start) first.
class Scene {
public:
    Scene() {
        input_.pointers = pointers_.data();
        input_.delta_time = 0.02;
        input_.mode = HAM_DRAW;
    }
    bool ready() const { return target_.complete(); }
    int samples() const { return target_.samples(); }

    // One icon at the centre, size pixels wide, on one path.
    GlPixels icon(QDrawPath path, uint i, float size, Look look, int half, Tilt tilt = {},
                  Drawing drawing = {}) {
        QDrawPath was = q_draw_path();
        q_draw_path_set(path);
        target_.bind();
        glViewport(0, 0, kWidth, kHeight);
        OMatrix matrix;
        OMatrix *previous = quiver_gl_flat_view(&matrix);
        if (drawing.depth) glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glClearColor(0, 0, 0, 1);
        glClearDepth(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        q_object_lights_reset();
        input_.frame_number++;
        input_.pointer_count = look == NEAR ? 1 : 0;
        pointers_[0].pointer_x = 0.2f;  // pressed halfway flat
        pointers_[0].pointer_y = 0;
        const float tint[3] = {0.9f, 0.5f, 0.2f};
        turn(look, tilt);
        const float scale = size / kPixelsPerUnit;
        if (drawing.run) q_draw_run_begin();
        quiver_object_draw(&input_, i, 0, 0, 0, scale, look == FAR || look == NEAR ? 0 : 1,
                           i % 2 ? tint : nullptr);
        if (look == CROSSED) crossing_lines(scale);
        if (drawing.run) q_draw_run_end();
        glDisable(GL_DEPTH_TEST);
        o_matrix_set(previous);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        q_draw_path_set(was);
        return target_.shown(kWidth / 2 - half, kHeight / 2 - half, 2 * half, 2 * half);
    }

    // The icon's width in pixels as a draw of it measures it (q_detail_pixels):
    // tilted, less than size.
    static float pixels(float size, Look look, Tilt tilt) {
        OMatrix matrix;
        OMatrix *previous = quiver_gl_flat_view(&matrix);
        turn(look, tilt);
        const float p = q_detail_pixels(&matrix, {float(kWidth), float(kHeight)}, 0, 0, 0,
                                        size / kPixelsPerUnit);
        o_matrix_set(previous);
        return p;
    }

    // What the size table keeps for a level measured within the bound up to
    // size for an eye class: the pixels a draw measures at the class's widest
    // tilt (its cone's edge; the turned look for the any-eye class), rounded
    // down, so every draw that takes it is no wider than size.
    static float table_pixels(float size, uint eye_class) {
        Tilt widest;
        float p = size;
        if (eye_class < QUIVER_ICON_CONES) {
            widest.degrees = kConeDegrees[eye_class];
            p = pixels(size, LIT, widest);
        } else {
            p = std::min(pixels(size, LIT, widest), pixels(size, TURNED, widest));
        }
        return std::floor(std::min(p, size) * 10) / 10;
    }

    // White lines across the icon's box at depths from its back to its front
    // (icon units), depth tested against it.
    static void crossing_lines(float scale) {
        for (int k = 0; k <= 10; k++) {
            const float z = (float(k) * 0.05f - 0.2f) * scale,
                        y = (float(k) * 0.07f - 0.35f) * scale;
            o_primitive_line_3d(-0.55f * scale, y, z, 0.55f * scale, y, z, 1, 1, 1, 1);
            o_primitive_line_3d(y, -0.55f * scale, z, y, 0.55f * scale, z, 1, 1, 1, 1);
        }
        o_primitive_line_flush();
    }

    // The glyph set in lines at a cap height in pixels, on one path, moved
    // by (dx, dy) pixels.
    GlPixels glyphs(QDrawPath path, float cap, float dx = 0, float dy = 0) {
        QDrawPath was = q_draw_path();
        q_draw_path_set(path);
        target_.bind();
        glViewport(0, 0, kWidth, kHeight);
        OMatrix matrix;
        OMatrix *previous = text_pixel_space_enter(&matrix, kWidth, kHeight);
        glClearColor(0.1f, 0.2f, 0.3f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        std::string line;
        float y = kHeight - 2 * cap + dy;
        for (int code = 33; code < 255; code++) {
            line += char(code);
            if (quiver_text_line_length(cap, QUIVER_T_SPACE, line.c_str(), -1) < kWidth - 20 &&
                code != 254)
                continue;
            quiver_text_line_draw(4 + dx, y, cap, QUIVER_T_SPACE, line.c_str(), 1, 1, 1, 1, -1);
            line.clear();
            y -= 1.8f * cap;
        }
        o_matrix_set(previous);
        q_draw_path_set(was);
        return target_.shown(0, 0, kWidth, kHeight);
    }

    // An icon or the glyph set, full detail against the fast path.
    Difference icon_difference(uint i, float size, Look look, Tilt tilt = {},
                               Drawing drawing = {}) {
        int half = int(size * 1.5f) + 4;
        return compare(icon(Q_DRAW_FULL_DETAIL, i, size, look, half, tilt, drawing),
                       icon(Q_DRAW_FAST, i, size, look, half, tilt, drawing), {0, 0, 0, 255});
    }
    Difference glyphs_difference(float cap, float dx = 0, float dy = 0) {
        GlPixels full = glyphs(Q_DRAW_FULL_DETAIL, cap, dx, dy);
        return compare(full, glyphs(Q_DRAW_FAST, cap, dx, dy), full.at(0, 0));  // a corner is clear
    }
    // The glyph set at kPlacements sub-pixel placements: the first that
    // breaks the bound, else the last.
    Difference glyphs_difference_placed(float cap) {
        Difference d;
        for (int i = 0; i < kPlacements * kPlacements; i++) {
            d = glyphs_difference(cap, (float(i % kPlacements) + 0.2f) / kPlacements,
                                  (float(i / kPlacements) + 0.35f) / kPlacements);
            if (!d.within()) break;
        }
        return d;
    }

private:
    static void turn(Look look, Tilt tilt) {
        if (look == TURNED) {
            o_matrix_rotate(nullptr, 50, 1, 0, 0);
            o_matrix_rotate(nullptr, 35, 0, 1, 0);
        } else {
            const float a = tilt.azimuth * 3.14159265f / 180;
            o_matrix_rotate(nullptr, tilt.degrees, std::cos(a), std::sin(a), 0);
        }
        if (tilt.mirrored) o_matrix_scale(nullptr, -1, 1, 1);
    }

    Target target_;
    std::vector<HPointer> pointers_ = std::vector<HPointer>(1);
    HInputState input_ = {};
};

}  // namespace detail_compare

#endif
