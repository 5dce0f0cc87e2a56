/* opal: the renderer. A thin layer over OpenGL 1.x with the ARB shader
 * extensions: entry-point loading, shaders reflected from their source,
 * a matrix stack, vertex pools in client memory and a few built-in
 * primitives. Every call runs on the thread that owns the GL context,
 * after o_init. Compiles as C99 and as C++.
 *
 * Sections:
 *   Start-up and extension loading
 *   Shaders
 *   Matrix stack
 *   Pointer math
 *   Vertex array pools and sections
 *   Built-in primitives
 *
 * A whole program (link opal and a hatch binding): a red line across the
 * window, drawn with the matrix stack and the built-in line primitive.
 *
 *   #include "hatch.h"
 *   #include "opal.h"
 *
 *   static void action(HInputState *input, void *user) {
 *       (void)user;
 *       if (input->mode != HAM_DRAW) return;
 *       glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
 *       o_matrix_identity(NULL);
 *       o_matrix_push(NULL);
 *       o_matrix_translate(NULL, 0, 0, -1);
 *       o_primitive_line_3d(-0.04f, 0, 0, 0.04f, 0, 0, 1, 0, 0, 1);
 *       o_primitive_line_flush();
 *       o_matrix_pop(NULL);
 *   }
 *
 *   int main(int argc, char **argv) {
 *       hatch_init(0, argc, argv, 800, 600, 0, FALSE, "A line");
 *       o_init((OProcLookup)hatch_gl_proc_address_get());
 *       hatch_action_func_set(action, NULL);
 *       hatch_launch_main_loop();
 *       return 0;
 *   }
 */
#ifndef OPAL_H
#define OPAL_H

#include "ambit.h"

#include <GL/gl.h>
#ifdef _WIN32
/* GL/gl.h brings windows.h there, which makes these two words empty macros. */
#undef near
#undef far
#endif
#include <GL/glext.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Start-up and extension loading ------------------------------------------ */

/* The platform's GL procedure lookup: entry point name in, address or null out. */
typedef void *(*OProcLookup)(const char *name);

/* The loaded entry points. libGL exports functions of the same names, so the
 * pointers live in this one structure: call them as o_gl.glUniform4fARB(...).
 * A pointer stays null when its group's extension is missing. */
