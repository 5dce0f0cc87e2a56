// Vertex pools: interleaved vertices in client memory, fed to the generic
// attribute arrays; sections are contiguous runs reserved once. A pool of
// vertices that never change may also live in a GL buffer object.
#include "o_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace opal {

// Mirrors GL only while arrays are switched through pointers_set; an enable made elsewhere goes
// unnoticed. o_array_forget leaves these flags alone.
bool array_enabled[O_ARRAY_MAX_ATTRIBUTES];
// Null when GL's pointers are not known to be what o_array_bind would set.
OArrayPool *bound_pool;

namespace {

// The GL_ARRAY_BUFFER binding as far as opal knows; unknown after start-up
// and o_array_forget.
constexpr GLuint unknown_buffer = ~GLuint(0);
// The unknown value differs from 0 as well, so after a reset even a bind of buffer 0 reaches GL.
GLuint bound_buffer = unknown_buffer;

// Does nothing when buffer objects are unavailable; pools then have no buffer and their pointers
// are plain client addresses.
void buffer_bind(GLuint buffer) {
    if (o_gl.glBindBufferARB == nullptr || buffer == bound_buffer) return;
    o_gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
    bound_buffer = buffer;
}

// Indexed by type code, in step with gl_types below: a change to the codes must be made in both.
// With the rounding in attribute_bytes, three unsigned bytes take (3 + 3) & ~3 = 4 bytes and three
// shorts take 8.
const uint component_bytes[O_TYPE_COUNT] = {1, 1, 2, 2, 4, 4, 4, 8};
const GLenum gl_types[O_TYPE_COUNT] = {GL_BYTE, GL_UNSIGNED_BYTE, GL_SHORT, GL_UNSIGNED_SHORT,
                                       GL_INT,  GL_UNSIGNED_INT,  GL_FLOAT, GL_DOUBLE};

// Every attribute starts on a 4-byte boundary.
uint attribute_bytes(uint type, uint size) { return (component_bytes[type] * size + 3) & ~3u; }

}  // namespace

// Makes no GL calls; it assumes a context whose attribute arrays are all disabled, as they are in
// a new one.
void array_state_reset() {
    bound_pool = nullptr;
    bound_buffer = unknown_buffer;
    std::fill_n(array_enabled, O_ARRAY_MAX_ATTRIBUTES, false);
}

}  // namespace opal

using namespace opal;

extern "C" {

// types and sizes must hold at least as many entries as are kept.
OArrayPool *o_array_allocate(uint vertex_count, const uint *types, const uint *sizes,
                             uint attribute_count) {
    if (attribute_count > O_ARRAY_MAX_ATTRIBUTES) {
        opal::report("OPAL Error: o_array_allocate %u attributes, only the first %u are kept.\n",
                     attribute_count, static_cast<uint>(O_ARRAY_MAX_ATTRIBUTES));
        attribute_count = O_ARRAY_MAX_ATTRIBUTES;
    }
    // The zeroing matters: stride and used are added to from 0, null section pointers mean an
    // empty list, and buffer 0 means client memory only.
    auto *pool = static_cast<OArrayPool *>(std::calloc(1, sizeof(OArrayPool)));
    pool->vertex_count = vertex_count;
    pool->attribute_count = attribute_count;
    for (uint i = 0; i < attribute_count; i++) {
        pool->types[i] = types[i];
        pool->sizes[i] = sizes[i];
        if (types[i] >= O_TYPE_COUNT) {
            // An unknown code would index past the type tables; float keeps the layout usable.
            opal::report("OPAL Error: o_array_allocate attribute %u has unknown type %u.\n", i,
                         types[i]);
            pool->types[i] = O_TYPE_FLOAT;
        }
        // Uses the corrected type, so the stride matches the offsets pointers_set works out. Three
        // floats and four unsigned bytes give 12 + 4 = 16.
        pool->stride += attribute_bytes(pool->types[i], pool->sizes[i]);
    }
    // At least one byte is requested because malloc(0) may return null. The vertices hold no
    // defined values until o_array_load writes them.
    pool->data = static_cast<uint8_t *>(
        std::malloc(std::max<size_t>(1, static_cast<size_t>(vertex_count) * pool->stride)));
    return pool;
}

OArraySection *o_array_section_allocate(OArrayPool *pool, uint count) {
    // Summed in 64 bits: with 10 used, a count of 0xFFFFFFFF would wrap to 9 in 32 bits and pass.
    if (static_cast<uint64_t>(pool->used) + count > pool->vertex_count) {
        opal::fatal("there is no space no matter %u %u %u\n", pool->used, count,
                    pool->vertex_count);
    }
    auto *section = static_cast<OArraySection *>(std::calloc(1, sizeof(OArraySection)));
    // Each section begins where the last one ends, so counts of 100 and 50 start at 0 and 100, and
    // a third would start at 150.
    section->start =
        pool->last_section != nullptr ? pool->last_section->start + pool->last_section->count : 0;
    section->count = count;
    section->previous = pool->last_section;
    if (pool->last_section != nullptr)
        pool->last_section->next = section;
    else
        pool->first_section = section;
    pool->last_section = section;
    pool->used += count;
    return section;
}

// first counts from the section's start, or from the pool's start when section is null. data
// begins with the vertex meant for first and must follow the pool's stride, padding included.
void o_array_load(OArrayPool *pool, OArraySection *section, const void *data, uint first,
                  uint count) {
    const uint base = section != nullptr ? section->start : 0;
    const uint room = section != nullptr ? section->count : pool->vertex_count;
    // Must precede the subtraction, which would wrap for a larger first. In a section of 50, first
    // 40 and count 20 load only 10 vertices.
    if (first >= room) return;
    count = std::min(count, room - first);
    const size_t at = static_cast<size_t>(base + first) * pool->stride;
    const size_t bytes = static_cast<size_t>(count) * pool->stride;
    std::memcpy(pool->data + at, data, bytes);
    // The client copy is written first and the buffer is updated from it, keeping both alike.
    // Binding here does not disturb attribute pointers already set, since GL records the buffer
    // with each pointer.
    if (pool->buffer != 0) {
        buffer_bind(pool->buffer);
        o_gl.glBufferSubDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLintptrARB>(at),
                                static_cast<GLsizeiptrARB>(bytes), pool->data + at);
    }
}

