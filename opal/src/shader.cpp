// Shaders: compile and link a pair, reflect its declarations, bind sampler
// slots and upload the built-in matrices of the current OMatrix.
#include "o_internal.h"
#include "shader_scan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace opal {

OShader *current_shader;
Counters counters;

namespace {

// The program GL has in use, as far as opal knows: o_shader_create leaves
// its new program in use without making it the current shader, so uploads
// are only remembered for the program that really received them, and
// o_shader_set skips glUseProgramObjectARB when GL already holds the program
// (about 40 us per call on software GL even then). unknown_program after
// start-up, after o_shader_forget and after a program that GL refused.
constexpr GLhandleARB unknown_program = ~GLhandleARB(0);
GLhandleARB gl_program = unknown_program;

enum BuiltinMatrix { NORMAL, MODEL_VIEW, PROJECTION, MODEL_VIEW_PROJECTION, BUILTIN_COUNT };

const char *const builtin_names[BUILTIN_COUNT] = {"NormalMatrix", "ModelViewMatrix",
                                                  "ProjectionMatrix", "ModelViewProjectionMatrix"};

// The public record plus what this program was last sent, so a draw that
// would upload the very same matrix to the same program skips the call.
struct ShaderRecord {
    OShader shader;
    float sent[BUILTIN_COUNT][16];
    bool sent_valid[BUILTIN_COUNT];
    // GL refuses to use a program that did not link and keeps the one it
    // had, so such a program never becomes the tracked one.
    bool linked;
};
static_assert(offsetof(ShaderRecord, shader) == 0);

ShaderRecord *record_of(OShader *shader) { return reinterpret_cast<ShaderRecord *>(shader); }

int32_t &builtin_location(OShader *shader, int which) {
    switch (which) {
        case NORMAL:
            return shader->normal_matrix;
        case MODEL_VIEW:
            return shader->model_view_matrix;
        case PROJECTION:
            return shader->projection_matrix;
        default:
            return shader->model_view_projection_matrix;
    }
}

GLenum sampler_target(uint type) {
    switch (type) {
        case O_SHADER_SAMPLER1D:
            return GL_TEXTURE_1D;
        case O_SHADER_SAMPLER2D:
            return GL_TEXTURE_2D;
        case O_SHADER_SAMPLER3D:
            return GL_TEXTURE_3D;
        case O_SHADER_SAMPLERCUBE:
            return GL_TEXTURE_CUBE_MAP;
        case O_SHADER_SAMPLER2DRECT:
            return GL_TEXTURE_RECTANGLE_ARB;
        case O_SHADER_SAMPLERCUBEARRAY:
            return GL_TEXTURE_CUBE_MAP_ARRAY;
        case O_SHADER_SAMPLERBUFFER:
            return GL_TEXTURE_BUFFER;
        case O_SHADER_SAMPLER2DMS:
            return GL_TEXTURE_2D_MULTISAMPLE;
        case O_SHADER_SAMPLER2DMSARRAY:
            return GL_TEXTURE_2D_MULTISAMPLE_ARRAY;
        default:
            return 0;  // the array samplers have no target here
    }
}

void print_log(GLhandleARB object) {
    char log[1024];
    GLsizei length = 0;
    log[0] = '\0';
    o_gl.glGetInfoLogARB(object, sizeof log, &length, log);
    length = std::clamp<GLsizei>(length, 0, sizeof log - 1);
    log[length] = '\0';
    opal::report("%s", log);
}

OShaderInput *copy_inputs(const OShaderInput *from, uint count) {
    auto *to = static_cast<OShaderInput *>(std::calloc(std::max(count, 1u), sizeof(OShaderInput)));
    std::copy(from, from + count, to);
    return to;
}

void bind_slot(const OShaderInput &sampler, uint slot) {
    texture_bind(slot, sampler_target(sampler.type), static_cast<GLuint>(sampler.value));
}

// Sends one built-in matrix unless this program already holds exactly it.
void upload(ShaderRecord *record, int which, const float *m) {
    const int32_t location = builtin_location(&record->shader, which);
    if (location == -1) return;
    if (gl_program != record->shader.program) {
        // GL may still hold this very program (a pair that failed to link is
        // never put in use), so what it was sent is no longer known.
        o_gl.glUniformMatrix4fvARB(location, 1, GL_FALSE, m);
        record->sent_valid[which] = false;
        counters.matrix_uploads++;
        return;
    }
    if (record->sent_valid[which] && std::memcmp(record->sent[which], m, 16 * sizeof(float)) == 0)
        return;
    o_gl.glUniformMatrix4fvARB(location, 1, GL_FALSE, m);
    std::memcpy(record->sent[which], m, 16 * sizeof(float));
    record->sent_valid[which] = true;
    counters.matrix_uploads++;
}

bool program_linked(GLhandleARB program) {
    GLint linked = GL_FALSE;
    if (gl_get_object_parameter == nullptr) return false;  // never skipped then
    gl_get_object_parameter(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    return linked == GL_TRUE;
}

// Puts the program in use unless GL provably holds it already.
void program_use(GLhandleARB program, bool linked) {
    if (program == gl_program) return;
    o_gl.glUseProgramObjectARB(program);
    gl_program = linked ? program : unknown_program;
}

}  // namespace

void shader_state_reset() {
    current_shader = nullptr;
    gl_program = unknown_program;
}

}  // namespace opal

using namespace opal;

