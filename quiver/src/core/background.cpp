// Lit background surfaces: the pools, the batch, the two shaders, the
// pointer lights and the two-pass surface draw. The panels that build
// surfaces are in background_shapes.cpp, the matrix gestures in
// background_interact.cpp.
#include "quiver.h"

#include "q_background.h"
#include "q_draw_path.h"
#include "q_draw_queue.h"
#include "q_init_check.h"

#include <cmath>
#include <cstring>

namespace {

// The second attribute is not a surface normal here. Its xy shifts the point used for lighting
// away from the drawn vertex, and its z becomes the vertex alpha. The n passed on is constant, so
// shading varies only with the distance to each light.
const char *const kSurfaceVertex =
    "attribute vec3 vertex;attribute vec3 normal;varying float transparancy;varying vec3 "
    "n;varying vec3 surface_pos;uniform mat4 ModelViewProjectionMatrix;uniform mat4 "
    "ModelViewMatrix;void main(){\tn = vec3(0, 0, 2.0);\ttransparancy = normal.z;\tsurface_pos "
    "= (ModelViewMatrix * vec4(vertex.xy + normal.xy, 0, 1)).xyz;\tgl_Position = "
    "ModelViewProjectionMatrix * vec4(vertex.xyz, 1.0);}";

// Each light adds a * 0.1 * cosine / squared distance, with a fixed height of 0.25. Straight under
// a light of intensity 1 that is 0.1 / 0.0625 = 1.6. The sum f both scales the added light and
// picks its tint: f = 0 leaves the base red of 0.35, f = 1 gives 0.35 + 0.3 = 0.65. Alpha comes
// from the vertices, not from surface_color.
const char *const kSurfaceFragment =
    "varying vec3 n;varying vec3 surface_pos;varying float transparancy;uniform vec4 "
    "surface_color;uniform vec4 light_color;uniform vec4 light_shade;uniform vec4 "
    "light_pos0;uniform vec4 light_pos1;uniform vec4 light_pos2;uniform vec4 light_pos3;uniform "
    "vec4 light_pos4;uniform vec4 light_pos5;void main(){\tvec3 temp;\tfloat f;\ttemp = "
    "vec3(light_pos0.xy - surface_pos.xy, 0.25);\tf = light_pos0.a * 0.1 * "
    "dot(normalize(temp), normalize(n)) / dot(temp, temp);\ttemp = vec3(light_pos1.xy - "
    "surface_pos.xy, 0.25);\tf += light_pos1.a * 0.1 * dot(normalize(temp), normalize(n)) / "
    "dot(temp, temp);\ttemp = vec3(light_pos2.xy - surface_pos.xy, 0.25);\tf += light_pos2.a * "
    "0.1 * dot(normalize(temp), normalize(n)) / dot(temp, temp);\ttemp = vec3(light_pos3.xy - "
    "surface_pos.xy, 0.25);\tf += light_pos3.a * 0.1 * dot(normalize(temp), normalize(n)) / "
    "dot(temp, temp);\ttemp = vec3(light_pos4.xy - surface_pos.xy, 0.25);\tf += light_pos4.a * "
    "0.1 * dot(normalize(temp), normalize(n)) / dot(temp, temp);\ttemp = vec3(light_pos5.xy - "
    "surface_pos.xy, 0.25);\tf += light_pos5.a * 0.1 * dot(normalize(temp), normalize(n)) / "
    "dot(temp, temp);\tgl_FragColor = vec4(surface_color.rgb + vec3(f) * mix(light_shade.rgb, "
    "light_color.rgb, f), transparancy);}";

// The normal attribute carries the quad's 0 to 1 texture coordinates. uv_transform holds the
// offset in its first two floats and the scale in the last two, so {0.25, 0, 0.5, 1} maps u from
// 0..1 to 0.25..0.75.
const char *const kImageVertex =
    "attribute vec3 vertex;attribute vec2 normal;varying vec3 n;varying vec2 uv;varying vec3 "
    "surface_pos;uniform vec4 uv_transform;uniform mat4 ModelViewProjectionMatrix;uniform mat4 "
    "ModelViewMatrix;void main(){\tn = vec3(0, 0, 2.0);\tuv = uv_transform.ba * normal.xy + "
    "uv_transform.rg;\tsurface_pos = (ModelViewMatrix * vec4(vertex.xy, 0, 1)).xyz;\tgl_Position "
    "= ModelViewProjectionMatrix * vec4(vertex.xyz, 1.0);}";

const char *const kImageFragment =
    "varying vec3 n;varying vec2 uv;varying vec3 surface_pos;uniform vec4 surface_color;uniform "
    "sampler2D image;uniform vec4 light_color;uniform vec4 light_shade;uniform vec4 "
    "light_pos0;uniform vec4 light_pos1;uniform vec4 light_pos2;uniform vec4 light_pos3;uniform "
    "vec4 light_pos4;uniform vec4 light_pos5;void main(){\tvec3 temp;\tvec4 color;\tfloat f, "
    "gray;\ttemp = light_pos0.xyz - surface_pos;\tf = light_pos0.a * 0.1 * dot(normalize(temp), "
    "normalize(n)) / dot(temp, temp);\ttemp = light_pos1.xyz - surface_pos;\tf += light_pos1.a * "
    "0.1 * dot(normalize(temp), normalize(n)) / dot(temp, temp);\ttemp = light_pos2.xyz - "
    "surface_pos;\tf += light_pos2.a * 0.1 * dot(normalize(temp), normalize(n)) / dot(temp, "
    "temp);\ttemp = light_pos3.xyz - surface_pos;\tf += light_pos3.a * 0.1 * "
    "dot(normalize(temp), normalize(n)) / dot(temp, temp);\ttemp = light_pos4.xyz - "
    "surface_pos;\tf += light_pos4.a * 0.1 * dot(normalize(temp), normalize(n)) / dot(temp, "
    "temp);\ttemp = light_pos5.xyz - surface_pos;\tf += light_pos5.a * 0.1 * "
    "dot(normalize(temp), normalize(n)) / dot(temp, temp);\tcolor = texture2D(image, "
    "uv.rg).rgba;\tgray = (color.r + color.g + color.b) / 3.0;\tgl_FragColor = mix(vec4(gray), "
    "color, vec4(f + gray));\tgl_FragColor = color;}";

// A multiple of three, 262 triangles, so cutting a longer list to this length never splits a
// triangle. It must stay at least as large as any batch, or a flush would lose panels.
constexpr uint kPolygonPoolVertices = 786;
constexpr uint kBatchVertices = 768;  // room; the calls fill at most 128 triangles
// Tied to the light_pos0 to light_pos5 uniforms in both shaders, to kLightNames and to
// LIT_UNIFORMS. Changing it means changing all of them.
constexpr uint kLights = 6;
constexpr uint kWheelSlices = 64;
constexpr float kPi = 3.141592653f;

constexpr float kSurfaceColor[4] = {0.35f, 0.35f, 0.35f, 0.15f};
constexpr float kLightColor[4] = {0.3f, 0.4f, 0.5f, 0.45f};
constexpr float kLightShade[4] = {0.1f, 0.1f, 0.1f, 0.35f};
constexpr float kShadowColor[4] = {0.7f, 0.75f, 0.9f, 1.0f};

// Uniforms of one of our lit shaders and what its program holds, so that a
// panel drawn after another in the same frame sends nothing new.
enum LitUniform { SURFACE_COLOR, LIGHT_COLOR, LIGHT_SHADE, LIGHT_POS0, LIT_UNIFORMS = 9 };
// The LitUniform value indexes all three arrays. Light k sits at LIGHT_POS0 + k, so the six lights
// take slots 3 to 8.
struct LitShader {
    OShader *shader = nullptr;
    int32_t location[LIT_UNIFORMS] = {};
    float sent[LIT_UNIFORMS][4] = {};
    // Needed because sent starts as zeros: without the flag, a first value of all zeros would look
    // as if it had already been uploaded.
    bool sent_valid[LIT_UNIFORMS] = {};
};

// The surface and image sets each keep their own intensities and frame mark, so updating one in a
// frame does not hold back the other.
struct LightSet {
    float intensity[kLights] = {};
    uint frame = 0;
    bool updated = false;  // frame holds the frame_number of the last update
};

struct BackgroundState {
    OArrayPool *polygon_pool = nullptr;
    OArrayPool *image_pool = nullptr;
    OArrayPool *wheel_pool = nullptr;
    LitShader surface, image;
    int32_t uv_transform = -1;
    // Panel triangles wait here between appends until quiver_background_polygon_flush draws them
    // together.
    float batch[kBatchVertices * QUIVER_BACKGROUND_VERTEX_FLOATS] = {};
    uint batch_vertices = 0;
    LightSet lights[2];
    QSurfaceDrawObserver surface_observer = nullptr;
    QImageDrawObserver image_observer = nullptr;
    QBackgroundCounters counters = {};
};

BackgroundState g;

// Writes to the program currently in use, so the caller must have set the shader that the location
// belongs to.
void uniform4(int32_t location, const float *v) {
    o_gl.glUniform4fARB(location, v[0], v[1], v[2], v[3]);
    g.counters.uniform_uploads++;
}

// The null test comes first because both shader pointers are null before start-up, and a null
// argument would otherwise match the surface shader. A null result means the shader is not one of
// ours and has no upload cache.
LitShader *lit_of(OShader *shader) {
    if (shader == nullptr) return nullptr;
    if (shader == g.surface.shader) return &g.surface;
    if (shader == g.image.shader) return &g.image;
    return nullptr;
}

// Sends one vec4 unless our program already holds exactly it.
void lit_send(OShader *shader, LitShader *lit, uint which, const char *name, const float *v) {
    // For a foreign shader nothing is known about what it holds, so the location is looked up by
    // name and the value is sent on each call.
    if (lit == nullptr) {
        uniform4(o_shader_uniform_location(shader, name), v);
        return;
    }
    // The comparison is by bytes. It holds only while these uniforms are written through here; a
    // direct write elsewhere would leave the cache believing the old value is still in the
    // program.
    if (lit->sent_valid[which] && std::memcmp(lit->sent[which], v, sizeof lit->sent[which]) == 0)
        return;
    uniform4(lit->location[which], v);
    std::memcpy(lit->sent[which], v, sizeof lit->sent[which]);
    lit->sent_valid[which] = true;
}

const char *const kLightNames[kLights] = {"light_pos0", "light_pos1", "light_pos2",
                                          "light_pos3", "light_pos4", "light_pos5"};

void lit_shader_make(LitShader *lit, const char *vertex, const char *fragment, const char *name) {
    lit->shader = o_shader_create(vertex, fragment, name);
    lit->location[SURFACE_COLOR] = o_shader_uniform_location(lit->shader, "surface_color");
    lit->location[LIGHT_COLOR] = o_shader_uniform_location(lit->shader, "light_color");
    lit->location[LIGHT_SHADE] = o_shader_uniform_location(lit->shader, "light_shade");
    for (uint k = 0; k < kLights; k++)
        lit->location[LIGHT_POS0 + k] = o_shader_uniform_location(lit->shader, kLightNames[k]);
}

// Position always takes three floats. The second attribute takes three for panels (lighting offset
// and alpha), two for the image quad (texture coordinates) and four for the wheel (colour and
// alpha).
OArrayPool *pool_make(uint vertices, uint second_size) {
    const uint types[2] = {O_TYPE_FLOAT, O_TYPE_FLOAT};
    const uint sizes[2] = {3, second_size};
    return o_array_allocate(vertices, types, sizes, 2);
}

void image_pool_fill() {
    // Two triangles form a unit square centred on the origin, so the current matrix alone decides
    // the size and place of an image.
    const float quad[6][5] = {{-0.5f, -0.5f, 0, 0, 0}, {0.5f, -0.5f, 0, 1, 0},
                              {0.5f, 0.5f, 0, 1, 1},   {-0.5f, -0.5f, 0, 0, 0},
                              {0.5f, 0.5f, 0, 1, 1},   {-0.5f, 0.5f, 0, 0, 1}};
    o_array_load(g.image_pool, nullptr, quad, 0, 6);
}

// Builds 64 separate triangles, each with two rim points and the centre. Rim points have z 1, a
// full hue and alpha 0, while the centre has z 0, black and alpha 1.
void wheel_pool_fill() {
    float slices[kWheelSlices * 3][7];
    auto rim = [](float *v, float a) {
        // Sine for x and cosine for y start the angle at the top and run it clockwise. A quarter
        // turn lands on (1, 0) with hue 0.25.
        v[0] = std::sin(a);
        v[1] = std::cos(a);
        v[2] = 1;
        ambit_hsv_to_rgb(&v[3], a / (2 * kPi), 1, 1);
        v[6] = 0;
    };
    for (uint c = 0; c < kWheelSlices; c++) {
        // The later rim point goes first, which makes the triangle counter-clockwise when seen
        // from positive z.
        rim(slices[c * 3], 2 * kPi * float(c + 1) / kWheelSlices);
        rim(slices[c * 3 + 1], 2 * kPi * float(c) / kWheelSlices);
        const float centre[7] = {0, 0, 0, 0, 0, 0, 1};
        std::memcpy(slices[c * 3 + 2], centre, sizeof centre);
    }
    o_array_load(g.wheel_pool, nullptr, slices, 0, kWheelSlices * 3);
}

bool any_button(const HPointer &p, uint buttons) {
    for (uint b = 0; b < buttons; b++)
        if (p.button[b]) return true;
    return false;
}

// Any other set number is taken as the surface set.
uint set_index(uint set) { return set == QUIVER_BACKGROUND_LIGHTS_IMAGE ? 1 : 0; }

// Draws from whatever array and shader are bound. Matrices are refreshed just before the call, so
// a change of shader or matrix must come before this, not after.
void draw_triangles(uint count) {
    o_shader_matrices_update();
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(count));
    g.counters.draws++;
}

}  // namespace

