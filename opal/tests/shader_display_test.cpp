/*
 * Runs shader creation, uniform upload, texture slots and program switching against a real GL
 * context, judging results by pixels, GL queries and opal's counters. ShaderGl draws a white
 * vertical line with the flat shader and looks for it at a given column, which reveals the matrix
 * that reached the program. ProgramTracking builds on it and wraps glUseProgramObjectARB to count
 * the switches that opal asks for. The order within a draw matters: the shader is set first, then
 * its uniforms and matrices are sent, then the arrays are drawn. Several tests put another program
 * in use behind the current shader and check that the next upload or set still takes effect.
 */
#include "gl_fixture.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>

namespace {

using opal_test::column_of;
using opal_test::GlTest;
using opal_test::Pixels;
using opal_test::row_of;

// Looks up GL functions by name, for queries made only by these tests. The cast checks nothing, so
// F has to be the function type that belongs to the name.
template <typename F>
F entry(const char *name) {
    return reinterpret_cast<F>(hatch_gl_proc_address_get()(name));
}

// Creating a shader prints its name and the driver's logs; this keeps them out of the test output
// and hands them over through printed when asked. Google Test allows one standard output capture
// at a time, so this must not be called while another capture is open.
OShader *create_quietly(const char *vertex, const char *fragment, const char *name,
                        std::string *printed = nullptr) {
    testing::internal::CaptureStdout();
    OShader *s = o_shader_create(vertex, fragment, name);
    const std::string out = testing::internal::GetCapturedStdout();
    if (printed != nullptr) *printed = out;
    return s;
}

class ShaderGl : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        opal_test::flat_view(&view);
        o_matrix_set(&view);
        const uint types[] = {O_TYPE_FLOAT};
        const uint sizes[] = {3};
        // The pool is static and made once for all tests of the fixture; only its contents change,
        // with each load.
        if (line == nullptr) line = o_array_allocate(2, types, sizes, 1);
    }
    // A vertical line at x in flat_view's plane, drawn with the flat shader.
    void draw_vertical(float x) {
        const float ends[6] = {x, -1, 0, x, 1, 0};
        o_array_load(line, nullptr, ends, 0, 2);
        // Set before the uniform is sent, because glUniform4fARB writes to the program in use. The
        // matrices follow for the same reason.
        o_shader_set(o_shader_color_primitive);
        o_gl.glUniform4fARB(o_shader_color_primitive_color, 1, 1, 1, 1);
        o_array_bind(line);
        o_shader_matrices_update();
        glDrawArrays(GL_LINES, 0, 2);
    }
    // Clears, draws the line at drawn and tells whether it shows at the
    // column of seen.
    bool shows_at(float drawn, float seen) {
        // Without the clear, a line left by an earlier call could be counted. The band is three
        // columns wide and the line covers about 360 rows between -0.9 and 0.9, so 300 leaves some
        // slack.
        opal_test::clear_view();
        draw_vertical(drawn);
        const Pixels p;
        return p.count(column_of(seen) - 1, row_of(-0.9f), column_of(seen) + 1, row_of(0.9f), 255,
                       255, 255) > 300;
    }
    OMatrix view;
    static OArrayPool *line;
};
// Static storage starts as null, which is what SetUp tests before it allocates.
OArrayPool *ShaderGl::line;

TEST_F(ShaderGl, AttributesAreBoundInDeclarationOrder) {
    auto location = o_gl.glGetAttribLocationARB;
    OShader *s = create_quietly(
        "attribute vec3 vertex;attribute vec4 color;varying vec4 c;void main(){c = color;"
        "gl_Position = vec4(vertex, 1.0);}",
        "varying vec4 c;void main(){gl_FragColor = c;}", "pair");
    EXPECT_EQ(location(s->program, "vertex"), 0);
    EXPECT_EQ(location(s->program, "color"), 1);
    // Names a driver might sort the other way.
    OShader *t = create_quietly(
        "attribute vec4 zeta;attribute vec4 beta;attribute vec4 alpha;void main(){"
        "gl_Position = zeta + beta + alpha;}",
        "void main(){gl_FragColor = vec4(1.0);}", "three");
    EXPECT_EQ(location(t->program, "zeta"), 0);
    EXPECT_EQ(location(t->program, "beta"), 1);
    EXPECT_EQ(location(t->program, "alpha"), 2);
    ASSERT_EQ(t->attribute_count, 3u);
    // For an attribute, value holds the location it was bound to, which here equals its index.
    EXPECT_EQ(t->attributes[2].value, 2);
}