// FALSE leaves the pool usable from client memory. A repeated call returns at once, as later loads
// update the buffer themselves.
boolean o_array_upload(OArrayPool *pool) {
    if (pool->buffer != 0) return TRUE;
    if (o_gl.glGenBuffersARB == nullptr) return FALSE;
    GLuint buffer = 0;
    o_gl.glGenBuffersARB(1, &buffer);
    if (buffer == 0) return FALSE;
    buffer_bind(buffer);
    // Sends the whole pool, including sections not loaded yet. The client copy is kept for
    // o_array_bind_client.
    o_gl.glBufferDataARB(
        GL_ARRAY_BUFFER_ARB,
        static_cast<GLsizeiptrARB>(static_cast<size_t>(pool->vertex_count) * pool->stride),
        pool->data, GL_STATIC_DRAW_ARB);
    pool->buffer = buffer;
    return TRUE;
}

namespace {

void pointers_set(OArrayPool *pool, bool client) {
    // From a buffer the pointers are offsets into it.
    const bool from_buffer = !client && pool->buffer != 0;
    // Must come before the pointer calls: GL reads each pointer as an offset or an address
    // according to the buffer bound at that moment.
    buffer_bind(from_buffer ? pool->buffer : 0);
    const uint8_t *base = from_buffer ? nullptr : pool->data;
    size_t offset = 0;
    for (uint i = 0; i < pool->attribute_count; i++) {
        // Attribute i feeds generic index i. GL_FALSE passes integers unscaled, so an unsigned
        // byte of 255 arrives as 255.0, not 1.0.
        o_gl.glVertexAttribPointerARB(i, static_cast<GLint>(pool->sizes[i]),
                                      gl_types[pool->types[i]], GL_FALSE,
                                      static_cast<GLsizei>(pool->stride), base + offset);
        offset += attribute_bytes(pool->types[i], pool->sizes[i]);
        if (!array_enabled[i]) {
            o_gl.glEnableVertexAttribArrayARB(i);
            array_enabled[i] = true;
        }
    }
    // Arrays left enabled by a pool with more attributes would still be read through their old
    // pointers. Going from three attributes to two disables index 2.
    for (uint i = pool->attribute_count; i < O_ARRAY_MAX_ATTRIBUTES; i++) {
        if (array_enabled[i]) {
            o_gl.glDisableVertexAttribArrayARB(i);
            array_enabled[i] = false;
        }
    }
    // A client bind of a pool with a buffer is not what o_array_bind would give.
    bound_pool = from_buffer || pool->buffer == 0 ? pool : nullptr;
}

}  // namespace

// Sets the pointers even when the pool is bound already; a caller wanting to skip that can compare
// with o_array_bound_get.
void o_array_bind(OArrayPool *pool) { pointers_set(pool, false); }

void o_array_bind_client(OArrayPool *pool) { pointers_set(pool, true); }

OArrayPool *o_array_bound_get(void) { return bound_pool; }

// For use after other code has changed the bindings: the next buffer bind then reaches GL whatever
// was bound before.
void o_array_forget(void) {
    bound_pool = nullptr;
    bound_buffer = unknown_buffer;
}

}  // extern "C"
