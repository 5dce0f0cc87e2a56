// GL state sent only on change: the blend function and the textures bound
// to the sampler slots. What opal remembers is forgotten at start-up and by
// o_state_forget, after which the next draw sends everything again.
#include "o_internal.h"

namespace opal {

namespace {

constexpr GLenum unknown = ~GLenum(0);
constexpr uint kUnits = 64;

GLenum blend_source = unknown, blend_destination = unknown;

// Per texture unit the target and texture last bound there; the unit active.
struct UnitBinding {
    GLenum target;
    GLuint texture;
};
UnitBinding units[kUnits];
GLenum active_unit = unknown;

}  // namespace

void blend_state_reset() { blend_source = blend_destination = unknown; }

void texture_state_reset() {
    for (UnitBinding &unit : units) unit = {unknown, 0};
    active_unit = unknown;
}

void texture_bind(uint slot, GLenum target, GLuint texture) {
    if (slot < kUnits && target != 0 && units[slot].target == target &&
        units[slot].texture == texture)
        return;
    if (active_unit != GL_TEXTURE0_ARB + slot) {
        o_gl.glActiveTextureARB(GL_TEXTURE0_ARB + slot);
        active_unit = GL_TEXTURE0_ARB + slot;
    }
    if (target == 0) return;
    glBindTexture(target, texture);
    if (slot < kUnits) units[slot] = {target, texture};
}

}  // namespace opal

using namespace opal;

extern "C" {

void o_blend_func(GLenum source, GLenum destination) {
    if (source == blend_source && destination == blend_destination) return;
    glBlendFunc(source, destination);
    blend_source = source;
    blend_destination = destination;
}

void o_state_forget(void) {
    o_shader_forget();
    o_array_forget();
}

}  // extern "C"