TEST_F(ShaderGl, UniformLocationsSamplersFirstUnknownNamesMinusOne) {
    OShader *s = create_quietly(
        "attribute vec3 vertex;varying vec2 uv;void main(){uv = vertex.xy;gl_Position = "
        "vec4(vertex, 1.0);}",
        "uniform sampler2D first;uniform sampler2D second;uniform vec4 tint;varying vec2 uv;"
        "void main(){gl_FragColor = tint * texture2D(first, uv) * texture2D(second, uv);}",
        "two samplers");
    // For a sampler the returned number is its slot, the one o_shader_active_texture takes, and
    // not GL's location. The next line asks GL separately to show that the uniform really exists
    // there. Other uniforms, such as tint, give GL's own location.
    EXPECT_EQ(o_shader_uniform_location(s, "first"), 0);
    EXPECT_NE(o_gl.glGetUniformLocationARB(s->program, "first"), -1);
    EXPECT_EQ(o_shader_uniform_location(s, "second"), 1);
    EXPECT_EQ(o_shader_uniform_location(s, "tint"),
              o_gl.glGetUniformLocationARB(s->program, "tint"));
    EXPECT_NE(o_shader_uniform_location(s, "tint"), -1);
    EXPECT_EQ(o_shader_uniform_location(s, "not_declared"), -1);
    EXPECT_EQ(o_shader_uniform_location(nullptr, "tint"), -1);
    // Each sampler reads its own texture unit.
    auto get_uniform = entry<PFNGLGETUNIFORMIVARBPROC>("glGetUniformivARB");
    GLint unit = -1;
    // Reads the value stored in the sampler uniform, which is the number of the texture unit it
    // samples from.
    get_uniform(s->program, o_gl.glGetUniformLocationARB(s->program, "second"), &unit);
    EXPECT_EQ(unit, 1);
    EXPECT_EQ(s->samplers[1].value, 1);
}

TEST_F(ShaderGl, ActiveTextureRefusesBadInputAndBindsOnlyWhenCurrent) {
    OShader *s = o_shader_color_reflect_primitive;  // one sampler
    GLuint textures[2];
    glGenTextures(2, textures);

    testing::internal::CaptureStdout();
    // The shader has slot 0 only, so slot 1 is one past the end. Both bad calls print a message
    // and return, and the slot keeps its value.
    o_shader_active_texture(s, 1, textures[0]);
    o_shader_active_texture(nullptr, 0, textures[0]);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "OPAL Error: o_shader_active_texture trying to set slot 1 but color primitive only "
              "has 1 slots.\n"
              "OPAL Error: o_shader_active_texture shader is NULL.\n");
    EXPECT_EQ(s->samplers[0].value, 0);

    GLint bound = -1;
    o_shader_set(nullptr);
    o_gl.glActiveTextureARB(GL_TEXTURE0_ARB);
    // Starts from a known binding on unit 0. The queries below read the active unit, so that unit
    // has to be 0 as well.
    glBindTexture(GL_TEXTURE_2D, 0);
    o_shader_active_texture(s, 0, textures[0]);  // not current: kept for later
    // value now holds the texture's name, stored without touching GL; setting the shader later
    // does the binding.
    EXPECT_EQ(s->samplers[0].value, static_cast<int32_t>(textures[0]));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    o_shader_set(s);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(textures[0]));
    o_shader_active_texture(s, 0, textures[1]);  // current: at once
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(textures[1]));

    // This built-in shader is shared with other tests, so its slot is emptied before the texture
    // names are deleted.
    o_shader_active_texture(s, 0, 0);
    o_shader_set(nullptr);
    EXPECT_EQ(o_shader_get(), nullptr);
    glDeleteTextures(2, textures);
}

