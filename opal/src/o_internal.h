// Renderer state shared between the opal sources. Not part of the public API.
#pragma once

#include "opal.h"
#include "o_report.h"

#include <cstdint>

namespace opal {

// Which attribute arrays are enabled, so binds touch GL only on change.
extern bool array_enabled[O_ARRAY_MAX_ATTRIBUTES];
extern OArrayPool *bound_pool;
extern OShader *current_shader;
// Not in o_gl (whose glGetProgramivARB is the assembly-program query): tells
// whether a program object linked.
extern PFNGLGETOBJECTPARAMETERIVARBPROC gl_get_object_parameter;

// Counters the tests and benchmarks read to see what reached GL.
struct Counters {
    uint64_t matrix_uploads;  // glUniformMatrix4fvARB calls made by o_shader_matrices_update
    uint64_t mvp_products;    // projection x top recomputations
    uint64_t line_draws;      // glDrawArrays calls of the line flush
};
extern Counters counters;

// The extension test on a given extension string.
boolean extension_find(const char *extensions, const char *name);

// Parts of o_init that live with their concern.
void matrix_init_builtin();
void shader_state_reset();
void array_state_reset();
void blend_state_reset();
void texture_state_reset();
// Binds texture to target on unit slot unless it is bound there already
// (target 0: only makes the unit active).
void texture_bind(uint slot, GLenum target, GLuint texture);
void primitives_init();
uint primitive_lines_waiting();

}  // namespace opal
