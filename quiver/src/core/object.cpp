// The 3D icons: all 82 meshes in one pool, one section each, drawn with the
// "3Dobjects" shader, lit by the pointer lights and flattened when no
// pointer is near.
#include "quiver.h"

#include "detail_sizes.h"
#include "icon_meshes.h"
#include "q_detail.h"
#include "q_draw_path.h"
#include "q_draw_queue.h"
#include "q_object.h"
#include "q_init_check.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The vertex's fourth normal component picks its colour: 0 gives fade_a, 1 gives fade_b, and
// values between blend the two. The eye-space normal is passed on twice, as n3 for the light sums
// and as n, squeezed from -1..1 into 0..1, for the texture lookup. surface_pos keeps the eye-space
// x and y but a fixed z, so the depth of a vertex has no part in its distance to a light.
const char *const kVertexSource =
    "attribute vec4 vertex;\nattribute vec4 normal;\nvarying vec3 n;\nvarying vec3 n2;\nvaryi"
    "ng vec3 n3;\nvarying vec3 c;\nvarying vec3 surface_pos;uniform vec3 fade_a;\nuniform vec"
    "3 fade_b;\nuniform mat4 ModelViewMatrix;\nuniform mat4 ModelViewProjectionMatrix;\nunifo"
    "rm mat4 NormalMatrix;\nvoid main()\n{\n\tc = mix(fade_a, fade_b, normal.aaa);\n\tn3 = no"
    "rmalize((NormalMatrix * vec4(normalize(normal.xyz), 0.0)).xyz);\tn = n3 * vec3(0.5) + ve"
    "c3(0.5);\n\tn2 = normalize(normal.xyz) * vec3(0.5) + vec3(0.5);\n\tsurface_pos = vec3((M"
    "odelViewMatrix * vec4(vertex.xyz, 1)).xy, 0.1);\tgl_Position = ModelViewProjectionMatrix"
    " * vec4(vertex.xyz, 1.0);\n}\n";
// Each light adds a * 0.2 * cosine / squared distance, with the light held 0.2 in front of the
// surface. Straight above a surface facing it, the squared distance is 0.04, so a light of
// intensity 1 adds 0.2 / 0.04 = 5 to f, which the 0.4 factor turns into twice light_color. The max
// drops lights behind the surface. The fade uniform then blends from this lit colour at 0 to the
// bare colour c at 1.
const char *const kFragmentSource =
    "varying vec3 n;varying vec3 n2;varying vec3 n3;varying vec3 c;uniform sampler2D light;un"
    "iform sampler2D reflection;uniform vec3 reflect_color;uniform float fade;varying vec3 su"
    "rface_pos;uniform vec3 light_color;uniform vec3 shade_color;uniform vec4 light_pos0;unif"
    "orm vec4 light_pos1;uniform vec4 light_pos2;uniform vec4 light_pos3;uniform vec4 light_p"
    "os4;uniform vec4 light_pos5;void main(){\tvec3 temp;\tvec4 color;\tfloat f, gray;\ttemp "
    "= vec3(light_pos0.xy - surface_pos.xy, 0.2);\tf = max(0.0, light_pos0.a * 0.2 * dot(norm"
    "alize(temp), normalize(n3)) / dot(temp, temp));\ttemp = vec3(light_pos1.xy - surface_pos"
    ".xy, 0.2);\tf += max(0.0, light_pos1.a * 0.2 * dot(normalize(temp), normalize(n3)) / dot"
    "(temp, temp));\ttemp = vec3(light_pos2.xy - surface_pos.xy, 0.2);\tf += max(0.0, light_p"
    "os2.a * 0.2 * dot(normalize(temp), normalize(n3)) / dot(temp, temp));\ttemp = vec3(light"
    "_pos3.xy - surface_pos.xy, 0.2);\tf += max(0.0, light_pos3.a * 0.2 * dot(normalize(temp)"
    ", normalize(n3)) / dot(temp, temp));\ttemp = vec3(light_pos4.xy - surface_pos.xy, 0.2);\t"
    "f += max(0.0, light_pos4.a * 0.2 * dot(normalize(temp), normalize(n3)) / dot(temp, temp)"
    ");\ttemp = vec3(light_pos5.xy - surface_pos.xy, 0.2);\tf += max(0.0, light_pos5.a * 0.2 "
    "* dot(normalize(temp), normalize(n3)) / dot(temp, temp));\tgl_FragColor = mix(vec4(c * ("
    "vec3(f * 0.4) * /*mix(shade_color,*/ light_color/*, vec3(f))*/ + texture2D(light, n.xy)."
    "xyz * vec3(0.9)), 1), vec4(c, 1), vec4(fade));}";