TEST_F(ShaderGl, BuiltInMatricesAreUploaded) {
    // The vertex shader uses all four matrices, because a linker may drop a uniform that does not
    // affect the result, and its location would then be -1.
    OShader *s = create_quietly(
        "attribute vec3 vertex;uniform mat4 NormalMatrix;uniform mat4 ModelViewMatrix;uniform "
        "mat4 ProjectionMatrix;uniform mat4 ModelViewProjectionMatrix;void main(){gl_Position = "
        "ModelViewProjectionMatrix * vec4(vertex, 1.0) + ProjectionMatrix * ModelViewMatrix * "
        "NormalMatrix * vec4(vertex, 0.0);}",
        "void main(){gl_FragColor = vec4(1.0);}", "all four");
    ASSERT_NE(s->normal_matrix, -1);
    ASSERT_NE(s->model_view_matrix, -1);
    ASSERT_NE(s->projection_matrix, -1);
    ASSERT_NE(s->model_view_projection_matrix, -1);

    // Null stands for the current matrix, which SetUp made view. The uneven scale is there so that
    // a normal matrix copied from the model view would be noticed.
    o_matrix_rotate(nullptr, 30, 0, 1, 0);
    o_matrix_scale(nullptr, 2, 3, 4);
    o_shader_set(s);
    o_shader_matrices_update();

    auto get = entry<PFNGLGETUNIFORMFVARBPROC>("glGetUniformfvARB");
    float normal[16], model_view[16], projection[16], mvp[16], product[16];
    get(s->program, s->normal_matrix, normal);
    get(s->program, s->model_view_matrix, model_view);
    get(s->program, s->projection_matrix, projection);
    get(s->program, s->model_view_projection_matrix, mvp);
    const float *top = view.stack[view.depth];
    // Projection times model view, in that order, is the product the shader should have received.
    ambit_matrix_multiply(product, view.projection, top);
    for (int i = 0; i < 16; i++) {
        EXPECT_FLOAT_EQ(model_view[i], top[i]) << i;
        EXPECT_FLOAT_EQ(projection[i], view.projection[i]) << i;
        EXPECT_FLOAT_EQ(mvp[i], product[i]) << i;
    }
    // The rotation without scale or translation.
    const float c = std::cos(30 * 3.141592653f / 180), sn = std::sin(30 * 3.141592653f / 180);
    // Column-major again: column 0 is (c, 0, -sn), the x axis turned by 30 degrees about y. The
    // factors 2, 3 and 4 must not appear.
    const float expected_normal[16] = {c, 0, -sn, 0, 0, 1, 0, 0, sn, 0, c, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; i++) EXPECT_NEAR(normal[i], expected_normal[i], 1e-6) << i;
}

TEST_F(ShaderGl, ShaderWithoutBuiltInMatricesUploadsNothing) {
    OShader *s =
        create_quietly("attribute vec3 vertex;void main(){gl_Position = vec4(vertex, 1.0);}",
                       "void main(){gl_FragColor = vec4(1.0);}", "plain");
    o_shader_set(s);
    // A copy of the global counters, since they carry over from earlier tests.
    const opal::Counters before = opal::counters;
    o_shader_matrices_update();
    EXPECT_EQ(opal::counters.matrix_uploads, before.matrix_uploads);
    EXPECT_EQ(opal::counters.mvp_products, before.mvp_products);
}

TEST_F(ShaderGl, CachedProductIsSentUntilTheStackChanges) {
    ASSERT_TRUE(shows_at(0, 0));
    ASSERT_TRUE(view.mvp_valid);
    // The first draw computed the product and marked it valid; the second has to reuse it, so the
    // count stays put.
    const uint64_t products = opal::counters.mvp_products;
    ASSERT_TRUE(shows_at(0, 0));
    EXPECT_EQ(opal::counters.mvp_products, products) << "no change, no new product";

    // A cache that disagrees with the stack shows which one reaches the shader:
    // a clip-space shift of 0.5 at w = 2 moves the line by 0.5 in x.
    view.mvp[12] += 0.5f;
    EXPECT_TRUE(shows_at(0, 0.5f));
    o_matrix_translate(nullptr, 0, 0, 0);  // any change invalidates
    EXPECT_FALSE(view.mvp_valid);
    EXPECT_TRUE(shows_at(0, 0));
    EXPECT_EQ(opal::counters.mvp_products, products + 1);

    o_matrix_translate(nullptr, 0.25f, 0, 0);
    EXPECT_TRUE(shows_at(0, 0.25f));
}