typedef struct {
    /* Shaders ("GL_ARB_shading_language_100", mandatory) */
    PFNGLCREATESHADEROBJECTARBPROC glCreateShaderObjectARB;
    PFNGLDELETEOBJECTARBPROC glDeleteObjectARB;
    PFNGLCREATEPROGRAMOBJECTARBPROC glCreateProgramObjectARB;
    PFNGLATTACHOBJECTARBPROC glAttachObjectARB;
    PFNGLSHADERSOURCEARBPROC glShaderSourceARB;
    PFNGLCOMPILESHADERARBPROC glCompileShaderARB;
    PFNGLLINKPROGRAMARBPROC glLinkProgramARB;
    PFNGLUSEPROGRAMOBJECTARBPROC glUseProgramObjectARB;
    PFNGLGETUNIFORMLOCATIONARBPROC glGetUniformLocationARB;
    PFNGLUNIFORM4FARBPROC glUniform4fARB;
    PFNGLUNIFORM3FARBPROC glUniform3fARB;
    PFNGLUNIFORM2FARBPROC glUniform2fARB;
    PFNGLUNIFORM1FARBPROC glUniform1fARB;
    PFNGLUNIFORM1IARBPROC glUniform1iARB;
    PFNGLUNIFORMMATRIX4FVARBPROC glUniformMatrix4fvARB;
    PFNGLUNIFORMMATRIX3FVARBPROC glUniformMatrix3fvARB;
    PFNGLUNIFORMMATRIX2FVARBPROC glUniformMatrix2fvARB;
    PFNGLGETSHADERIVPROC glGetShaderivARB;
    PFNGLGETPROGRAMIVPROC glGetProgramivARB;
    PFNGLBINDATTRIBLOCATIONARBPROC glBindAttribLocationARB;
    PFNGLGETATTRIBLOCATIONARBPROC glGetAttribLocationARB;
    PFNGLVERTEXATTRIB4FARBPROC glVertexAttrib4fARB;
    PFNGLACTIVETEXTUREARBPROC glActiveTextureARB;
    PFNGLGETINFOLOGARBPROC glGetInfoLogARB; /* shader and program logs */
    /* Vertex attribute arrays (always looked up) */
    PFNGLVERTEXATTRIBPOINTERARBPROC glVertexAttribPointerARB;
    PFNGLENABLEVERTEXATTRIBARRAYARBPROC glEnableVertexAttribArrayARB;
    PFNGLDISABLEVERTEXATTRIBARRAYARBPROC glDisableVertexAttribArrayARB;
    /* 3D textures ("GL_EXT_texture3D") */
    PFNGLTEXIMAGE3DPROC glTexImage3D;
    /* Multiple draw buffers ("GL_ARB_draw_buffers") */
    PFNGLDRAWBUFFERSARBPROC glDrawBuffersARB;
    /* Framebuffer objects ("GL_EXT_framebuffer_object") */
    PFNGLBINDFRAMEBUFFEREXTPROC glBindFramebufferEXT;
    PFNGLDELETEFRAMEBUFFERSEXTPROC glDeleteFramebuffersEXT;
    PFNGLGENFRAMEBUFFERSEXTPROC glGenFramebuffersEXT;
    PFNGLBINDRENDERBUFFEREXTPROC glBindRenderbufferEXT;
    PFNGLDELETERENDERBUFFERSEXTPROC glDeleteRenderbuffersEXT;
    PFNGLGENRENDERBUFFERSEXTPROC glGenRenderbuffersEXT;
    PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC glCheckFramebufferStatusEXT;
    PFNGLRENDERBUFFERSTORAGEEXTPROC glRenderbufferStorageEXT;
    PFNGLFRAMEBUFFERTEXTURE2DEXTPROC glFramebufferTexture2DEXT;
    PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC glFramebufferRenderbufferEXT;
    /* Vertex buffer objects ("GL_ARB_vertex_buffer_object") */
    PFNGLGENBUFFERSARBPROC glGenBuffersARB;
    PFNGLBINDBUFFERARBPROC glBindBufferARB;
    PFNGLBUFFERDATAARBPROC glBufferDataARB;
    PFNGLBUFFERSUBDATAARBPROC glBufferSubDataARB;
} OGLEntryPoints;

extern OGLEntryPoints o_gl;

/* Starts the renderer: resets the built-in matrix to a 16:9 view, loads the
 * entry points, ends the process (exit code 0) without GLSL, builds the
 * built-in pools and shaders. Call once, with the GL context current. */
extern void o_init(OProcLookup lookup);

/* TRUE when name occurs anywhere in glGetString(GL_EXTENSIONS) (plain
 * substring search, no token boundaries). */
extern boolean o_extension_test(const char *name);

/* ---- Shaders ------------------------------------------------------------------- */

/* Type table of the declaration scan; attributes accept 0..19, uniforms
 * 0..37, samplers 38..48. The vector words are spelled as the table spells
 * them ("vint2"), so GLSL's ivec/bvec/dvec declarations are not recognised. */
enum {
    O_SHADER_BOOL,
    O_SHADER_VBOOL2,
    O_SHADER_VBOOL3,
    O_SHADER_VBOOL4,
    O_SHADER_INT,
    O_SHADER_VINT2,
    O_SHADER_VINT3,
    O_SHADER_VINT4,
    O_SHADER_UINT,
    O_SHADER_VUINT2,
    O_SHADER_VUINT3,
    O_SHADER_VUINT4,
    O_SHADER_FLOAT,
    O_SHADER_VEC2,
    O_SHADER_VEC3,
    O_SHADER_VEC4,
    O_SHADER_DOUBLE,
    O_SHADER_VDOUBLE2,
    O_SHADER_VDOUBLE3,
    O_SHADER_VDOUBLE4,
    O_SHADER_MAT2,
    O_SHADER_MAT2X3,
    O_SHADER_MAT2X4,
    O_SHADER_MAT3X2,
    O_SHADER_MAT3,
    O_SHADER_MAT3X4,
    O_SHADER_MAT4X2,
    O_SHADER_MAT4X3,
    O_SHADER_MAT4,
    O_SHADER_DMAT2,
    O_SHADER_DMAT2X3,
    O_SHADER_DMAT2X4,
    O_SHADER_DMAT3X2,
    O_SHADER_DMAT3,
    O_SHADER_DMAT3X4,
    O_SHADER_DMAT4X2,
    O_SHADER_DMAT4X3,
    O_SHADER_DMAT4,
    O_SHADER_SAMPLER1D,
    O_SHADER_SAMPLER2D,
    O_SHADER_SAMPLER3D,
    O_SHADER_SAMPLERCUBE,
    O_SHADER_SAMPLER2DRECT,
    O_SHADER_SAMPLER1DARRAY,
    O_SHADER_SAMPLER2DARRAY,
    O_SHADER_SAMPLERCUBEARRAY,
    O_SHADER_SAMPLERBUFFER,
    O_SHADER_SAMPLER2DMS,
    O_SHADER_SAMPLER2DMSARRAY,
    O_SHADER_TYPE_COUNT
};