// ---- Queries for widgets, tests and benchmarks ---------------------------------

const float *q_background_batch(uint *vertex_count) {
    // The returned pointer is the live batch. After a flush the old floats remain in it, so only
    // the first vertex_count vertices mean anything.
    if (vertex_count != nullptr) *vertex_count = g.batch_vertices;
    return g.batch;
}

bool q_background_batch_append(const float *vertices, uint vertex_count) {
    // All or nothing: if the vertices do not fit, the batch stays as it was and the caller gets
    // false. The limit is the triangle count times three, not the larger array size.
    if (g.batch_vertices + vertex_count > QUIVER_BACKGROUND_BATCH_TRIANGLES * 3) return false;
    std::memcpy(g.batch + g.batch_vertices * QUIVER_BACKGROUND_VERTEX_FLOATS, vertices,
                vertex_count * QUIVER_BACKGROUND_VERTEX_FLOATS * sizeof(float));
    g.batch_vertices += vertex_count;
    return true;
}

// Gives the live array of kLights floats, so writes through it change what the next draw uses.
float *q_background_intensities(uint set) { return g.lights[set_index(set)].intensity; }

// Moves each light's intensity towards a target set by its pointer. Returns true on the first call
// of a frame for that set and false on repeats, which keeps several panels in one frame from
// advancing the fade more than once.
bool q_background_intensities_update(HInputState *input, uint set) {
    LightSet &lights = g.lights[set_index(set)];
    // Draw passes of image warps repeat the frame (draw_id above 0): once per frame only.
    if (lights.updated && lights.frame == input->frame_number) return false;
    // Marked before the pointers are checked, so a frame without pointers still counts as updated.
    lights.updated = true;
    lights.frame = input->frame_number;
    if (input->pointers == nullptr) return true;
    const float dt = float(input->delta_time);
    // The image set reacts to button 0 alone, the surface set to any of 16 buttons.
    const uint buttons = set_index(set) == 1 ? 1 : 16;
    // Reads one pointer per light without consulting pointer_count, so the pointer array must have
    // at least kLights entries.
    for (uint k = 0; k < kLights; k++) {
        const HPointer &p = input->pointers[k];
        float &i = lights.intensity[k];
        // A press wins over movement. With dt = 0.02 and i = 0, a press gives 0.1 and heads for 1,
        // movement gives 0.01 and heads for 0.5, and a resting pointer keeps 0.998 of its value
        // each frame.
        if (any_button(p, buttons))
            i = (1 - 5 * dt) * i + 5 * dt;
        else if (std::fabs(p.delta_pointer_x) > 0.001f || std::fabs(p.delta_pointer_y) > 0.001f)
            i = (1 - dt) * i + 0.5f * dt;
        else
            i = (1 - 0.1f * dt) * i;
    }
    return true;
}