const char *const kLightNames[6] = {"light_pos0", "light_pos1", "light_pos2",
                                    "light_pos3", "light_pos4", "light_pos5"};

// A uniform's location and the value this program holds, so a draw that
// would send the very same value skips the call.
struct Uniform {
    // GL silently ignores an upload to location -1, so a uniform the linked program lacks does no
    // harm.
    int32_t location = -1;
    float sent[4] = {};
    // False until the first send, so the zeros in sent are not mistaken for a value the program
    // already holds.
    bool valid = false;
};

// Where a level of an icon lives: in the level pool, level 0 too.
struct LevelMesh {
    // Levels that repeat one another hold the same two pointers, so a section here may be shared
    // and must not be changed for one level alone.
    OArrayPool *pool = nullptr;
    const OArraySection *section = nullptr;
};

// A non-null shader doubles as the sign that quiver_object_init has run; the init and the draw
// both test it. The Uniform entries mirror what the program holds, so an upload that bypassed send
// would leave them stale.
struct ObjectState {
    OArrayPool *pool = nullptr;
    OArraySection *sections[QUIVER_ICON_COUNT] = {};
    OArrayPool *level_pool = nullptr;
    LevelMesh levels[QUIVER_ICON_LEVELS][QUIVER_ICON_COUNT] = {};
    OShader *shader = nullptr;
    uint light_texture = 0;
    Uniform fade_a, fade_b, fade, reflect_color, light_color, shade_color;
    Uniform light_pos[6];
    QObjectLight lights[Q_OBJECT_LIGHTS] = {};
    // Number of the last frame in which the lights advanced. It starts at 0, so an update for a
    // frame numbered 0 does nothing.
    uint light_frame = 0;
    QObjectCounters counters = {};
    bool unknown_reported = false;
};

ObjectState g;

// Uploads go to whichever program is current, so g.shader has to be set before a call. Unused
// components keep their default 0 and so never differ in the comparison. The comparison is by
// bytes: 0.0 and -0.0 count as different, which costs one more upload, and a NaN with the same
// bits is not sent again.
void send(Uniform &u, uint components, float a, float b = 0, float c = 0, float d = 0) {
    const float value[4] = {a, b, c, d};
    if (u.valid && std::memcmp(u.sent, value, sizeof value) == 0) return;
    std::memcpy(u.sent, value, sizeof value);
    u.valid = true;
    g.counters.uniform_uploads++;
    if (components == 1)
        o_gl.glUniform1fARB(u.location, a);
    else if (components == 3)
        o_gl.glUniform3fARB(u.location, a, b, c);
    else
        o_gl.glUniform4fARB(u.location, a, b, c, d);
}

// An icon draw's uniforms and blend, each sent only when it changed.
void look_send(const QObjectLook &look) {
    for (int k = 0; k < 6; k++)
        send(g.light_pos[k], 4, look.lights[k][0], look.lights[k][1], look.lights[k][2],
             look.lights[k][3]);
    send(g.fade_a, 3, look.fade_a[0], look.fade_a[1], look.fade_a[2]);
    send(g.fade_b, 3, look.fade_b[0], look.fade_b[1], look.fade_b[2]);
    send(g.fade, 1, look.fade);
    // The source replaces what is in the framebuffer, so icons are drawn opaque whatever blend the
    // previous draw left.
    o_blend_func(GL_ONE, GL_ZERO);
}