#define O_SHADER_MAX_DECLARATIONS 256

typedef struct {
    char name[32]; /* declared identifier, cut to 31 characters */
    uint type;     /* index into the type table */
    int32_t value; /* attribute: its index; uniform: GL location (-1 unknown);
                       sampler: texture name assigned to the slot */
} OShaderInput;

typedef struct {
    uint program;           /* GL program object */
    char name[32];          /* name given at creation, cut to 31 characters */
    OShaderInput *samplers; /* sampler j is texture slot j */
    uint sampler_count;
    OShaderInput *attributes; /* attribute i is bound to index i */
    uint attribute_count;
    OShaderInput *uniforms; /* non-sampler uniforms, in the order found */
    uint uniform_count;
    int32_t normal_matrix; /* locations of the built-in matrices, -1 when absent */
    int32_t model_view_matrix;
    int32_t projection_matrix;
    int32_t model_view_projection_matrix;
} OShader;

/* Compiles and links a vertex/fragment pair, printing the driver's logs.
 * Never returns null; a pair that fails is returned with locations -1. */
extern OShader *o_shader_create(const char *vertex, const char *fragment, const char *name);
/* Makes the shader current and binds its sampler textures; null makes none
 * current. Always returns TRUE. Opal keeps track of the program GL has in
 * use (o_shader_create leaves its new one in use) and calls GL only when that
 * changes, so setting the current shader again is cheap. */
extern boolean o_shader_set(OShader *shader);
/* Forgets which program GL has in use, so the next o_shader_set calls GL
 * whatever it is. A caller that puts a program in use through GL itself
 * (glUseProgram, glUseProgramObjectARB, or a GL context made current anew)
 * calls this afterwards, before its next o_shader_set; otherwise that set
 * may keep the caller's program in use. */
extern void o_shader_forget(void);
/* The current shader, or null. */
extern OShader *o_shader_get(void);
/* A sampler's slot number when name is a sampler, otherwise the GL location
 * (-1 when the driver has none). */
extern int32_t o_shader_uniform_location(OShader *shader, const char *name);
/* Assigns a GL texture name to a sampler slot (bound at once when the shader
 * is current, else at its next o_shader_set). */
extern void o_shader_active_texture(OShader *shader, uint slot, uint texture);
/* Uploads the current matrix's built-in matrices to the current shader.
 * Call after o_shader_set and o_array_bind, just before the draw. */
extern void o_shader_matrices_update(void);

/* ---- Matrix stack --------------------------------------------------------------- */

#define O_MATRIX_STACK_DEPTH 8

typedef struct {
    float stack[O_MATRIX_STACK_DEPTH][16]; /* model-view, column-major; [depth] is the top */
    float projection[16];                  /* column-major */
    float aspect;                          /* (top - bottom) / (right - left) */
    float unproject[4];                    /* frustum cross-section at unit distance:
                                              centre x, half-width, centre y, half-height */
    boolean mvp_valid;                     /* mvp == projection x top */
    float mvp[16];
    uint depth; /* 0..7 */
} OMatrix;

/* Every operation taking a matrix treats null as the current matrix. */
extern OMatrix *o_matrix_get(void);
extern void o_matrix_set(OMatrix *matrix);
/* Depth 0, identity top, the default frustum (-0.05, 0.05, -0.05, 0.05, 0.05, 100). */
extern void o_matrix_identity(OMatrix *matrix);
extern void o_matrix_frustum(OMatrix *matrix, float left, float right, float bottom, float top,
                             float znear, float zfar);
