/*
 * Checks what start-up leaves behind: the current matrix, the built-in shaders with their
 * reflected inputs, the vertex pools and the loaded GL entry points. The fixture starts the
 * session once per process, and the tests then read the resulting globals without changing them.
 * One test works on the text printed during start-up, which gl_start keeps and returns on each
 * call.
 */
#include "gl_fixture.h"

#include <sstream>

namespace {

using opal_test::GlTest;

// Asks GL itself for the link result, since the public shader record does not carry it. The entry
// point is looked up on each call through the window library's loader.
GLint link_status(const OShader *shader) {
    auto get = reinterpret_cast<PFNGLGETOBJECTPARAMETERIVARBPROC>(
        hatch_gl_proc_address_get()("glGetObjectParameterivARB"));
    GLint status = 0;
    get(shader->program, GL_OBJECT_LINK_STATUS_ARB, &status);
    return status;
}

using InitGl = GlTest;

TEST_F(InitGl, BuiltInMatrixIsCurrentAtDepthZeroWith16By9View) {
    OMatrix *m = o_matrix_get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->depth, 0u);
    // In a 4 by 4 matrix stored flat, the indices 0, 5, 10 and 15 are the diagonal, so this
    // expects the identity.
    for (int i = 0; i < 16; i++) EXPECT_EQ(m->stack[0][i], (i % 5 == 0) ? 1.0f : 0.0f);
    // Height over width: 9 / 16 = 0.5625.
    EXPECT_FLOAT_EQ(m->aspect, 0.5625f);
    EXPECT_FLOAT_EQ(m->unproject[0], 0.0f);
    EXPECT_FLOAT_EQ(m->unproject[1], 1.0f);
    EXPECT_FLOAT_EQ(m->unproject[2], 0.0f);
    EXPECT_FLOAT_EQ(m->unproject[3], 0.5625f);
    EXPECT_FLOAT_EQ(m->projection[0], 1.0f);
    // Near distance over half the height of the near plane, where 0.05625 is 0.1 * 0.5625. The
    // result is about 1.78, against 1 for the width.
    EXPECT_FLOAT_EQ(m->projection[5], 0.1f / 0.05625f);
    EXPECT_FLOAT_EQ(m->projection[11], -1.0f);
    // Creating a shader puts its program in use but does not make it current; only o_shader_set
    // does that.
    EXPECT_EQ(o_shader_get(), nullptr);
}

TEST_F(InitGl, EveryBuiltInShaderCompilesAndLinksQuietly) {
    const std::string &printed = opal_test::gl_start();
    // Each creation announces itself; Mesa's logs of good shaders are empty.
    std::istringstream lines(printed);
    std::vector<std::string> opal_lines;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("OPAL", 0) == 0) opal_lines.push_back(line);
        // Leaving out the first letter matches both the capitalised and the lower-case spelling.
        EXPECT_EQ(line.find("rror"), std::string::npos) << line;
        EXPECT_EQ(line.find("arning"), std::string::npos) << line;
    }
    // The comparison covers order and number as well. "color primitive" is listed twice because
    // the reflecting shader carries the same name as the flat one.
    const std::vector<std::string> expected = {
        "OPAL: Shader Debug: color primitive", "OPAL: Shader Debug: vertex color primitive",
        "OPAL: Shader Debug: color primitive", "OPAL: Shader Debug: image primitive",
        "OPAL: Shader Debug: texture",         "OPAL: Shader Debug: sprite primitive"};
    EXPECT_EQ(opal_lines, expected);

    const OShader *shaders[] = {o_shader_color_primitive,
                                o_shader_vertex_color_primitive,
                                o_shader_color_reflect_primitive,
                                o_shader_image_primitive,
                                o_shader_texture,
                                o_shader_sprite_primitive};
    for (const OShader *s : shaders) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(link_status(s), 1) << s->name;
        EXPECT_NE(s->model_view_projection_matrix, -1) << s->name;
    }
}