void light_texture_create() {
    glEnable(GL_TEXTURE_2D);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, QUIVER_ICON_LIGHT_SIZE, QUIVER_ICON_LIGHT_SIZE, 0,
                 GL_RGB, GL_UNSIGNED_BYTE, quiver_icon_light_image);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Only mipmap level 0 is supplied. GL's default minifying filter wants a full mipmap chain and
    // would leave the texture incomplete, so this setting is needed for it to be sampled at all.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glDisable(GL_TEXTURE_2D);
    g.light_texture = texture;
    o_state_forget();  // bound through GL on whatever unit was active
}

// The level a level repeats (the same array), or itself.
uint level_repeated(uint icon, uint level) {
    // Compares array addresses, not contents. The search goes upward, so the answer is the first
    // level using that array, one that repeats nothing itself: if levels 0, 2 and 3 share an
    // array, both 2 and 3 give 0.
    for (uint k = 0; k < level; k++)
        if (quiver_icon_level_vertex_arrays[k][icon] ==
            quiver_icon_level_vertex_arrays[level][icon])
            return k;
    return level;
}

// Every level, the full meshes too, into a pool of its own, so draws of
// mixed levels never switch pools (the icon pool stays exactly the 82 full
// meshes); a level that repeats another shares its section.
void level_pool_build() {
    // Counts each distinct array once per icon, by the same test the loading loop uses. The two
    // have to agree, or the pool's size would not match the sections taken from it.
    uint total = 0;
    for (uint level = 0; level < QUIVER_ICON_LEVELS; level++)
        for (uint i = 0; i < QUIVER_ICON_COUNT; i++)
            if (level_repeated(i, level) == level)
                total += quiver_icon_level_vertex_counts[level][i];
    const uint types[2] = {O_TYPE_FLOAT, O_TYPE_FLOAT};
    const uint sizes[2] = {3, 4};
    // Asks for at least one vertex, so the pool is never requested with size zero.
    g.level_pool = o_array_allocate(total > 0 ? total : 1, types, sizes, 2);
    for (uint i = 0; i < QUIVER_ICON_COUNT; i++) {
        for (uint level = 0; level < QUIVER_ICON_LEVELS; level++) {
            // Levels are filled in rising order within an icon, so the entry copied here is
            // already set.
            if (uint same = level_repeated(i, level); same < level) {
                g.levels[level][i] = g.levels[same][i];
                continue;
            }
            uint count = quiver_icon_level_vertex_counts[level][i];
            OArraySection *section = o_array_section_allocate(g.level_pool, count);
            o_array_load(g.level_pool, section, quiver_icon_level_vertex_arrays[level][i], 0,
                         count);
            g.levels[level][i] = {g.level_pool, section};
        }
    }
}

}  // namespace

// Runs on the first call of a frame and returns at once on later ones, so every icon drawn can
// call it without the lights fading faster when there are more icons.
void q_object_lights_update(const HInputState *input) {
    if (input->frame_number == g.light_frame) return;
    g.light_frame = input->frame_number;
    float dt = float(input->delta_time);
    uint count = input->pointer_count < Q_OBJECT_LIGHTS ? input->pointer_count : Q_OBJECT_LIGHTS;
    for (uint i = 0; i < count; i++) {
        const HPointer &p = input->pointers[i];
        QObjectLight &light = g.lights[i];
        light.x = p.pointer_x;
        light.y = p.pointer_y;
        // Each case eases the intensity towards a target: 1 at five times the speed while button 0
        // is held, 0.5 while the pointer moves, 0 while it rests. Held from 0 with dt = 0.02, it
        // goes to 0.1, then 0.9 * 0.1 + 0.1 = 0.19.
        if (p.button[0])
            light.intensity = (1 - 5 * dt) * light.intensity + 5 * dt;
        else if (p.delta_pointer_x > 0.001f || p.delta_pointer_x < -0.001f ||
                 p.delta_pointer_y > 0.001f || p.delta_pointer_y < -0.001f)
            light.intensity = (1 - dt) * light.intensity + 0.5f * dt;
        else
            light.intensity = (1 - dt) * light.intensity;
    }
    // Lights without a pointer keep their last position and fade out there, instead of vanishing
    // when the pointer goes.
    for (uint i = count; i < Q_OBJECT_LIGHTS; i++) g.lights[i].intensity *= 1 - dt;
}