extern "C" {

OShader *o_shader_create(const char *vertex, const char *fragment, const char *name) {
    if (name == nullptr) name = "";
    const GLhandleARB program = o_gl.glCreateProgramObjectARB();
    const GLhandleARB vertex_object = o_gl.glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
    const GLhandleARB fragment_object = o_gl.glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
    o_gl.glAttachObjectARB(program, vertex_object);
    o_gl.glAttachObjectARB(program, fragment_object);

    o_gl.glShaderSourceARB(vertex_object, 1, &vertex, nullptr);
    o_gl.glCompileShaderARB(vertex_object);
    opal::report("OPAL: Shader Debug: %s\n", name);
    print_log(vertex_object);
    o_gl.glShaderSourceARB(fragment_object, 1, &fragment, nullptr);
    o_gl.glCompileShaderARB(fragment_object);
    print_log(fragment_object);

    auto scan = std::make_unique<ShaderDeclarations>();
    shader_declarations_scan(vertex, fragment, name, *scan);

    auto *record = static_cast<ShaderRecord *>(std::calloc(1, sizeof(ShaderRecord)));
    OShader *shader = &record->shader;
    std::snprintf(shader->name, sizeof shader->name, "%s", name);
    shader->attribute_count = scan->attribute_count;
    shader->attributes = copy_inputs(scan->attributes, scan->attribute_count);
    for (uint i = 0; i < shader->attribute_count; i++) {
        shader->attributes[i].value = static_cast<int32_t>(i);
        o_gl.glBindAttribLocationARB(program, i, shader->attributes[i].name);
    }

    o_gl.glLinkProgramARB(program);
    print_log(program);
    record->linked = program_linked(program);
    // Always called: the program may reuse the handle of a deleted one.
    o_gl.glUseProgramObjectARB(program);
    gl_program = record->linked ? program : unknown_program;

    shader->uniform_count = scan->uniform_count;
    shader->uniforms = copy_inputs(scan->uniforms, scan->uniform_count);
    for (uint i = 0; i < shader->uniform_count; i++)
        shader->uniforms[i].value = o_gl.glGetUniformLocationARB(program, shader->uniforms[i].name);

    shader->sampler_count = scan->sampler_count;
    shader->samplers = copy_inputs(scan->samplers, scan->sampler_count);
    for (uint j = 0; j < shader->sampler_count; j++) {
        shader->samplers[j].value = static_cast<int32_t>(j);
        o_gl.glUniform1iARB(o_gl.glGetUniformLocationARB(program, shader->samplers[j].name),
                            static_cast<GLint>(j));
    }

    shader->program = program;
    print_log(program);

    for (int which = 0; which < BUILTIN_COUNT; which++) {
        int32_t &location = builtin_location(shader, which);
        location = -1;
        for (uint i = 0; i < shader->uniform_count; i++)
            if (shader->uniforms[i].type == O_SHADER_MAT4 &&
                std::strcmp(shader->uniforms[i].name, builtin_names[which]) == 0)
                location = shader->uniforms[i].value;
    }
    return shader;
}

boolean o_shader_set(OShader *shader) {
    if (shader == nullptr) {
        program_use(0, true);
        current_shader = nullptr;
        return TRUE;
    }
    const uint slots = std::min<uint>(shader->sampler_count, 64);
    for (uint j = 0; j < slots; j++) bind_slot(shader->samplers[j], j);
    program_use(shader->program, record_of(shader)->linked);
    current_shader = shader;
    return TRUE;
}

// A program put in use elsewhere may come with another context or other
// bindings, so the remembered blend and textures go too.
void o_shader_forget(void) {
    gl_program = unknown_program;
    blend_state_reset();
    texture_state_reset();
}

OShader *o_shader_get(void) { return current_shader; }

int32_t o_shader_uniform_location(OShader *shader, const char *name) {
    if (shader == nullptr || name == nullptr) return -1;
    for (uint j = 0; j < shader->sampler_count; j++)
        if (std::strcmp(shader->samplers[j].name, name) == 0) return static_cast<int32_t>(j);
    return o_gl.glGetUniformLocationARB(shader->program, name);
}

void o_shader_active_texture(OShader *shader, uint slot, uint texture) {
    if (shader == nullptr) {
        opal::report("OPAL Error: o_shader_active_texture shader is NULL.\n");
        return;
    }
    if (slot >= shader->sampler_count) {
        opal::report(
            "OPAL Error: o_shader_active_texture trying to set slot %u but %s only has %u slots.\n",
            slot, shader->name, shader->sampler_count);
        return;
    }
    shader->samplers[slot].value = static_cast<int32_t>(texture);
    if (shader == current_shader) bind_slot(shader->samplers[slot], slot);
}

void o_shader_matrices_update(void) {
    if (current_shader == nullptr) return;
    ShaderRecord *record = record_of(current_shader);
    OMatrix *matrix = o_matrix_get();
    const float *top = matrix->stack[matrix->depth];
    if (current_shader->normal_matrix != -1) {
        float normal[16] = {};
        for (int column = 0; column < 3; column++) {
            const float *c = top + column * 4;
            const float length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
            for (int row = 0; row < 3; row++) normal[column * 4 + row] = c[row] / length;
        }
        normal[15] = 1.0f;
        upload(record, NORMAL, normal);
    }
    upload(record, MODEL_VIEW, top);
    upload(record, PROJECTION, matrix->projection);
    if (current_shader->model_view_projection_matrix != -1) {
        upload(record, MODEL_VIEW_PROJECTION, o_matrix_mvp(matrix));
    }
}

}  // extern "C"