/* Fatal (exit code 0) beyond eight matrices or below one. */
extern void o_matrix_push(OMatrix *matrix);
extern void o_matrix_pop(OMatrix *matrix);
/* top = top x m, and the three shorthands. */
extern void o_matrix_matrix_mult(OMatrix *matrix, const float *m);
extern void o_matrix_translate(OMatrix *matrix, float x, float y, float z);
extern void o_matrix_rotate(OMatrix *matrix, float degrees, float x, float y, float z);
extern void o_matrix_scale(OMatrix *matrix, float x, float y, float z);

/* ---- Pointer math ------------------------------------------------------------------ */

/* Turning pointer positions (pointer space: x -1..1 across the view, y on the
 * same scale, positive upwards) into object-space points and rays through the
 * top model-view matrix and the unproject values. The inverse used assumes
 * the top's three axes are orthogonal (rotations with per-axis scale). */

/* Length with the fast inverse square root (0x5F3759DF, two refinements):
 * q x r for the squared length q; 0 for q <= 0. */
extern float o_fast_inverse_sqrt(float q);
extern float o_fast_length(const float *v); /* float[3] */
/* v (float[3]) scaled to unit length by that rule; a zero vector stays zero. */
extern void o_fast_normalize(float *v);

/* The cached projection x top, computed first when mvp_valid is clear. */
extern const float *o_matrix_mvp(OMatrix *matrix);
/* Normalises the first three columns of the top to unit length (fast rule),
 * so the frame keeps position and orientation and loses its scale. */
extern void o_matrix_normalize_axes(OMatrix *matrix);

/* The view-space z of object point pos (float[3]); when it is below 0 (in
 * front of the eye) screen (float[2], may be null) gets its pointer-space
 * position, otherwise screen is left as it is. */
extern float o_matrix_screen_position(OMatrix *matrix, const float *pos, float *screen);
/* The object-space point on the pointer ray through (x, y) at view depth
 * depth (negative in front of the eye): depth 0 is the eye itself. */
extern void o_matrix_unproject(OMatrix *matrix, float *out, float x, float y, float depth);
/* The pointer ray through (x, y): eye = the eye in object space, direction
 * (not normalised) from it through the point at depth -1. */
extern void o_matrix_pointer_ray(OMatrix *matrix, float x, float y, float *eye, float *direction);
/* Projects the pointer at (x, y) onto the coordinate axis (0, 1, 2) through
 * pos: out (float[3]) = pos with component axis moved to where the ray meets
 * the plane through the axis that faces the eye. FALSE, out untouched, when
 * the ray leads away from the object-space origin or meets no such plane. */
extern boolean o_matrix_project_axis(OMatrix *matrix, float *out, const float *pos, uint axis,
                                     float x, float y);
/* The same onto the line through pos along vector (float[3]). Writes a trace
 * of its steps to standard output. */
extern boolean o_matrix_project_vector(OMatrix *matrix, float *out, const float *pos,
                                       const float *vector, float x, float y);

/* ---- Vertex array pools and sections --------------------------------------------- */

/* Attribute component types. */
enum {
    O_TYPE_BYTE,
    O_TYPE_UNSIGNED_BYTE,
    O_TYPE_SHORT,
    O_TYPE_UNSIGNED_SHORT,
    O_TYPE_INT,
    O_TYPE_UNSIGNED_INT,
    O_TYPE_FLOAT,
    O_TYPE_DOUBLE,
    O_TYPE_COUNT
};

#define O_ARRAY_MAX_ATTRIBUTES 64

typedef struct OArraySection OArraySection;
struct OArraySection {
    uint start; /* first vertex */
    uint count; /* vertices */
    OArraySection *previous;
    OArraySection *next;
};

typedef struct {
    uint8_t *data;                /* vertex_count x stride bytes, client memory */
    OArraySection *first_section; /* sections in order of start */
    OArraySection *last_section;
    uint vertex_count;                  /* capacity */
    uint used;                          /* vertices reserved by sections */
    uint stride;                        /* bytes per vertex */
    uint types[O_ARRAY_MAX_ATTRIBUTES]; /* O_TYPE_* per attribute */
    uint sizes[O_ARRAY_MAX_ATTRIBUTES]; /* components per attribute, 1..4 */
    uint attribute_count;
    uint buffer; /* GL buffer object with a copy of data (o_array_upload), 0 for none */
} OArrayPool;