TEST_F(ShaderGl, SwitchingMatricesAndShadersNeverLeavesAStaleUpload) {
    OMatrix moved;
    opal_test::flat_view(&moved);
    o_matrix_translate(&moved, 1, 0, 0);
    // In the second round both matrices already hold valid products. A line in the right place
    // then depends on the switch itself causing an upload, not on a product being recomputed.
    for (int round = 0; round < 2; round++) {
        o_matrix_set(&view);
        EXPECT_TRUE(shows_at(0, 0)) << round;
        o_matrix_set(&moved);
        EXPECT_TRUE(shows_at(0, 1)) << round;
        // Another shader in between, then back to the flat one.
        o_primitive_line_3d(0, 0, 0, 0, 0.1f, 0, 1, 1, 1, 1);
        o_primitive_line_flush();
    }

    // o_shader_create leaves its program in GL's hands without making it the
    // current shader; an upload made then must not count for the current one.
    o_matrix_set(&view);
    ASSERT_TRUE(shows_at(0, 0));
    create_quietly(
        "attribute vec3 vertex;uniform mat4 ModelViewProjectionMatrix;void main(){"
        "gl_Position = ModelViewProjectionMatrix * vec4(vertex, 1.0);}",
        "void main(){gl_FragColor = vec4(1.0);}", "made while drawing");
    o_matrix_set(&moved);
    o_shader_matrices_update();  // reaches the new program, as GL has it in use
    EXPECT_TRUE(shows_at(0, 1));

    // A pair that fails to link cannot be put in use, so GL keeps the flat
    // program and that upload lands in it: the next one must not be skipped.
    o_matrix_set(&view);
    ASSERT_TRUE(shows_at(0, 0));
    create_quietly("void main(){gl_Position = undeclared_thing;}",
                   "void main(){gl_FragColor = vec4(1.0);}", "fails while drawing");
    // The failed pair may leave errors behind in GL; they are drained so that a later glGetError
    // does not report them.
    while (glGetError() != GL_NO_ERROR) {}
    o_matrix_set(&moved);
    o_shader_matrices_update();
    // The flat program now holds the product of moved. If opal took the view upload as already
    // done, the line would show at 1 and not at 0.
    o_matrix_set(&view);
    EXPECT_TRUE(shows_at(0, 0));
}

// The driver's info log of a shader or program object.
std::string info_log(GLhandleARB object) {
    // The length GL returns leaves out the terminating zero. A log of more than 1023 characters
    // would be cut here.
    char log[1024] = {};
    GLsizei length = 0;
    o_gl.glGetInfoLogARB(object, sizeof log, &length, log);
    return std::string(log, static_cast<size_t>(length));
}

TEST_F(ShaderGl, BrokenShaderIsReturnedLoggedAndHarmless) {
    std::string printed;
    OShader *s = create_quietly(
        "attribute vec3 vertex;uniform mat4 ModelViewProjectionMatrix;void main(){gl_Position = "
        "ModelViewProjectionMatrix * undeclared_thing;}",
        "uniform vec4 color;void main(){gl_FragColor = color * fragment_fault;}", "broken",
        &printed);
    ASSERT_NE(s, nullptr);
    // The name, the vertex log, the fragment log, then the program log twice.
    auto attached = entry<PFNGLGETATTACHEDOBJECTSARBPROC>("glGetAttachedObjectsARB");
    auto type_of = entry<PFNGLGETOBJECTPARAMETERIVARBPROC>("glGetObjectParameterivARB");
    GLhandleARB objects[2] = {};
    GLsizei count = 0;
    attached(s->program, 2, &count, objects);
    ASSERT_EQ(count, 2);
    GLint first_type = 0;
    type_of(objects[0], GL_OBJECT_SUBTYPE_ARB, &first_type);
    // GL promises no order for attached objects, so the vertex shader is put first by asking for
    // its type.
    if (first_type != GL_VERTEX_SHADER_ARB) std::swap(objects[0], objects[1]);
    const std::string vertex_log = info_log(objects[0]), fragment_log = info_log(objects[1]);
    const std::string program_log = info_log(s->program);
    EXPECT_NE(vertex_log.find("undeclared_thing"), std::string::npos) << vertex_log;
    EXPECT_NE(fragment_log.find("fragment_fault"), std::string::npos) << fragment_log;
    EXPECT_EQ(printed, "OPAL: Shader Debug: broken\n" + vertex_log + fragment_log + program_log +
                           program_log);
    EXPECT_EQ(s->model_view_projection_matrix, -1);
    EXPECT_EQ(o_shader_uniform_location(s, "color"), -1);

    // GL refuses to use a program that did not link. The calls up to the empty draw may raise GL
    // errors but must not crash, and the flat shader has to draw normally afterwards.
    o_shader_set(s);
    o_shader_matrices_update();
    glDrawArrays(GL_LINES, 0, 0);
    while (glGetError() != GL_NO_ERROR) {}
    EXPECT_TRUE(shows_at(0.5f, 0.5f));
}

}  // namespace