OArrayPool *q_background_color_wheel_pool(void) { return g.wheel_pool; }
OShader *q_background_surface_shader(void) { return g.surface.shader; }
OShader *q_background_image_shader(void) { return g.image.shader; }

void q_background_surface_observer_set(QSurfaceDrawObserver observer) {
    g.surface_observer = observer;
}
void q_background_image_observer_set(QImageDrawObserver observer) { g.image_observer = observer; }

QBackgroundCounters &q_background_counters() { return g.counters; }

// Returns lights, batch and gestures to their starting state. Pools, shaders, observers and
// counters stay, and so do the uniform caches, since the programs still hold those values.
void q_background_state_reset(void) {
    for (LightSet &lights : g.lights) lights = LightSet();
    g.batch_vertices = 0;
    q_background_gestures_reset();
}

// True only during the event pass, when some pointer has button 0 down and its element is id. A
// null id is never held.
boolean q_background_held(HInputState *input, void *id) {
    if (id == nullptr || input->mode != HAM_EVENT || input->pointers == nullptr) return FALSE;
    for (uint i = 0; i < input->pointer_count; i++)
        if (input->pointers[i].button[0] && quiver_element_pointer_id(input, i, nullptr) == id)
            return TRUE;
    return FALSE;
}

// ---- Start-up ----------------------------------------------------------------------