TEST_F(InitGl, BuiltInShadersReflectTheirDeclarations) {
    const OShader *flat = o_shader_color_primitive;
    EXPECT_STREQ(flat->name, "color primitive");
    ASSERT_EQ(flat->attribute_count, 1u);
    EXPECT_STREQ(flat->attributes[0].name, "vertex");
    EXPECT_NE(o_shader_color_primitive_color, -1);
    // A location of -1 means the shader declares no such matrix, and the upload is then skipped.
    EXPECT_EQ(flat->normal_matrix, -1);

    const OShader *reflect = o_shader_color_reflect_primitive;
    EXPECT_STREQ(reflect->name, "color primitive");
    ASSERT_EQ(reflect->sampler_count, 1u);
    EXPECT_STREQ(reflect->samplers[0].name, "reflection");
    // For a sampler the lookup returns its slot, not a GL location, so the first sampler gives 0.
    EXPECT_EQ(o_shader_uniform_location(o_shader_color_reflect_primitive, "reflection"), 0);
    EXPECT_NE(reflect->normal_matrix, -1);
    EXPECT_NE(o_shader_color_reflect_primitive_pixel, -1);
    EXPECT_NE(o_shader_color_reflect_primitive_color, -1);

    EXPECT_EQ(o_shader_image_primitive_pixel, -1);  // not declared there
    const OShader *sprite = o_shader_sprite_primitive;
    ASSERT_EQ(sprite->attribute_count, 3u);
    EXPECT_STREQ(sprite->attributes[2].name, "size");
    // The value is the index bound before linking, which is the position in the vertex source: the
    // third attribute has 2.
    EXPECT_EQ(sprite->attributes[2].value, 2);
}

TEST_F(InitGl, BuiltInPools) {
    ASSERT_NE(o_pool_line, nullptr);
    EXPECT_EQ(o_pool_line->vertex_count, 1024u);
    EXPECT_EQ(o_pool_line->stride, 28u);
    EXPECT_EQ(o_pool_sprite->vertex_count, 1024u);
    EXPECT_EQ(o_pool_sprite->stride, 44u);
    ASSERT_EQ(o_pool_unit_quad->vertex_count, 6u);
    // Six vertices of x, y, z form two triangles that share the diagonal from (0, 0) to (1, 1).
    const float quad[18] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0};
    const float *data = reinterpret_cast<const float *>(o_pool_unit_quad->data);
    for (int i = 0; i < 18; i++) EXPECT_EQ(data[i], quad[i]) << i;
}

TEST_F(InitGl, ExtensionGroupsFollowTheExtensionTest) {
    EXPECT_TRUE(o_extension_test("GL_ARB_shading_language_100"));
    EXPECT_TRUE(o_extension_test("GL_ARB_shading_language"));  // substring of a real name
    EXPECT_FALSE(o_extension_test("GL_OPAL_no_such_extension"));
    EXPECT_NE(o_gl.glUniform4fARB, nullptr);
    EXPECT_NE(o_gl.glActiveTextureARB, nullptr);
    EXPECT_NE(o_gl.glVertexAttribPointerARB, nullptr);
    // Optional entry points must be present exactly when their extension is advertised, so the
    // test holds on drivers with and without it. The comparison with 0 turns the library's boolean
    // into a bool that can be compared.
    EXPECT_EQ(o_gl.glTexImage3D != nullptr, o_extension_test("GL_EXT_texture3D") != 0);
    EXPECT_EQ(o_gl.glDrawBuffersARB != nullptr, o_extension_test("GL_ARB_draw_buffers") != 0);
    EXPECT_EQ(o_gl.glGenFramebuffersEXT != nullptr,
              o_extension_test("GL_EXT_framebuffer_object") != 0);
    // A second pointer of the framebuffer group, to show that the group is loaded as a whole and
    // not just its first function.
    EXPECT_EQ(o_gl.glFramebufferRenderbufferEXT != nullptr,
              o_extension_test("GL_EXT_framebuffer_object") != 0);
}

}  // namespace
