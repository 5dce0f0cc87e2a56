// Start-up: the entry-point table, the extension test and the order in which
// the renderer's parts are brought up.
#include "o_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Filled by o_init. A null entry means the lookup gave nothing or the entry's extension is not
// listed, so optional entries need a null test before use.
OGLEntryPoints o_gl;

namespace opal {

// Lies outside the table that o_init empties, but load_shader_group assigns it on each start-up,
// so no pointer from an earlier o_init survives.
PFNGLGETOBJECTPARAMETERIVARBPROC gl_get_object_parameter;

namespace {

// Must be set before the first O_LOAD. While it is null each lookup yields null, and
// require_entry_points then stops start-up at the first name in its list.
OProcLookup proc_lookup;

void *lookup(const char *name) { return proc_lookup != nullptr ? proc_lookup(name) : nullptr; }

// One token serves as both table member and looked-up string, so a member must be spelled exactly
// like its GL function. O_LOAD(glUniform1iARB) looks up "glUniform1iARB" and casts the result to
// that member's own type.
#define O_LOAD(entry) o_gl.entry = reinterpret_cast<decltype(o_gl.entry)>(lookup(#entry))

// Nulls are stored without complaint here; require_entry_points later decides which of them are
// fatal.
void load_shader_group() {
    O_LOAD(glCreateShaderObjectARB);
    O_LOAD(glDeleteObjectARB);
    O_LOAD(glCreateProgramObjectARB);
    O_LOAD(glAttachObjectARB);
    O_LOAD(glShaderSourceARB);
    O_LOAD(glCompileShaderARB);
    O_LOAD(glLinkProgramARB);
    O_LOAD(glUseProgramObjectARB);
    O_LOAD(glGetUniformLocationARB);
    O_LOAD(glUniform4fARB);
    O_LOAD(glUniform3fARB);
    O_LOAD(glUniform2fARB);
    O_LOAD(glUniform1fARB);
    O_LOAD(glUniform1iARB);
    O_LOAD(glUniformMatrix4fvARB);
    O_LOAD(glUniformMatrix3fvARB);
    O_LOAD(glUniformMatrix2fvARB);
    O_LOAD(glGetShaderivARB);
    O_LOAD(glGetProgramivARB);
    // Written out by hand because O_LOAD can only store into o_gl.
    gl_get_object_parameter =
        reinterpret_cast<PFNGLGETOBJECTPARAMETERIVARBPROC>(lookup("glGetObjectParameterivARB"));
    O_LOAD(glBindAttribLocationARB);
    O_LOAD(glGetAttribLocationARB);
    O_LOAD(glVertexAttrib4fARB);
    O_LOAD(glVertexAttribPointerARB);
    O_LOAD(glEnableVertexAttribArrayARB);
    O_LOAD(glDisableVertexAttribArrayARB);
    O_LOAD(glActiveTextureARB);
    O_LOAD(glGetInfoLogARB);
}

// These three names are in load_shader_group too; the later lookup overwrites the earlier result.
void load_attribute_array_group() {
    O_LOAD(glVertexAttribPointerARB);
    O_LOAD(glEnableVertexAttribArrayARB);
    O_LOAD(glDisableVertexAttribArrayARB);
}

// TRUE says that the extension is listed, not that each pointer was found. Without the extension
// the entries keep the null that o_init gave them.
boolean load_framebuffer_group() {
    if (!o_extension_test("GL_EXT_framebuffer_object")) return FALSE;
    O_LOAD(glBindFramebufferEXT);
    O_LOAD(glDeleteFramebuffersEXT);
    O_LOAD(glGenFramebuffersEXT);
    O_LOAD(glBindRenderbufferEXT);
    O_LOAD(glDeleteRenderbuffersEXT);
    O_LOAD(glGenRenderbuffersEXT);
    O_LOAD(glCheckFramebufferStatusEXT);
    O_LOAD(glRenderbufferStorageEXT);
    O_LOAD(glFramebufferTexture2DEXT);
    O_LOAD(glFramebufferRenderbufferEXT);
    return TRUE;
}

// The extension string is tested before each lookup because a non-null pointer proves little: some
// platforms' lookup functions return one even for functions the driver does not support.
void load_optional_groups() {
    if (o_extension_test("GL_EXT_texture3D")) O_LOAD(glTexImage3D);
    if (o_extension_test("GL_ARB_draw_buffers")) O_LOAD(glDrawBuffersARB);
    load_framebuffer_group();  // whether it is there is the application's concern
    // o_array_upload tests glGenBuffersARB alone, so clearing that one entry switches off buffer
    // objects even if the other three were found.
    if (o_extension_test("GL_ARB_vertex_buffer_object")) {
        O_LOAD(glGenBuffersARB);
        O_LOAD(glBindBufferARB);
        O_LOAD(glBufferDataARB);
        O_LOAD(glBufferSubDataARB);
        // Without any of them the pools stay in client memory.
        if (!o_gl.glGenBuffersARB || !o_gl.glBindBufferARB || !o_gl.glBufferDataARB ||
            !o_gl.glBufferSubDataARB)
            o_gl.glGenBuffersARB = nullptr;
    }
}

#undef O_LOAD

// The renderer calls these itself; a null one would crash the first draw, so
// it is named and start-up stops, as with missing GLSL.
void require_entry_points() {
    // The pointers are copied as the array is built, so both groups must be loaded before this
    // runs. An entry that is loaded but not listed, such as glUniform4fARB, may stay null without
    // stopping start-up.
    const struct {
        const void *pointer;
        const char *name;
    } required[] = {
        {reinterpret_cast<const void *>(o_gl.glCreateShaderObjectARB), "glCreateShaderObjectARB"},
        {reinterpret_cast<const void *>(o_gl.glCreateProgramObjectARB), "glCreateProgramObjectARB"},
        {reinterpret_cast<const void *>(o_gl.glAttachObjectARB), "glAttachObjectARB"},
        {reinterpret_cast<const void *>(o_gl.glShaderSourceARB), "glShaderSourceARB"},
        {reinterpret_cast<const void *>(o_gl.glCompileShaderARB), "glCompileShaderARB"},
        {reinterpret_cast<const void *>(o_gl.glLinkProgramARB), "glLinkProgramARB"},
        {reinterpret_cast<const void *>(o_gl.glUseProgramObjectARB), "glUseProgramObjectARB"},
        {reinterpret_cast<const void *>(o_gl.glGetUniformLocationARB), "glGetUniformLocationARB"},
        {reinterpret_cast<const void *>(o_gl.glUniform1iARB), "glUniform1iARB"},
        {reinterpret_cast<const void *>(o_gl.glUniformMatrix4fvARB), "glUniformMatrix4fvARB"},
        {reinterpret_cast<const void *>(o_gl.glBindAttribLocationARB), "glBindAttribLocationARB"},
        {reinterpret_cast<const void *>(o_gl.glActiveTextureARB), "glActiveTextureARB"},
        {reinterpret_cast<const void *>(o_gl.glGetInfoLogARB), "glGetInfoLogARB"},
        {reinterpret_cast<const void *>(o_gl.glVertexAttribPointerARB), "glVertexAttribPointerARB"},
        {reinterpret_cast<const void *>(o_gl.glEnableVertexAttribArrayARB),
         "glEnableVertexAttribArrayARB"},
        {reinterpret_cast<const void *>(o_gl.glDisableVertexAttribArrayARB),
         "glDisableVertexAttribArrayARB"},
    };
    // Only the first missing entry in list order is reported, since fatal does not return.
    for (const auto &entry : required) {
        if (entry.pointer == nullptr) {
            opal::fatal("OPAL Error: GL entry point %s not found.\n", entry.name);
        }
    }
}

}  // namespace

boolean extension_find(const char *extensions, const char *name) {
    // glGetString gives null when it fails, and strstr must not receive that. An empty name is
    // refused because strstr would find it in every string.
    if (extensions == nullptr || name == nullptr || name[0] == '\0') return FALSE;
    return std::strstr(extensions, name) != nullptr;
}

}  // namespace opal

using namespace opal;

extern "C" {

// Reads the string from GL on each call, so a context must be current.
boolean o_extension_test(const char *name) {
    return extension_find(reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS)), name);
}

// Call with the GL context current. The order matters: the lookup function is stored before
// anything is loaded, and the required entries are checked before the optional ones, which may be
// null.
void o_init(OProcLookup lookup_function) {
    matrix_init_builtin();
    proc_lookup = lookup_function;
    // Empties the table so that a repeated start-up cannot keep optional entries which the current
    // context lacks.
    o_gl = OGLEntryPoints{};

    // Works while the table is still empty, because the test calls glGetString directly.
    if (!o_extension_test("GL_ARB_shading_language_100")) {
        opal::fatal("OPAL Error: Shaders not supported.\n");
    }
    load_shader_group();
    shader_state_reset();

    load_attribute_array_group();
    array_state_reset();
    blend_state_reset();
    texture_state_reset();
    // Comes after both loading groups, as it would otherwise report entries that had simply not
    // been fetched yet.
    require_entry_points();

    load_optional_groups();

    // Runs last, with the table complete and the state resets done.
    primitives_init();
}

}  // extern "C"
