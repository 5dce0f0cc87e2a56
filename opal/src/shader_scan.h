// Reflection of a shader pair from its source text: the attribute, uniform
// and sampler declarations, found without asking GL.
#pragma once

#include "opal.h"

namespace opal {

struct ShaderDeclarations {
    OShaderInput attributes[O_SHADER_MAX_DECLARATIONS];
    OShaderInput uniforms[O_SHADER_MAX_DECLARATIONS];
    OShaderInput samplers[O_SHADER_MAX_DECLARATIONS];
    uint attribute_count = 0;
    uint uniform_count = 0;
    uint sampler_count = 0;
    bool overflowed = false;  // more than O_SHADER_MAX_DECLARATIONS in all
};

// The GLSL word of a type index (nullptr beyond the table).
const char *shader_type_word(uint type);

// Attributes of the vertex source (types 0..19), uniforms (0..37) and then
// samplers (38..48) of the vertex and then the fragment source. Values are
// left 0; the caller fills them once the program is linked. Declarations
// beyond O_SHADER_MAX_DECLARATIONS are left out with a message naming the
// shader.
void shader_declarations_scan(const char *vertex, const char *fragment, const char *name,
                              ShaderDeclarations &out);

}  // namespace opal
