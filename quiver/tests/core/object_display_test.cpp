// The 3D icons drawn into a real window under X: what start-up builds, and
// what a draw sends and shows as pointers come near, press and leave.
#define GL_GLEXT_PROTOTYPES 1  // glGetUniformfv, to read back what a draw sent
#include "quiver.h"

#include "gl_start.h"
#include "icon_meshes.h"
#include "q_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600;
// Pointer space runs from -1 to 1 in x and from -kAspect to kAspect in y, so 800 by 600 gives y
// from -0.75 to 0.75 and one unit is 400 pixels both ways.
constexpr float kAspect = float(kHeight) / kWidth;

class IconGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() { quiver_gl_start(kWidth, kHeight); }
    void SetUp() override {
        // the gallery's flat view: the plane z = 0 spans pointer space one to one
        o_matrix_identity(&matrix_);
        // The half-width equals the near distance, so the view widens by one unit per unit of
        // depth. At distance 1, where the translation below puts the plane z = 0, x = 1 falls on
        // the right edge and y = 0.75 on the top edge.
        o_matrix_frustum(&matrix_, -0.01f, 0.01f, -0.01f * kAspect, 0.01f * kAspect, 0.01f, 100);
        o_matrix_translate(&matrix_, 0, 0, -1);
        // Must be read before the set below, because TearDown makes this matrix current again once
        // the fixture's own is done with.
        previous_ = o_matrix_get();
        o_matrix_set(&matrix_);
        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        clear();
        // The light table outlives a test, so a light left glowing by one would change the colours
        // and intensities the next one measures.
        q_object_lights_reset();
        input_.pointers = pointers_.data();
        input_.pointer_count = 0;
        // With this step a held button moves a light a tenth of the way to 1 each frame (5 *
        // 0.02), which is where the powers of 0.9 below come from.
        input_.delta_time = 0.02;
        input_.mode = HAM_DRAW;
    }
    void TearDown() override {
        glDisable(GL_DEPTH_TEST);
        // An icon draw leaves blending at GL_ONE, GL_ZERO, so the usual factors are set again
        // here.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        o_matrix_set(previous_);
        // GL holds an error until it is read, so a bad call anywhere in the test fails here, even
        // if nothing else noticed it.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    static void clear() {
        glClearColor(0, 0, 0, 1);
        // Depth 1 then means that nothing was drawn at a pixel, which is how the depth tests tell
        // a hit from a miss.
        glClearDepth(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The count only grows here, and entries skipped below i count as pointers at the origin. To
    // have fewer pointers a test sets pointer_count itself; i must stay below the 256 entries
    // allocated.
    void pointer(uint i, float x, float y) {
        pointers_[i].pointer_x = x;
        pointers_[i].pointer_y = y;
        if (input_.pointer_count <= i) input_.pointer_count = i + 1;
    }
    // The lights advance once per frame number, so a draw without this call sees them as the
    // previous draw left them.
    void next_frame() { input_.frame_number++; }
    // For example x = 0.5 gives 1.5 * 400 = 600. x = 1 gives 800, one past the last column, so
    // probes must stay inside the edge.
    static int pixel_x(float x) { return int((x + 1) * kWidth / 2); }
    // Scaled by kWidth as well, since a unit is as many pixels in y as in x: y = 0 gives 0.75 *
    // 400 = 300. GL counts rows from the bottom, so y is not flipped.
    static int pixel_y(float y) { return int((y + kAspect) * kWidth / 2); }
    static float depth_at(float x, float y) {
        float d = 0;
        glReadPixels(pixel_x(x), pixel_y(y), 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
        return d;
    }
    static int brightness_at(float x, float y) {
        uint8_t p[4] = {};
        glFinish();
        glReadPixels(pixel_x(x), pixel_y(y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return p[0] + p[1] + p[2];
    }
    // Reads the value the program holds now, which after a draw is what that draw left in place.
    // GL writes as many floats as the uniform has, so there is room for four before trimming; a
    // -99 in the result means nothing was read.
    static std::vector<float> uniform(const char *name, int components) {
        std::vector<float> v(4, -99);
        OShader *s = q_object_shader();
        glGetUniformfv(s->program, o_shader_uniform_location(s, name), v.data());
        v.resize(components);
        return v;
    }

    OMatrix matrix_;
    OMatrix *previous_ = nullptr;
    std::vector<HPointer> pointers_ = std::vector<HPointer>(256);
    HInputState input_ = {};
};

TEST_F(IconGl, InitBuildsOnePoolOneSectionPerIconTheShaderAndTheLightImage) {
    OArrayPool *pool = q_object_pool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->attribute_count, 2u);
    EXPECT_EQ(pool->sizes[0], 3u);
    EXPECT_EQ(pool->sizes[1], 4u);
    EXPECT_EQ(pool->stride, 28u);
    // Sections lie back to back in icon order: each must start where the counts before it add up
    // to, and the final sum must be the whole pool.
    uint start = 0;
    for (uint i = 0; i < QUIVER_ICON_COUNT; i++) {
        const OArraySection *s = q_object_section(i);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->start, start) << i;
        EXPECT_EQ(s->count, quiver_icon_vertex_counts[i]) << i;
        // A vertex is 28 bytes, 3 + 4 floats of 4 bytes, so the pool must hold each icon's table
        // byte for byte.
        EXPECT_EQ(std::memcmp(pool->data + size_t(s->start) * pool->stride,
                              quiver_icon_vertex_arrays[i], s->count * 28),
                  0)
            << i;
        start += s->count;
    }
    EXPECT_EQ(pool->vertex_count, start);
    EXPECT_EQ(q_object_section(QUIVER_ICON_COUNT), nullptr);

    OShader *shader = q_object_shader();
    ASSERT_NE(shader, nullptr);
    EXPECT_STREQ(shader->name, "3Dobjects");
    GLint linked = 0;
    glGetProgramiv(shader->program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    ASSERT_EQ(shader->sampler_count, 2u);
    EXPECT_STREQ(shader->samplers[0].name, "light");
    // The value kept for a sampler is compared with a texture name, not with a texture unit
    // number.
    EXPECT_EQ(uint(shader->samplers[0].value), q_object_light_texture());
    EXPECT_STREQ(shader->samplers[1].name, "reflection");
    EXPECT_EQ(shader->samplers[1].value, 0);
    for (const char *name : {"fade_a", "fade_b", "fade", "light_color", "light_pos5"})
        EXPECT_NE(o_shader_uniform_location(shader, name), -1) << name;
    // a default that no draw changes (reflect_color and shade_color are not
    // used by the shader's code, so the driver keeps no place for them)
    EXPECT_EQ(uniform("light_color", 3), (std::vector<float>{0.3f, 0.4f, 0.5f}));

    glBindTexture(GL_TEXTURE_2D, q_object_light_texture());
    GLint value = 0;
    for (GLenum p : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
        glGetTexParameteriv(GL_TEXTURE_2D, p, &value);
        EXPECT_EQ(value, GL_REPEAT);
    }
    for (GLenum p : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER}) {
        glGetTexParameteriv(GL_TEXTURE_2D, p, &value);
        EXPECT_EQ(value, GL_LINEAR);
    }
    std::vector<uint8_t> image(QUIVER_ICON_LIGHT_SIZE * QUIVER_ICON_LIGHT_SIZE * 3);
    // By default GL pads each row it writes to a multiple of 4 bytes. The buffer has room for
    // exactly 3 bytes a texel, so padding could overrun it and shift the rows compared.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, image.data());
    EXPECT_EQ(std::memcmp(image.data(), quiver_icon_light_image, image.size()), 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

// A ball drawn at full depth has a curved depth buffer; pressed flat it has none.
TEST_F(IconGl, PointerDistanceAndFlatnessDecideDepthAndFade) {
    struct Case {
        const char *what;
        bool pointer_over;  // else one pointer 1.4 away: o = 1 - 1 / 50 (or none)
        bool no_pointer;
        float flatness;
        bool deep;
    };
    // The case with the pointer over the centre has to stay first: it measures full_depth, which
    // the others are compared with.
    const Case cases[] = {
        {"pointer exactly over the centre", true, false, 0, true},
        {"pointer far away", false, false, 0, false},
        {"no pointer at all", false, true, 0, false},
        {"pointer far, flatness 1", false, false, 1, true},
        {"no pointer, flatness 1", false, true, 1, true},
    };
    const float x = 0.2f, y = -0.1f, size = 0.5f;
    float full_depth = 0;  // the centre's lead over the rim at full depth
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        input_.pointer_count = 0;
        if (!c.no_pointer) pointer(0, c.pointer_over ? x : x - 1.4f, y);
        next_frame();
        quiver_object_draw(&input_, 79, x, y, 0, size, c.flatness, nullptr);
        float fade = uniform("fade", 1)[0];
        // The rim probe is 0.18 * 400 = 72 pixels right of the centre, still on the ball at this
        // size.
        float centre = depth_at(x, y), rim = depth_at(x + 0.18f, y);
        ASSERT_LT(centre, 1.0f);  // drawn
        ASSERT_LT(rim, 1.0f);
        if (c.pointer_over) full_depth = rim - centre;
        if (c.deep) {
            EXPECT_EQ(fade, 0);
            // The limit is small because depth is not linear: with the near plane at 0.01, a unit
            // of distance around z = 0 takes up only about 0.01 of the depth range.
            EXPECT_GT(rim - centre, 1e-5f);
            EXPECT_NEAR(rim - centre, full_depth, full_depth * 0.01f);
        } else {
            // At 1.4 away d = 25 * 1.96 = 49, so the fade is 49 / 50 = 0.98, just above the limit.
            // With no pointer it is nearly 1.
            EXPECT_GT(fade, 0.979f);
            EXPECT_LT(std::fabs(rim - centre), full_depth * 0.06f);  // z scaled by 0.02
        }
    }
}

TEST_F(IconGl, WithoutAColourTheGreysDarkenAsTheIconFlattens) {
    const float x = -0.3f, y = 0.1f;
    float last_a = 1, last_b = 1;
    // Above 765, the largest sum of three colour bytes, so the first pass cannot fail the
    // comparison.
    int last_pixel = 1000;
    for (float away : {0.0f, 0.1f, 0.2f, 0.4f, 0.8f}) {
        SCOPED_TRACE(away);
        clear();
        pointer(0, x + away, y);
        next_frame();
        quiver_object_draw(&input_, 14, x, y, 0, 0.4f, 0, nullptr);  // a square: flat front
        float o = uniform("fade", 1)[0];
        // Pointer and icon share the same y, so the distance is just away. At 0.4, d = 4 and o =
        // 0.8, which makes the greys 0.16 and 0.38.
        float d = 25 * away * away;
        EXPECT_NEAR(o, 1 - 1 / (d + 1), 1e-5f);
        std::vector<float> a = uniform("fade_a", 3), b = uniform("fade_b", 3);
        EXPECT_NEAR(a[0], 0.4f - 0.3f * o, 1e-6f);
        EXPECT_NEAR(b[0], 0.7f - 0.4f * o, 1e-6f);
        EXPECT_EQ(a[0], a[2]);
        EXPECT_EQ(b[0], b[1]);
        if (away > 0) {
            EXPECT_LT(a[0], last_a);
            EXPECT_LT(b[0], last_b);
        }
        int pixel = brightness_at(x, y);
        EXPECT_LT(pixel, last_pixel);
        last_a = a[0], last_b = b[0], last_pixel = pixel;
    }
    // a colour replaces the second grey as it is
    const float colour[3] = {0.2f, 0.6f, 1.0f};
    quiver_object_draw(&input_, 14, x, y, 0, 0.4f, 0, colour);
    EXPECT_EQ(uniform("fade_b", 3), (std::vector<float>{0.2f, 0.6f, 1.0f}));
}

TEST_F(IconGl, PressingAPointerLightsTheIconNearIt) {
    const float x = 0, y = 0;
    pointer(0, 0.08f, 0.08f);
    auto frames = [&](int n, bool pressed) {
        pointers_[0].button[0] = pressed;
        // Flatness 1 keeps the icon at full depth wherever the pointer is, so a change in
        // brightness between runs comes from the light alone. Clearing each time leaves only the
        // last frame to be read.
        for (int i = 0; i < n; i++) {
            clear();
            next_frame();
            quiver_object_draw(&input_, 77, x, y, 0, 0.5f, 1, nullptr);
        }
        return brightness_at(0.06f, 0.06f);
    };
    // The pointer has no movement and no button down, so its light stays at 0 and this is the
    // unlit level.
    int resting = frames(3, false);
    int pressed = frames(30, true);  // intensity 1 - 0.9^30 = 0.96
    EXPECT_NEAR(q_object_lights()[0].intensity, 1 - std::pow(0.9f, 30.0f), 1e-4f);
    EXPECT_GT(pressed, resting + 30);
    // the light sits at the pointer: the far corner gains less
    int released = frames(200, false);  // decays by 0.98 per frame
    EXPECT_LT(released, pressed - 20);
    EXPECT_NEAR(q_object_lights()[0].intensity, 0.96f * std::pow(0.98f, 200.0f), 1e-3f);
}

TEST_F(IconGl, ADrawIsOneShaderSetAndOneDrawCallAndOnlyInTheDrawPass) {
    pointer(0, 0.5f, 0.2f);
    next_frame();
    // A copy, because the counters behind the pointer go on changing with each draw.
    const QObjectCounters before = *q_object_counters();
    uint depth = o_matrix_get()->depth;
    quiver_object_draw(&input_, 22, 0.5f, 0.2f, 0, 0.1f, 0, nullptr);
    QObjectCounters after = *q_object_counters();
    EXPECT_EQ(after.draws, before.draws + 1);
    EXPECT_EQ(after.shader_sets, before.shader_sets + 1);
    EXPECT_LE(after.uniform_uploads - before.uniform_uploads, 9u);
    // Whatever the draw pushes on the matrix stack it must also pop, or the depth would creep up
    // with each icon.
    EXPECT_EQ(o_matrix_get()->depth, depth);
    EXPECT_EQ(o_shader_get(), q_object_shader());
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    // One and zero make the icon replace what is behind it instead of mixing with it.
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ZERO);

    // the same icon again in the same frame sends no uniform at all
    quiver_object_draw(&input_, 22, 0.5f, 0.2f, 0, 0.1f, 0, nullptr);
    // Here after is still the snapshot from the first draw, so equal uploads mean the second draw
    // sent none, while its draw count is one higher.
    EXPECT_EQ(q_object_counters()->uniform_uploads, after.uniform_uploads);
    EXPECT_EQ(q_object_counters()->draws, after.draws + 1);

    // other passes and unknown numbers draw nothing
    after = *q_object_counters();
    for (HActionMode mode : {HAM_EVENT, HAM_MAIN}) {
        input_.mode = mode;
        quiver_object_draw(&input_, 22, 0.5f, 0.2f, 0, 0.1f, 0, nullptr);
    }
    input_.mode = HAM_DRAW;
    testing::internal::CaptureStdout();
    for (uint icon : {82u, 1000u, uint(-1)})
        quiver_object_draw(&input_, icon, 0.5f, 0.2f, 0, 0.1f, 0, nullptr);
    // Three bad numbers give one line, for 82, the first tried; 1000 and uint(-1) add nothing to
    // the output.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "quiver_object_draw: there is no icon 82; icons are numbered 0 to 81.\n");
    // Covers both groups above, since after was taken before the event and main passes were tried.
    EXPECT_EQ(q_object_counters()->draws, after.draws);
}

// The navigation cursor draws its icons at a negative size (mirrored through
// the origin): they still show, lit.
TEST_F(IconGl, NegativeSizeDrawsTheIconPointReflected) {
    next_frame();
    quiver_object_draw(&input_, 1, 0, 0, 0, -0.4f, 1, nullptr);
    // icon 1 points along -x; mirrored it points along +x: its tip is right of centre
    EXPECT_GT(brightness_at(0.17f, 0), 60);
    // At size -0.4 this place shows the icon's own point (0.475, -0.25), as both coordinates are
    // multiplied by -0.4. Black here shows that the wide head is not on this side.
    EXPECT_EQ(brightness_at(-0.19f, 0.1f), 0);  // beside the shaft
    EXPECT_GT(brightness_at(-0.17f, 0), 60);    // the shaft
}

// Counts the attribute pointer calls, forwarding each.
PFNGLVERTEXATTRIBPOINTERARBPROC real_attribute_pointer;
// Kept outside the test, as is the real function, because GL's table takes a plain function
// pointer, which cannot carry any state of its own.
int attribute_pointers;
void APIENTRY counted_attribute_pointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                        GLsizei stride, const void *pointer) {
    attribute_pointers++;
    real_attribute_pointer(index, size, type, normalized, stride, pointer);
}

// Icons drawn one after another point the arrays once; arrays pointed
// elsewhere through GL, then forgotten, are pointed back.
TEST_F(IconGl, RepeatedDrawsPointTheArraysOnceAndAfterRawArraysAndForgetAgain) {
    // The only new frame in this test: all three draws share it, so lights and fade stay the same
    // and the images can be compared byte for byte.
    next_frame();
    std::vector<uint8_t> first(kWidth * kHeight * 4), again(first.size());
    auto read = [](std::vector<uint8_t> &into) {
        glFinish();
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, into.data());
    };
    quiver_object_draw(&input_, 22, 0.5f, 0.2f, 0, 0.1f, 0, nullptr);
    EXPECT_EQ(o_array_bound_get(), q_object_level_pool());
    read(first);
    // Without this, two black images would count as equal below.
    ASSERT_GT(brightness_at(0.5f, 0.2f), 0);

    // Hooked in only after the first draw, whose own pointing of the arrays is not to be counted.
    // The checks from here on are EXPECTs, so a failure still reaches the last line, which puts
    // the real function back.
    real_attribute_pointer = o_gl.glVertexAttribPointerARB;
    o_gl.glVertexAttribPointerARB = counted_attribute_pointer;
    attribute_pointers = 0;
    clear();
    quiver_object_draw(&input_, 22, 0.5f, 0.2f, 0, 0.1f, 0, nullptr);
    EXPECT_EQ(attribute_pointers, 0);
    read(again);
    EXPECT_EQ(again, first);

    // Static because GL keeps the address it is given, not the floats.
    static const float nowhere[8] = {};
    clear();
    real_attribute_pointer(0, 4, GL_FLOAT, GL_FALSE, 0, nowhere);
    real_attribute_pointer(1, 4, GL_FLOAT, GL_FALSE, 0, nowhere);
    // The two calls above go straight to GL, past the record of which pool is bound. Unless that
    // record is dropped, the next draw would take the arrays as still in place and read from
    // nowhere.
    o_array_forget();
    quiver_object_draw(&input_, 22, 0.5f, 0.2f, 0, 0.1f, 0, nullptr);
    // One call for each of the pool's two attributes. The counter was not reset since the repeated
    // draw, which added 0, and the raw calls went round it.
    EXPECT_EQ(attribute_pointers, 2);
    read(again);
    EXPECT_EQ(again, first);
    o_gl.glVertexAttribPointerARB = real_attribute_pointer;
}

}  // namespace