extern "C" void quiver_background_init(void) {
    // The surface shader doubles as the started mark, so a second call does not allocate the pools
    // again.
    if (g.surface.shader != nullptr) return;
    g.polygon_pool = pool_make(kPolygonPoolVertices, 3);
    g.image_pool = pool_make(6, 2);
    image_pool_fill();
    g.wheel_pool = pool_make(kWheelSlices * 3, 4);
    wheel_pool_fill();
    lit_shader_make(&g.surface, kSurfaceVertex, kSurfaceFragment, "background surface");
    lit_shader_make(&g.image, kImageVertex, kImageFragment, "background image");
    g.uv_transform = o_shader_uniform_location(g.image.shader, "uv_transform");
}

// ---- Lights and drawing ------------------------------------------------------------

extern "C" void quiver_background_lights_set(HInputState *input, OShader *shader, uint set) {
    if (shader == nullptr) return;
    // Must precede the sends below, which write to the program in use.
    o_shader_set(shader);
    LitShader *lit = lit_of(shader);
    lit_send(shader, lit, SURFACE_COLOR, "surface_color", kSurfaceColor);
    lit_send(shader, lit, LIGHT_COLOR, "light_color", kLightColor);
    lit_send(shader, lit, LIGHT_SHADE, "light_shade", kLightShade);
    q_background_intensities_update(input, set);
    const float *intensity = q_background_intensities(set);
    for (uint k = 0; k < kLights; k++) {
        // The fourth float carries the intensity. The depth of -0.75 is ignored by the surface
        // shader, which uses its own fixed height. Without pointers the lights sit at the origin
        // but keep their intensities.
        float pos[4] = {0, 0, -0.75f, intensity[k]};
        if (input->pointers != nullptr) {
            pos[0] = input->pointers[k].pointer_x;
            pos[1] = input->pointers[k].pointer_y;
        }
        lit_send(shader, lit, LIGHT_POS0 + k, kLightNames[k], pos);
    }
}