/* Each attribute takes its bytes rounded up to a multiple of 4. */
extern OArrayPool *o_array_allocate(uint vertex_count, const uint *types, const uint *sizes,
                                    uint attribute_count);
/* Reserves the next count vertices; fatal (exit code 0) when they do not fit. */
extern OArraySection *o_array_section_allocate(OArrayPool *pool, uint count);
/* Copies count vertices (already in the pool's layout) to vertex first of the
 * section, or of the whole pool when section is null; cut at its end. */
extern void o_array_load(OArrayPool *pool, OArraySection *section, const void *data, uint first,
                         uint count);
/* Points the generic attribute arrays at the pool (at its buffer object when
 * it has one); arrays are enabled and disabled only when that changes. */
extern void o_array_bind(OArrayPool *pool);
/* Copies the pool as it stands into a GL buffer object, where
 * GL_ARB_vertex_buffer_object is there, so that draws from it copy nothing
 * per frame; later o_array_load calls update both copies. For vertices that
 * never change (callers' pools stay in client memory). TRUE when it is in a
 * buffer; a second call does nothing more. */
extern boolean o_array_upload(OArrayPool *pool);
/* As o_array_bind, from the client copy even when the pool has a buffer. */
extern void o_array_bind_client(OArrayPool *pool);
/* The pool bound last, or null. The toolkit's draws skip o_array_bind when
 * their pool is bound already; a caller that points or switches attribute
 * arrays through GL itself calls o_array_forget afterwards. */
extern OArrayPool *o_array_bound_get(void);
/* Forgets the bound pool, so the next draw binds its own. */
extern void o_array_forget(void);

/* ---- GL state sent on change ---------------------------------------------------- */

/* The blend function, sent to GL only when it differs from what opal sent
 * last. Sampler textures (o_shader_set) are bound the same way. A caller that
 * sets the blend function, binds a texture or switches the texture unit
 * through GL itself between opal's draws calls o_state_forget afterwards. */
extern void o_blend_func(GLenum source, GLenum destination);
/* Forgets every GL state opal remembers (blend function, texture bindings,
 * the program in use, the bound pool and buffer): the next draw sends all. */
extern void o_state_forget(void);

/* ---- Built-in primitives --------------------------------------------------------- */

/* Queued lines are drawn with the matrix current at the flush; the 512th
 * queued line flushes at once. */
extern void o_primitive_line_3d(float x1, float y1, float z1, float x2, float y2, float z2,
                                float red, float green, float blue, float alpha);
extern void o_primitive_line_fade_3d(float x1, float y1, float z1, float x2, float y2, float z2,
                                     float red1, float green1, float blue1, float alpha1,
                                     float red2, float green2, float blue2, float alpha2);
extern void o_primitive_line_flush(void);
/* Called at the start of each of opal's own draws (the line flush), so a
 * library that holds draws back sends them first; null for none. */
extern void o_draw_before_set(void (*before)(void));

/* Built-in pools: lines (1024 vertices: float x3 position, float x4 colour),
 * the unit quad (6 vertices: float x3) and sprites (1024: float x3 position,
 * float x4 colour, float x4 size). */
extern OArrayPool *o_pool_line;
extern OArrayPool *o_pool_unit_quad;
extern OArrayPool *o_pool_sprite;

/* Built-in shaders with their cached uniform locations. */
extern OShader *o_shader_color_primitive; /* flat colour */
extern int32_t o_shader_color_primitive_color;
extern OShader *o_shader_vertex_color_primitive;  /* per-vertex colour, used by the lines */
extern OShader *o_shader_color_reflect_primitive; /* reflective colour */
extern int32_t o_shader_color_reflect_primitive_color;
extern int32_t o_shader_color_reflect_primitive_pos;
extern int32_t o_shader_color_reflect_primitive_size;
extern int32_t o_shader_color_reflect_primitive_pixel;
extern OShader *o_shader_image_primitive;
extern int32_t o_shader_image_primitive_uv;
extern int32_t o_shader_image_primitive_color;
extern int32_t o_shader_image_primitive_pos;
extern int32_t o_shader_image_primitive_size;
extern int32_t o_shader_image_primitive_pixel;
extern OShader *o_shader_texture;
extern OShader *o_shader_sprite_primitive;

#ifdef __cplusplus
}
#endif

#endif