// Counts the program changes opal asks of GL, forwarding each.
PFNGLUSEPROGRAMOBJECTARBPROC real_use_program;
// The counter and the saved pointer are globals because a GL entry point is a plain function
// pointer, with no place for a fixture object.
int program_uses;
void APIENTRY counted_use_program(GLhandleARB program) {
    program_uses++;
    real_use_program(program);
}

GLint gl_current_program() {
    // The answer comes from GL and not from opal's own record, so the two can be compared.
    // Starting at -1 sets a failed query apart from 0, which means no program.
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
}

class ProgramTracking : public ShaderGl {
protected:
    void SetUp() override {
        ShaderGl::SetUp();
        if (red == nullptr)
            red = create_quietly(
                "attribute vec3 vertex;uniform mat4 ModelViewProjectionMatrix;void main(){"
                "gl_Position = ModelViewProjectionMatrix * vec4(vertex, 1.0);}",
                "void main(){gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);}", "red");
        // The real function must be saved before the wrapper goes in. Anything that the set-up
        // above switched is therefore not counted.
        real_use_program = o_gl.glUseProgramObjectARB;
        o_gl.glUseProgramObjectARB = counted_use_program;
        program_uses = 0;
    }
    void TearDown() override {
        // The table is restored before the base class cleans up, so the wrapper does not stay
        // behind for other fixtures.
        o_gl.glUseProgramObjectARB = real_use_program;
        ShaderGl::TearDown();
    }
    // Clears, then draws the line at x = 0 with whatever program GL has in use
    // and the uniforms opal sends for the current shader; the colour seen there.
    std::array<int, 3> drawn_colour() {
        // No shader is set here, unlike in draw_vertical. The colour therefore shows which program
        // GL really has in use, and black means that neither shader drew the line.
        opal_test::clear_view();
        const float ends[6] = {0, -1, 0, 0, 1, 0};
        o_array_load(line, nullptr, ends, 0, 2);
        o_array_bind(line);
        o_shader_matrices_update();
        glDrawArrays(GL_LINES, 0, 2);
        const Pixels p;
        const int x0 = column_of(0) - 1, x1 = column_of(0) + 1, y0 = row_of(-0.9f),
                  y1 = row_of(0.9f);
        if (p.count(x0, y0, x1, y1, 255, 255, 255) > 300) return {255, 255, 255};
        if (p.count(x0, y0, x1, y1, 255, 0, 0) > 300) return {255, 0, 0};
        return {0, 0, 0};
    }
    static OShader *red;
};
OShader *ProgramTracking::red;

constexpr std::array<int, 3> white = {255, 255, 255}, red_colour = {255, 0, 0};

TEST_F(ProgramTracking, SettingTheCurrentShaderAgainLeavesGlAlone) {
    OShader *flat = o_shader_color_primitive;
    o_shader_set(flat);
    o_gl.glUniform4fARB(o_shader_color_primitive_color, 1, 1, 1, 1);
    // Taken after the first set, since that one may or may not have needed GL, depending on what
    // ran before.
    const int first = program_uses;
    for (int i = 0; i < 3; i++) o_shader_set(flat);
    EXPECT_EQ(program_uses, first);
    EXPECT_EQ(gl_current_program(), static_cast<GLint>(flat->program));
    EXPECT_EQ(drawn_colour(), white);

    o_shader_set(red);
    EXPECT_EQ(program_uses, first + 1);
    EXPECT_EQ(drawn_colour(), red_colour);

    o_shader_set(nullptr);
    o_shader_set(nullptr);
    // Two sets of null add a single switch, to program 0: the repeat is skipped just as it is for
    // a shader.
    EXPECT_EQ(program_uses, first + 2);
    EXPECT_EQ(gl_current_program(), 0);
    EXPECT_EQ(o_shader_get(), nullptr);
}