extern "C" void quiver_background_surface_draw(HInputState *input, const float *vertices,
                                               uint vertex_count) {
    if (input->mode != HAM_DRAW || vertices == nullptr || vertex_count == 0) return;
    if (vertex_count > kPolygonPoolVertices) vertex_count = kPolygonPoolVertices;
    // Called after the cut to pool size and before the start-up check, so an observer sees the
    // geometry even when nothing can be drawn.
    if (g.surface_observer != nullptr) g.surface_observer(vertices, vertex_count);
    if (g.surface.shader == nullptr) {  // not started: geometry and elements only
        q_init_missing(Q_INIT_BACKGROUNDS, "quiver_background_surface_draw");
        return;
    }

    q_draw_queue_flush();  // a run's queued draws go first
    q_draw_state_begin(input);
    o_shader_set(o_shader_color_primitive);
    uniform4(o_shader_color_primitive_color, kShadowColor);
    glDisable(GL_DEPTH_TEST);
    // Loaded once and used by both passes; the array has to stay bound through the shader change
    // between them.
    o_array_load(g.polygon_pool, nullptr, vertices, 0, vertex_count);
    o_array_bind(g.polygon_pool);

    // An inverting shadow just behind the panel, then the lit panel.
    glEnable(GL_BLEND);
    // The result is s * (1 - d) + d * (1 - s). A source of 0.7 turns black into 0.7 and white into
    // 0.3, so the shadow shows on dark and light backgrounds alike.
    o_blend_func(GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR);
    // The push and pop confine the backward shift to the shadow; the lit pass then draws at the
    // panel's own depth.
    o_matrix_push(nullptr);
    o_matrix_translate(nullptr, 0, 0, -0.025f);
    draw_triangles(vertex_count);
    o_matrix_pop(nullptr);

    o_blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    quiver_background_lights_set(input, g.surface.shader, QUIVER_BACKGROUND_LIGHTS_SURFACE);
    draw_triangles(vertex_count);
    glEnable(GL_DEPTH_TEST);
}