// Points at the live array of Q_OBJECT_LIGHTS entries, so the values behind it change with the
// next update or reset.
const QObjectLight *q_object_lights(void) { return g.lights; }

// Clearing light_frame as well lets the next update run even if it carries the frame number last
// seen, unless that number is 0.
void q_object_lights_reset(void) {
    std::memset(g.lights, 0, sizeof g.lights);
    g.light_frame = 0;
}

// Returns 0 for full depth and up to 1 for flat. The position is taken to eye space and divided by
// depth; eye-space z is negative in front of the viewer, so adding the pointer gives the
// difference between them. A pointer 0.2 away gives 5 * 0.2 = 1, so d = 1 and far = 0.5; with
// flatness 0 the result is 0.5, with flatness 1 it is 0.
float q_object_flattening(const float *top, float x, float y, float z, const HInputState *input,
                          float flatness) {
    float vx = top[0] * x + top[4] * y + top[8] * z + top[12];
    float vy = top[1] * x + top[5] * y + top[9] * z + top[13];
    float vz = top[2] * x + top[6] * y + top[10] * z + top[14];
    // With no pointers this stays, and far comes out just under 1: the icon is almost entirely
    // flat unless flatness says otherwise.
    float d = 1000000;
    for (uint i = 0; i < input->pointer_count; i++) {
        float dx = 5 * (vx / vz + input->pointers[i].pointer_x);
        float dy = 5 * (vy / vz + input->pointers[i].pointer_y);
        if (dx * dx + dy * dy < d || i == 0) d = dx * dx + dy * dy;
    }
    float far = 1 - 1 / (d + 1);
    return far * (1 - flatness);
}

// Level 0, the full mesh, is the answer for an unknown icon, for any path but the fast one and
// when no lighter level qualifies.
uint q_object_level(uint icon, float pixels, uint eye_class) {
    if (icon >= QUIVER_ICON_COUNT || q_draw_path() != Q_DRAW_FAST) return 0;
    // A forced level skips the size test and is clamped to the last level that exists.
    if (q_detail_level_forced() >= 0)
        return uint(q_detail_level_forced()) < QUIVER_ICON_LEVELS ? uint(q_detail_level_forced())
                                                                  : QUIVER_ICON_LEVELS - 1;
    // Classes past the last cone share one further row at index QUIVER_ICON_CONES, so the table
    // needs one row more than there are cones.
    const float(*sizes)[QUIVER_ICON_COUNT] =
        quiver_icon_level_sizes[eye_class < QUIVER_ICON_CONES ? eye_class : QUIVER_ICON_CONES];
    // A higher level is not assumed to be lighter: the vertex counts decide. If levels 1 and 2
    // both allow the present size with 300 and 200 vertices, 2 wins; on equal counts the lower
    // level stays.
    uint lightest = 0;  // of those within their size (a size of 0: never)
    for (uint level = 1; level < QUIVER_ICON_LEVELS; level++)
        if (sizes[level][icon] > 0 && pixels <= sizes[level][icon] &&
            quiver_icon_level_vertex_counts[level][icon] <
                quiver_icon_level_vertex_counts[lightest][icon])
            lightest = level;
    return lightest;
}

// Null for numbers out of range, and also before quiver_object_init has filled the table.
const OArraySection *q_object_level_section(uint icon, uint level) {
    if (icon >= QUIVER_ICON_COUNT || level >= QUIVER_ICON_LEVELS) return nullptr;
    return g.levels[level][icon].section;
}

const QObjectCounters *q_object_counters(void) { return &g.counters; }

OArrayPool *q_object_pool(void) { return g.pool; }

OArrayPool *q_object_level_pool(void) { return g.level_pool; }

const OArraySection *q_object_section(uint icon) {
    return icon < QUIVER_ICON_COUNT ? g.sections[icon] : nullptr;
}

