// Built-in pools and shaders, and the queued 3D line primitive.
#include "o_internal.h"

#include <algorithm>

// Null until primitives_init has run pools_create; queueing and flushing lines both use
// o_pool_line, so initialisation has to come first.
OArrayPool *o_pool_line;
OArrayPool *o_pool_unit_quad;
OArrayPool *o_pool_sprite;

OShader *o_shader_color_primitive;
int32_t o_shader_color_primitive_color;
OShader *o_shader_vertex_color_primitive;
OShader *o_shader_color_reflect_primitive;
int32_t o_shader_color_reflect_primitive_color;
int32_t o_shader_color_reflect_primitive_pos;
int32_t o_shader_color_reflect_primitive_size;
int32_t o_shader_color_reflect_primitive_pixel;
OShader *o_shader_image_primitive;
int32_t o_shader_image_primitive_uv;
int32_t o_shader_image_primitive_color;
int32_t o_shader_image_primitive_pos;
int32_t o_shader_image_primitive_size;
int32_t o_shader_image_primitive_pixel;
OShader *o_shader_texture;
OShader *o_shader_sprite_primitive;

namespace opal {
namespace {

constexpr uint line_pool_vertices = 1024;
uint line_vertex_count;  // waiting in the line pool, always even
// Called by a flush that has lines to draw; null means no hook.
void (*draw_before)(void) = nullptr;

// One vertex exactly as the line pool stores it: attribute 0 is the position and attribute 1 the
// colour, the indices at which vertex_color_vertex needs them.
struct LineVertex {
    float position[3];
    float color[4];
};
// o_array_load takes these structs as raw pool vertices, so padding or an extra field would shift
// the data: 3 + 4 floats of 4 bytes are 28, the stride of the line pool.
static_assert(sizeof(LineVertex) == 28);

const char *const flat_vertex =
    "attribute vec3 vertex;uniform mat4 ModelViewProjectionMatrix;void main(){\tgl_Position = "
    "ModelViewProjectionMatrix * vec4(vertex, 1.0);}";
const char *const flat_fragment = "uniform vec4 color;void main(){\tgl_FragColor = color;}";

const char *const vertex_color_vertex =
    "attribute vec3 vertex;attribute vec4 color;varying vec4 col;uniform mat4 "
    "ModelViewProjectionMatrix;void main(){\tcol = color;\tgl_Position = "
    "ModelViewProjectionMatrix * vec4(vertex, 1.0);}";
const char *const vertex_color_fragment = "varying vec4 col;void main(){\tgl_FragColor = col;}";

// GLSL has no mat4 x vec3 product, so the normal is taken as the xyz of the
// product with a direction (w = 0): the same vector, and it compiles.
const char *const reflect_vertex =
    "attribute vec4 vertex;attribute vec4 alpha;uniform vec4 color;uniform vec3 pos;uniform vec2 "
    "size;uniform vec2 pixel;uniform mat4 NormalMatrix;uniform mat4 ModelViewProjectionMatrix;"
    "varying vec4 col;varying vec3 normal;varying vec4 v;void main(){\tvec3 expand;\tvec3 vec;"
    "\tcol = color * alpha;\tnormal = normalize((NormalMatrix * vec4(0.0, 0.0, -1.0, "
    "0.0)).xyz);\tvec = pos "
    "+ vec3(vertex.xy * size, 0.0);\texpand = vec3((ModelViewProjectionMatrix * vec4(vec, "
    "1.0)).zz * vertex.ba * pixel, 0);\tgl_Position = v = ModelViewProjectionMatrix * vec4(vec + "
    "expand, 1.0) + vec4(expand, 0);}";
// The reflected direction has components in -1..1; halving and adding 0.5 brings them into 0..1,
// so 0 samples the middle of the texture. The added light is scaled by 1 + normal.z, and its
// fourth component is 0, which leaves the alpha of col alone.
const char *const reflect_fragment =
    "uniform sampler2D reflection;varying vec4 col;varying vec3 normal;varying vec4 v;void "
    "main(){\tvec4 sample;\tvec3 ref;\tref = normalize(reflect(normalize(v.xyz), normal.xyz)) * "
    "vec3(0.5) + vec3(0.5);\tgl_FragColor = col + vec4(texture2D(reflection, ref.xy).xyz * "
    "(vec3(1.0) + (normal.zzz)), 0.0);}";

// uv holds an origin in its first two components and an extent in its last two: with (0.25, 0,
// 0.5, 1) the corner (1, 1) samples (0.75, 1).
const char *const image_vertex =
    "attribute vec4 vertex;uniform vec4 uv;uniform vec4 color;uniform vec3 pos;uniform vec2 "
    "size;uniform mat4 NormalMatrix;uniform mat4 ModelViewProjectionMatrix;varying vec4 col;"
    "varying vec2 mapping;void main(){\tmapping = uv.rg + vertex.xy * uv.ba;\tcol = color;"
    "\tgl_Position = ModelViewProjectionMatrix * vec4(vertex.xyz, 1.0);}";
const char *const image_fragment =
    "uniform sampler2D image;varying vec4 col;varying vec2 mapping;void main(){\tvec4 sample;"
    "\tsample = texture2D(image, mapping);\tgl_FragColor = col * sample;\tgl_FragColor = "
    "sample;}";

const char *const texture_vertex =
    "attribute vec4 vertex;attribute vec2 uv;uniform mat4 ModelViewProjectionMatrix;varying vec2 "
    "mapping;void main(){\tmapping = uv;\tgl_Position = ModelViewProjectionMatrix * "
    "vec4(vertex.xyz, 1.0);}";
const char *const texture_fragment =
    "uniform sampler2D image;varying vec2 mapping;void main(){\tgl_FragColor = "
    "texture2D(image, mapping).rgrg;}";

// A vector on the left multiplies by the transpose of NormalMatrix, which for a rotation is its
// inverse. The corner offset size.xy is thus turned back before ModelViewProjectionMatrix turns it
// again, and the sprite keeps facing the viewer. size.zw carries the texture coordinates.
const char *const sprite_vertex =
    "attribute vec3 vertex;attribute vec4 color;attribute vec4 size;uniform mat4 NormalMatrix;"
    "uniform mat4 ModelViewProjectionMatrix;varying vec2 uv;varying vec4 col;void main(){\tuv = "
    "size.zw;\tcol = color;\tgl_Position = ModelViewProjectionMatrix * (vec4(vertex.xyz, 1.0) + "
    "vec4(size.xy, 0.0, 0.0) * NormalMatrix);}";
// Cuts the square to a disc: the corner (0, 0) lies about 0.71 from the centre and is discarded,
// while (0, 0.5) lies exactly 0.5 away and stays. The texture supplies alpha only.
const char *const sprite_fragment =
    "uniform sampler2D image;varying vec2 uv;varying vec4 col;void main(){\tvec2 vec;\tvec = "
    "uv.xy - vec2(0.5);\tif(length(vec) > 0.5)\t\tdiscard;\tgl_FragColor = vec4(1, 1, 1, "
    "texture2D(image, uv.xy).a) * col;}";

void pools_create() {
    const uint float_types[] = {O_TYPE_FLOAT, O_TYPE_FLOAT, O_TYPE_FLOAT};
    const uint line_sizes[] = {3, 4};
    const uint quad_sizes[] = {3};
    const uint sprite_sizes[] = {3, 4, 4};
    o_pool_line = o_array_allocate(line_pool_vertices, float_types, line_sizes, 2);
    o_pool_unit_quad = o_array_allocate(6, float_types, quad_sizes, 1);
    // Two triangles over the unit square, split along the diagonal from (0, 0) to (1, 1) and both
    // counter-clockwise, so they face the same way.
    const float unit_quad[6][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0},
                                   {0, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    o_array_load(o_pool_unit_quad, nullptr, unit_quad, 0, 6);
    o_pool_sprite = o_array_allocate(1024, float_types, sprite_sizes, 3);
    // A count left from an earlier pool would stand for vertices that the new one has not
    // received.
    line_vertex_count = 0;
}

void shaders_create() {
    o_shader_color_primitive = o_shader_create(flat_vertex, flat_fragment, "color primitive");
    o_shader_color_primitive_color = o_shader_uniform_location(o_shader_color_primitive, "color");

    o_shader_vertex_color_primitive =
        o_shader_create(vertex_color_vertex, vertex_color_fragment, "vertex color primitive");

    OShader *s = o_shader_create(reflect_vertex, reflect_fragment, "color primitive");
    o_shader_color_reflect_primitive = s;
    o_shader_color_reflect_primitive_color = o_shader_uniform_location(s, "color");
    o_shader_color_reflect_primitive_pos = o_shader_uniform_location(s, "pos");
    o_shader_color_reflect_primitive_size = o_shader_uniform_location(s, "size");
    o_shader_color_reflect_primitive_pixel = o_shader_uniform_location(s, "pixel");

    s = o_shader_create(image_vertex, image_fragment, "image primitive");
    o_shader_image_primitive = s;
    o_shader_image_primitive_uv = o_shader_uniform_location(s, "uv");
    o_shader_image_primitive_color = o_shader_uniform_location(s, "color");
    o_shader_image_primitive_pos = o_shader_uniform_location(s, "pos");
    o_shader_image_primitive_size = o_shader_uniform_location(s, "size");
    o_shader_image_primitive_pixel = o_shader_uniform_location(s, "pixel");

    o_shader_texture = o_shader_create(texture_vertex, texture_fragment, "texture");
    o_shader_sprite_primitive = o_shader_create(sprite_vertex, sprite_fragment, "sprite primitive");
}

}  // namespace

void primitives_init() {
    pools_create();
    shaders_create();
}

uint primitive_lines_waiting() { return line_vertex_count / 2; }

}  // namespace opal

using namespace opal;

extern "C" {

// Queues one line by copying its two ends behind those waiting. Drawing happens at a flush, with
// the matrix current at that time, so lines meant for the present view have to be flushed before
// it changes.
void o_primitive_line_fade_3d(float x1, float y1, float z1, float x2, float y2, float z2,
                              float red1, float green1, float blue1, float alpha1, float red2,
                              float green2, float blue2, float alpha2) {
    const LineVertex ends[2] = {{{x1, y1, z1}, {red1, green1, blue1, alpha1}},
                                {{x2, y2, z2}, {red2, green2, blue2, alpha2}}};
    // The count is even and below 1024 on entry, so it is at most 1022 and both ends fit.
    o_array_load(o_pool_line, nullptr, ends, line_vertex_count, 2);
    line_vertex_count += 2;
    // Flushing as soon as the pool is full, on the 512th line, leaves room for the next call.
    if (line_vertex_count >= line_pool_vertices) o_primitive_line_flush();
}

void o_primitive_line_3d(float x1, float y1, float z1, float x2, float y2, float z2, float red,
                         float green, float blue, float alpha) {
    o_primitive_line_fade_3d(x1, y1, z1, x2, y2, z2, red, green, blue, alpha, red, green, blue,
                             alpha);
}

void o_draw_before_set(void (*before)(void)) { draw_before = before; }

void o_primitive_line_flush(void) {
    // An empty queue would only cost a shader and pool switch.
    if (line_vertex_count == 0) return;
    // Runs before the shader and pool are chosen, so a hook may switch either without affecting
    // the line draw. The count is still unchanged here, so a hook must not flush in turn.
    if (draw_before != nullptr) draw_before();
    o_shader_set(o_shader_vertex_color_primitive);
    o_array_bind(o_pool_line);
    // Uploads go to the current shader, so this has to follow o_shader_set.
    o_shader_matrices_update();
    glDrawArrays(GL_LINES, 0,
                 static_cast<GLsizei>(std::min(line_vertex_count, line_pool_vertices)));
    counters.line_draws++;
    // glDrawArrays has taken the vertices by now, so the pool can be refilled from its start.
    line_vertex_count = 0;
}

}  // extern "C"