// What else may have put a program in use between two sets of the same
// shader, and whether that set must reach GL.
struct Interleaving {
    const char *name;
    // Runs between the two sets and receives the pair's other shader, the one not being drawn
    // with.
    void (*between)(OShader *other);
};

const Interleaving interleavings[] = {
    {"nothing", [](OShader *) {}},
    {"o_shader_create",
     [](OShader *) {
         create_quietly("attribute vec3 vertex;void main(){gl_Position = vec4(vertex, 1.0);}",
                        "void main(){gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0);}", "made between");
     }},
    {"raw GL, then o_shader_forget",
     [](OShader *other) {
         // Calls the saved GL function directly, past the counter and past opal's record of the
         // current program. o_shader_forget then tells opal that its record no longer holds, so
         // the next set must go to GL.
         real_use_program(other->program);
         o_shader_forget();
     }},
    {"raw GL of no program, then o_shader_forget",
     [](OShader *) {
         real_use_program(0);
         o_shader_forget();
     }},
    {"another set", [](OShader *other) { o_shader_set(other); }},
};

TEST_F(ProgramTracking, TheTrackedProgramStaysTrueAcrossCreateRawGlAndSets) {
    struct Pair {
        OShader *drawn, *other;
        std::array<int, 3> colour;
    };
    // Each step is tried in both directions, five steps by two pairs. The colours differ, so a set
    // that was wrongly skipped shows up as the other shader's colour or as black.
    const Pair pairs[] = {{o_shader_color_primitive, red, white},
                          {red, o_shader_color_primitive, red_colour}};
    for (const Interleaving &between : interleavings) {
        for (const Pair &pair : pairs) {
            SCOPED_TRACE(std::string(between.name) + ", drawing with " + pair.drawn->name);
            o_shader_set(pair.drawn);
            // Only the flat shader takes its colour from a uniform; red has it written into its
            // source. The uniform belongs to the program and so survives the switches below.
            if (pair.drawn == o_shader_color_primitive)
                o_gl.glUniform4fARB(o_shader_color_primitive_color, 1, 1, 1, 1);
            ASSERT_EQ(drawn_colour(), pair.colour);
            between.between(pair.other);
            o_shader_set(pair.drawn);
            EXPECT_EQ(gl_current_program(), static_cast<GLint>(pair.drawn->program));
            EXPECT_EQ(o_shader_get(), pair.drawn);
            EXPECT_EQ(drawn_colour(), pair.colour);
            // And once more with nothing between: still right, without GL.
            const int uses = program_uses;
            // After the set above, opal's record must match GL again, whatever ran in between, so
            // this repeat costs no switch.
            o_shader_set(pair.drawn);
            EXPECT_EQ(program_uses, uses);
            EXPECT_EQ(drawn_colour(), pair.colour);
        }
    }
}

// GL refuses a program that did not link and keeps the one it had: every set
// of such a shader goes to GL (and gets GL's error), none is skipped, and the
// next good shader is put in use again.
TEST_F(ProgramTracking, AProgramThatDidNotLinkIsNeverTakenAsInUse) {
    OShader *broken = create_quietly("void main(){gl_Position = undeclared_thing;}",
                                     "void main(){gl_FragColor = vec4(1.0);}", "never linked");
    o_shader_set(red);
    while (glGetError() != GL_NO_ERROR) {}
    for (int i = 0; i < 2; i++) {
        const int uses = program_uses;
        o_shader_set(broken);
        EXPECT_EQ(program_uses, uses + 1) << i;
        // Reading the error also clears it, so the second pass sees the error from its own set.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION)) << i;
        EXPECT_EQ(gl_current_program(), static_cast<GLint>(red->program)) << i;
    }
    // GL still has red in use, while the shader last set in opal is the broken one. Setting red
    // must leave both on red, and the drawn colour confirms that its matrices arrive too.
    o_shader_set(red);
    EXPECT_EQ(gl_current_program(), static_cast<GLint>(red->program));
    EXPECT_EQ(drawn_colour(), red_colour);
}