extern "C" void quiver_background_polygon_flush(HInputState *input) {
    // Outside the draw pass the batch is left untouched. In the draw pass it is emptied even if
    // the shaders are not ready, so panels do not pile up from frame to frame.
    if (input->mode != HAM_DRAW) return;
    quiver_background_surface_draw(input, g.batch, g.batch_vertices);
    g.batch_vertices = 0;
}

// Does not test input->mode itself, so it is for callers already in the draw pass. The observer
// gets the top matrix of the stack, which is what places the unit quad.
void q_background_image_quad_draw(HInputState *input, uint texture, const float *uv_transform) {
    if (g.image_observer != nullptr) {
        const OMatrix *m = o_matrix_get();
        g.image_observer(m->stack[m->depth], uv_transform);
    }
    if (g.image.shader == nullptr) {
        q_init_missing(Q_INIT_BACKGROUNDS, "quiver_background_image_draw");
        return;
    }
    q_draw_queue_flush();  // a run's queued draws go first
    q_draw_state_begin(input);
    glDisable(GL_DEPTH_TEST);
    // Source replaces destination, so the image covers what is below it whether or not blending is
    // enabled.
    o_blend_func(GL_ONE, GL_ZERO);
    quiver_background_lights_set(input, g.image.shader, QUIVER_BACKGROUND_LIGHTS_IMAGE);
    o_shader_active_texture(g.image.shader, 0, texture);
    // Has to follow quiver_background_lights_set, which makes the image shader current. This
    // uniform bypasses the cache and is sent for each image.
    uniform4(g.uv_transform, uv_transform);
    o_array_bind(g.image_pool);
    draw_triangles(6);
    glEnable(GL_DEPTH_TEST);
}