OShader *q_object_shader(void) { return g.shader; }

uint q_object_light_texture(void) { return g.light_texture; }

// Needs a current GL context; later calls return at once. The order matters: sections are loaded
// before the pool is uploaded, and the shader is set and its locations fetched before the first
// send.
extern "C" void quiver_object_init(void) {
    if (g.shader != nullptr) return;
    uint total = 0;
    for (uint i = 0; i < QUIVER_ICON_COUNT; i++) total += quiver_icon_vertex_counts[i];
    const uint types[2] = {O_TYPE_FLOAT, O_TYPE_FLOAT};
    const uint sizes[2] = {3, 4};
    g.pool = o_array_allocate(total, types, sizes, 2);
    for (uint i = 0; i < QUIVER_ICON_COUNT; i++) {
        g.sections[i] = o_array_section_allocate(g.pool, quiver_icon_vertex_counts[i]);
        o_array_load(g.pool, g.sections[i], quiver_icon_vertex_arrays[i], 0,
                     quiver_icon_vertex_counts[i]);
    }
    level_pool_build();
    // Every level whole, whatever its sections hold: the meshes never change,
    // so no frame copies them again (the reference path still draws from
    // the client copy). The icon pool is never drawn from (every level, the
    // full meshes too, is in the level pool), so it stays in client memory.
    o_array_upload(g.level_pool);
    g.shader = o_shader_create(kVertexSource, kFragmentSource, "3Dobjects");
    // The sends at the end write to the current program, so it has to be this one.
    o_shader_set(g.shader);
    g.counters.shader_sets++;
    light_texture_create();
    o_shader_active_texture(g.shader, 0, g.light_texture);
    o_shader_active_texture(g.shader, 1, 0);
    g.fade_a.location = o_shader_uniform_location(g.shader, "fade_a");
    g.fade_b.location = o_shader_uniform_location(g.shader, "fade_b");
    g.fade.location = o_shader_uniform_location(g.shader, "fade");
    g.reflect_color.location = o_shader_uniform_location(g.shader, "reflect_color");
    g.light_color.location = o_shader_uniform_location(g.shader, "light_color");
    g.shade_color.location = o_shader_uniform_location(g.shader, "shade_color");
    // The program is never linked again, so the light locations are fixed too.
    for (int k = 0; k < 6; k++)
        g.light_pos[k].location = o_shader_uniform_location(g.shader, kLightNames[k]);
    // The two fade colours are only starting values, since look_send replaces them with each look,
    // while light_color is sent here and not by the draws.
    send(g.fade_a, 3, 0.5f, 0.5f, 0.5f);
    send(g.fade_b, 3, -0.45f, -0.45f, -0.45f);
    send(g.reflect_color, 3, 1, 1, 1);
    send(g.light_color, 3, 0.3f, 0.4f, 0.5f);
    send(g.shade_color, 3, 0.1f, 0.1f, 0.1f);
}

// Works out the flattening, detail level and colours once, then either hands the icon to an open
// run or draws it at once. Both ways use the same look, mesh and stretch, so a change to one has
// to be made in the other.
extern "C" void quiver_object_draw(HInputState *input, uint icon, float x, float y, float z,
                                   float scale, float flatness, const float *color) {
    // Passes other than drawing leave before the lights are touched, so the lights advance only in
    // frames that draw.
    if (input->mode != HAM_DRAW) return;
    if (g.shader == nullptr) {
        q_init_missing(Q_INIT_OBJECTS, "quiver_object_draw");
        return;
    }
    // Icon numbers come from callers' files too (the layout editor's); an
    // unknown one draws nothing rather than reading past the table, and is
    // reported once (it would come again every frame).
    if (icon >= QUIVER_ICON_COUNT) {
        if (!g.unknown_reported)
            std::printf("quiver_object_draw: there is no icon %u; icons are numbered 0 to %u.\n",
                        icon, QUIVER_ICON_COUNT - 1);
        g.unknown_reported = true;
        return;
    }
    q_draw_state_begin(input);
    o_shader_set(g.shader);
    g.counters.shader_sets++;
    q_object_lights_update(input);
    OMatrix *matrix = o_matrix_get();
    float o = q_object_flattening(matrix->stack[matrix->depth], x, y, z, input, flatness);
    // Stays 0 outside the fast path, which therefore draws the full mesh.
    uint level = 0;
    if (q_draw_path() == Q_DRAW_FAST) {
        float pixels = q_detail_pixels(matrix, q_detail_viewport(), x, y, z, scale);
        // the front levels' rule (icon_meshes.h) taken in the icon's own
        // space, so a sheared or mirrored frame counts; unflattened, which
        // only moves the eye further in front
        const QDetailEye eye = q_detail_eye(matrix, x, y, z, scale, scale, scale);
        const float facing = std::fmin(q_detail_facing(matrix, x, y, z), eye.facing);
        level = q_object_level(icon, pixels, q_detail_cone(facing, eye.distance));
    }
    const LevelMesh &mesh = g.levels[level][icon];
    QObjectLook look;
    for (int k = 0; k < 6; k++) {
        const float light[4] = {g.lights[k].x, g.lights[k].y, -0.75f, g.lights[k].intensity};
        std::memcpy(look.lights[k], light, sizeof light);
    }
    // Both colours darken as the icon flattens: body goes from 0.4 to 0.1 and grey from 0.7 to 0.3
    // as o goes from 0 to 1. A caller's colour replaces only the grey, and is not darkened.
    const float body = 0.4f - 0.3f * o, grey = 0.7f - 0.4f * o;
    for (int c = 0; c < 3; c++) {
        look.fade_a[c] = body;
        look.fade_b[c] = color != nullptr ? color[c] : grey;
    }
    look.fade = o;
    // The queue takes its own position and stretch, so the matrix stack is left alone and nothing
    // is counted as a draw here.
    if (q_draw_run_open()) {
        const float stretch[3] = {scale, scale, (1 - o) * scale};
        q_draw_queue_icon(input, look, mesh.pool, mesh.section, x, y, z, stretch);
        return;
    }
    look_send(look);
    o_matrix_push(nullptr);
    o_matrix_translate(nullptr, x, y, z);
    // Only z shrinks with o: at 0.5 the icon is half as deep, and as o nears 1 it becomes a flat
    // shape of the same width and height.
    o_matrix_scale(nullptr, scale, scale, (1 - o) * scale);
    if (q_draw_path() == Q_DRAW_REFERENCE)
        o_array_bind_client(mesh.pool);
    else if (o_array_bound_get() != mesh.pool)
        o_array_bind(mesh.pool);
    // Has to follow the translate and scale and precede the draw, as the shader sees the matrix
    // only through these uniforms.
    o_shader_matrices_update();
    glDrawArrays(GL_TRIANGLES, GLint(mesh.section->start), GLsizei(mesh.section->count));
    g.counters.draws++;
    o_matrix_pop(nullptr);
}

// Draws the first count vertices of the pool with one look. They must already be placed in eye
// space, normals too, since the model matrix used here is the identity.
void q_object_placed_draw(const QObjectLook &look, OArrayPool *pool, const float *projection,
                          uint count) {
    static OMatrix eye;  // the vertices are in eye space already
    o_matrix_identity(&eye);
    std::memcpy(eye.projection, projection, sizeof eye.projection);
    // The projection was written straight into the struct, so a cached product from an earlier
    // call must not be reused.
    eye.mvp_valid = FALSE;
    o_shader_set(g.shader);
    g.counters.shader_sets++;
    look_send(look);
    if (q_draw_path() == Q_DRAW_REFERENCE)
        o_array_bind_client(pool);
    else if (o_array_bound_get() != pool)
        o_array_bind(pool);
    // The eye matrix is current just long enough to fill the uniforms; the caller's matrix is back
    // before the draw, which reads only the uniforms.
    OMatrix *previous = o_matrix_get();
    o_matrix_set(&eye);
    o_shader_matrices_update();
    o_matrix_set(previous);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(count));
    g.counters.draws++;
}
