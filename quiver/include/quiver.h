/* quiver: the immediate-mode UI toolkit. Every widget, text, panel and 3D
 * handle is one call made in every pass of the frame: it draws and registers
 * its screen elements in the draw pass and reacts to the pointers in the
 * event pass. Runs on the thread that owns the window and the GL context.
 * Compiles as C99 and as C++.
 *
 * Sections (quiver/README.md says where the code of each one lives):
 *   Elements and pointer hit-testing
 *   Background surfaces and lights
 *   3D icons
 *   Font and text drawing
 *   Translation table
 *   Text editing widgets
 *   Text buttons and the radial text popup
 *   Icon buttons, toggles and popups
 *   Gamepad navigation
 *   Radial widgets
 *   Property panel
 *   Manipulator machinery and point manipulators
 *   Constrained point, direction, radius and size manipulators
 *   Box manipulators
 *   Rotation manipulator
 * Further widgets and manipulators follow as their own sections.
 *
 * Start-up: quiver_translation_load before hatch_init; after o_init start
 * the parts in use (quiver_text_init, quiver_element_init, ...); then call
 * the toolkit's functions in every pass of the action function with the
 * same arguments (see the program at the top of hatch.h). */
#ifndef QUIVER_H
#define QUIVER_H

#include "ambit.h"
#include "hatch.h"
#include "opal.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Elements and pointer hit-testing ---------------------------------------- */

/* Widgets register the screen shapes that stand for them while drawing; in
 * the next event pass every pointer is resolved, once, to the element under
 * it. Registered later wins ties; a quad hides what was registered before it.
 * Positions are projected through the current OMatrix into pointer space:
 * x from -1 to +1 across the view, y on the same scale, positive upwards. */

typedef enum {
    QUIVER_ELEMENT_POINT = 0,    /* geometry: P (x, y, depth) */
    QUIVER_ELEMENT_LINE = 1,     /* P, Q */
    QUIVER_ELEMENT_TRIANGLE = 2, /* P, Q, R, then the centre in the fourth slot */
    QUIVER_ELEMENT_QUAD = 3,     /* P, Q, R, S, then the centre in the fifth slot */
    QUIVER_ELEMENT_SURFACE = 4   /* the 16 floats of a model-view matrix */
} QElementKind;

typedef struct {
    uint kind;          /* QElementKind */
    float geometry[16]; /* projected corners as (x, y, depth) triples, or a matrix */
    void *id;           /* the caller's id, never dereferenced */
    uint part;          /* which handle of the widget */
} QElement;

/* Where a user's (gamepad) focus is: the element's representative point. */
typedef struct {
    float pos[3];    /* x, y in pointer space, depth */
    float smooth[2]; /* shown x, y, eased toward pos by the navigation cursor */
    float spare;
    void *id;
    uint part;
} QUserFocus;

#define QUIVER_ELEMENT_USERS 256    /* user focus records */
#define QUIVER_ELEMENT_POINTERS 256 /* pointer results */

/* One-time set-up (later calls do nothing). Call before the first frame. */
void quiver_element_init(void);

/* Projects pos (float[3]) through the top of the current OMatrix and its
 * unproject values into out (float[3]: pointer-space x, y and view depth).
 * Points behind the eye are not rejected. */
void quiver_element_project(const float *pos, float *out);

/* Registration, made in the draw pass. A null id registers nothing. The
 * first registration of a new frame_number starts a new list. */
void quiver_element_add_point(HInputState *input, void *id, uint part, const float *pos);
void quiver_element_add_line(HInputState *input, void *id, uint part, const float *a,
                             const float *b);
/* Part 0. First removes every point registered earlier whose projection lies
 * inside the quad: a panel hides what is behind it. */
void quiver_element_add_quad(HInputState *input, void *id, const float *a, const float *b,
                             const float *c, const float *d);
/* Records the current model-view matrix under id (part 0), so pointers can be
 * mapped onto that plane with quiver_element_surface_project. */
void quiver_element_add_surface(HInputState *input, void *id);

/* Maps the view-space ray (x, y, -1) onto the plane of the first surface
 * registered with id; out (float[2]) gets the hit in the surface's own units.
 * FALSE when no surface has that id. */
boolean quiver_element_surface_project(void *id, float x, float y, float *out);

/* In an event pass, resolves every pointer below pointer_count once per
 * frame; later calls in the same frame do nothing. */
void quiver_element_resolve(HInputState *input);

/* The id (and in *part, which may be null, the part) of the element under
 * pointer index; null when it is over nothing or the index is not in use.
 * Resolves first when needed. */
void *quiver_element_pointer_id(HInputState *input, uint pointer, uint *part);

/* Points a user's focus at an element of the given kind and geometry,
 * taking its representative point. Users at or above 256 are ignored. */
void quiver_element_user_focus_set(uint user, void *id, uint part, uint kind,
                                   const float *geometry);
/* A user's focus record; null for users at or above 256. */
QUserFocus *quiver_element_user_focus_get(uint user);

/* The forced element: widgets treat a set flag as an activation of the
 * element with this id. Nothing in the toolkit core sets it; it starts as
 * (null, FALSE). */
void *quiver_element_forced_id_get(void);
boolean quiver_element_forced_get(void);

/* The elements registered so far (the list of the latest draw pass). */
const QElement *quiver_element_list_get(uint *count);

/* ---- Background surfaces and lights ------------------------------------------ */

/* Widgets sit on lit panels: flat geometry in the current 3D space, lit by up
 * to six point lights that are the first six pointers (brighter while a
 * button is held, glowing while moving, fading at rest). Geometry is given in
 * the current matrix's space; timers run from 0 (hidden) to 1 (shown) and the
 * caller animates them. A panel with an id registers quad elements, so it
 * catches the pointer and hides what was registered before it; a null id
 * draws without registering. The draws return TRUE in an event pass while a
 * pointer holds its first button over the panel's id. */

/* Surface vertex: x, y, z, then light offset x, y and the fragment's alpha. */
#define QUIVER_BACKGROUND_VERTEX_FLOATS 6
/* Free shapes and ring segments share one batch of this many triangles. */
#define QUIVER_BACKGROUND_BATCH_TRIANGLES 128

/* The two sets of six light intensities: the surface shader's (any held
 * button drives a light up) and the image shader's (the first button only). */
#define QUIVER_BACKGROUND_LIGHTS_SURFACE 0
#define QUIVER_BACKGROUND_LIGHTS_IMAGE 1

/* Creates the pools, the batch and the "background surface" and "background
 * image" shaders. After o_init; later calls do nothing. */
void quiver_background_init(void);

/* Makes shader current and sends it surface_color, light_color, light_shade
 * and light_pos0..5 (pointer x, y, -0.75, intensity). The intensities of the
 * set (QUIVER_BACKGROUND_LIGHTS_*) move once per frame, at its first call of
 * a new frame_number, so image warps drawing a frame twice do not age them. */
void quiver_background_lights_set(HInputState *input, OShader *shader, uint set);

/* Draw pass: draws vertex_count surface vertices (at most 786) as triangles,
 * an inverting shadow slightly behind, then the lit surface. */
void quiver_background_surface_draw(HInputState *input, const float *vertices, uint vertex_count);
/* Draw pass: draws the batched shapes and ring segments and empties the batch.
 * Call once per draw pass after the shapes. */
void quiver_background_polygon_flush(HInputState *input);

/* The folding card: unfolds from its fold line (at x + split * width) as
 * timer runs to 1 and is drawn at once. Callers pass split 0.5, fold 0.1.
 * Draws nothing at a timer of 0.01 or less. */
boolean quiver_background_square_draw(HInputState *input, void *id, float x, float y, float width,
                                      float height, float split, float fold, float timer);
/* A free quadrilateral P0..P3, batched; it slides open along P0 -> P1. The
 * light offset tilts its lighting; colour is ignored (pass null). Dropped
 * when the batch is full. */
boolean quiver_background_shape_draw(HInputState *input, void *id, float x0, float y0, float x1,
                                     float y1, float x2, float y2, float x3, float y3, float timer,
                                     float offset_x, float offset_y, float *color, float alpha);
/* A textured panel (texture -1: none) showing the range u_start, v_start,
 * u_scale, v_scale of it; a large one flips in tile by tile while the timer
 * is below 0.999 and registers nothing then. pointer is ignored (pass null). */
boolean quiver_background_image_draw(HInputState *input, void *id, float x, float y, float width,
                                     float height, float u_start, float v_start, float u_scale,
                                     float v_scale, float timer, void *pointer, uint texture);
/* The ring of segment_count segments behind radial menus, centred at
 * (x, y), bent towards the mouse; selected is the segment drawn larger.
 * Draw pass only: the segments join the batch, which is then flushed (with
 * any shapes batched before). Registers nothing. */
void quiver_background_ring_draw(HInputState *input, uint segment_count, float x, float y,
                                 float timer, uint selected);
/* Event pass: moves, turns and zooms the column-major placement matrix
 * (float[16]) while a pointer holds its first button on the element id:
 * drag, scroll about the pointer, two-pointer pinch and turn, second button
 * turn, third button scale; a gamepad user focused on id moves it with the
 * stick while holding Face A. Returns FALSE. */
boolean quiver_background_shape_matrix_interact(HInputState *input, void *id, float *matrix);

/* ---- 3D icons ------------------------------------------------------------------ */

/* Buttons, toggles, radial widgets and manipulator handles are small 3D
 * icons from a fixed set of 82 (numbers 0 to 81), each modelled around its
 * own origin in a unit box so that a draw's scale is the icon's width. They
 * are lit by the pointers: far from every pointer an icon is pressed flat and
 * drawn in flat colours; as a pointer comes near it rises to full depth and
 * is lit. Icons the toolkit itself uses: 0, 17, 18, 19, 21 box handles;
 * 1, 67, 70, 71 gamepad navigation; 2 slider needle; 5 point handle; 6 axis
 * arrow; 12, 13 ring marks; 22, 28, 33, 38, 49, 50 add, delete, settings,
 * play, save, load; 23 exit; 57-65 fill levels (62 the radial select);
 * 66 toggle; 68 knob; 73 colour marker; 74-79 normal, radius and scale
 * handles; 81 rotation arc. The others are general icons for applications
 * (arrows, media controls, files, tools, shapes). */

#define QUIVER_OBJECT_COUNT 82

/* Builds the icon pool, the "3Dobjects" shader and its light image. Needs
 * o_init; later calls do nothing. */
void quiver_object_init(void);

/* In the draw pass, draws icon number icon at (x, y, z) of the current
 * matrix, scale wide; other passes do nothing, and so do numbers from 82 on
 * (the first such number is reported on standard output).
 * flatness 0 lets the nearest pointer decide how flat the icon is; 1 keeps it
 * always at full depth and lit. color (float[3]) replaces the icon's second
 * colour; null keeps its own greys. Leaves blending at (GL_ONE, GL_ZERO) and
 * the icon shader current. */
void quiver_object_draw(HInputState *input, uint icon, float x, float y, float z, float scale,
                        float flatness, const float *color);

/* ---- Font and text drawing ------------------------------------------------------ */

/* Text is drawn with one built-in vector font of filled triangles, in the
 * current 3D space. Glyph units: a capital is one unit high. Character codes
 * are unsigned bytes: 33-254 have glyphs (128-159 as in Windows code page
 * 1252, 160-254 Latin-1); 0-32 and 255 have none and only advance. Spacing
 * between two characters is kerned from four-band edge profiles. */

#define QUIVER_T_SIZE 0.007f /* default text size: scene units per glyph unit */
#define QUIVER_T_SPACE 0.2f  /* default extra spacing between characters, glyph units */

/* Fills the glyph index-list table; later calls do nothing. */
void quiver_font_tables_init(void);
/* Builds the font's vertex pool and the "color font" shader. Needs o_init and
 * quiver_font_tables_init first; later calls do nothing. */
void quiver_text_init(void);

/* Draws text with its origin (left end of the baseline) at (x, y, 0) of the
 * current matrix, size scene units per glyph unit, spacing glyph units added
 * between characters, colour RGBA. At most length characters (compared as
 * unsigned, so -1 means all). Returns the sum of the pair advances of the
 * drawn characters (spacing not included) times size; a null or empty text
 * draws nothing and returns 0. */
float quiver_text_line_draw(float x, float y, float size, float spacing, const char *text,
                            float red, float green, float blue, float alpha, uint length);
/* The width the first length characters occupy: the pair advances of each
 * character with the next (the terminating NUL included) plus spacing each,
 * times size. Centre text by drawing it at x - width / 2. */
float quiver_text_line_length(float size, float spacing, const char *text, uint length);
/* The caret index (0 to the text's length) for position x, in scene units
 * from the text origin. */
uint quiver_text_line_hit(const char *text, float size, float spacing, float x);
/* Advance in glyph units from character a to the character b after it: the
 * largest right edge of a minus left edge of b over the four bands. */
float quiver_text_pair_advance(uint8_t a, uint8_t b);

/* ---- Translation table ---------------------------------------------------------- */

/* Reads "quiver_language_translation.txt" from the working directory, if it
 * exists. Each line "<id=N>text" gives the translation of the application
 * string whose id is N; '$' in the text stands for a line feed; the first
 * entry of an id wins; other lines are ignored. Call once at start-up.
 *
 * An application string's id is quiver_translation_id of its text: the
 * 32-bit FNV-1a hash of its bytes (a line feed is hashed as a line feed).
 * The tool quiver_translation_ids prints "<id=N>text" for each string it is
 * given, which a translator copies into the file and edits after the '>'. */
void quiver_translation_load(void);
/* The translation of text, or text itself when there is none. */
const char *quiver_translate(const char *text);
/* The id under which text is looked up. */
uint quiver_translation_id(const char *text);

/* ---- Text editing widgets -------------------------------------------------------- */

/* Six edits of one line of text or one number, drawn and edited in place.
 * Any user (mouse, touch, a controller's user) starts editing a field by
 * pressing its first button over it; up to 256 users edit at once, each with
 * a caret and a selection of their own. Text edits change the caller's
 * buffer live; number edits work on a private copy of the text and store the
 * number on Return. Colours are RGBA: the normal one, and the active one used
 * while the field is hovered or edited. label and the two pointers are
 * accepted and not used. Buffer sizes count the terminating NUL. */

#define QUIVER_EDIT_USERS 256  /* users that can edit at the same time */
#define QUIVER_EDIT_NUMBER 256 /* bytes of a number edit's private text */

/* What one user is editing. */
typedef struct {
    void *id;          /* the field being edited; null: nothing */
    uint scroll;       /* index of the first character shown */
    uint select_start; /* where the pointer went down */
    uint select_end;   /* the other end: the caret */
    char *text;        /* number edits: private text; text edits: null */
    uint spare;        /* always 0 */
} QEditState;

/* Clears the 256 edit states; later calls do nothing. */
void quiver_text_edit_init(void);
/* TRUE while the user edits some field: the keys that user presses are the
 * field's, so a program keeps its own shortcuts off them. */
boolean quiver_text_edit_busy(uint user);

/* TRUE while some user edits this field. */
boolean quiver_text_line_edit(HInputState *input, void *id, char *text, uint buffer_size, float x,
                              float y, float length, float size, const char *label, void *pointer_a,
                              void *pointer_b, float red, float green, float blue, float alpha,
                              float active_red, float active_green, float active_blue,
                              float active_alpha);
/* As the line edit, but only a row of '*' is ever drawn; "password" when empty. */
boolean quiver_text_password_edit(HInputState *input, void *id, float x, float y, float length,
                                  float size, char *text, uint buffer_size, const char *label,
                                  void *pointer_a, void *pointer_b, float red, float green,
                                  float blue, float alpha, float active_red, float active_green,
                                  float active_blue, float active_alpha);
/* TRUE while edited, and in the pass in which Return stores the value. */
boolean quiver_text_int_edit(HInputState *input, void *id, int32_t *value, float x, float y,
                             float length, float size, void *pointer_a, void *pointer_b, float red,
                             float green, float blue, float alpha, float active_red,
                             float active_green, float active_blue, float active_alpha);
boolean quiver_text_uint_edit(HInputState *input, void *id, uint *value, float x, float y,
                              float length, float size, void *pointer_a, void *pointer_b, float red,
                              float green, float blue, float alpha, float active_red,
                              float active_green, float active_blue, float active_alpha);
boolean quiver_text_float_edit(HInputState *input, void *id, float *value, float x, float y,
                               float length, float size, void *pointer_a, void *pointer_b,
                               float red, float green, float blue, float alpha, float active_red,
                               float active_green, float active_blue, float active_alpha);
boolean quiver_text_double_edit(HInputState *input, void *id, double *value, float x, float y,
                                float length, float size, void *pointer_a, void *pointer_b,
                                float red, float green, float blue, float alpha, float active_red,
                                float active_green, float active_blue, float active_alpha);

/* Helpers on a NUL-terminated text in a buffer of size bytes. Selection ends
 * beyond the text's end are taken as its end. */
/* Replaces the characters between start and end (either order) by insert;
 * FALSE, and nothing changed, when the result would not fit with its NUL. */
boolean quiver_text_replace(char *text, uint size, uint start, uint end, const char *insert);
/* Deletes the selection, or with none the character after the caret; both
 * ends become the selection's lower end. */
void quiver_text_delete(char *text, uint size, uint *select_start, uint *select_end);
/* The same towards the left: with no selection, the character before the caret. */
void quiver_text_backspace(char *text, uint size, uint *select_start, uint *select_end);
/* Replaces the selection by character; both ends become the lower end + 1,
 * but never beyond the text's end (a full buffer takes nothing). */
void quiver_text_insert_char(char *text, uint size, uint *select_start, uint *select_end,
                             char character);
/* Points the user's state at id with the caret at 0, ending what the user
 * edited before; with copy, the state gets a private copy of text in a
 * buffer of size bytes. Users at or above 256 are ignored. */
void quiver_text_edit_begin(uint user, void *id, const char *text, uint size, boolean copy);

/* ---- Text buttons and the radial text popup ---------------------------------------- */

/* Widgets of this and the following sections share these rules. Each is one
 * call made in every pass with the same arguments: it draws and registers its
 * element in the draw pass, reacts in the event pass, and in other passes does
 * nothing and returns its neutral value. id names its element (usually the
 * address of the value it edits); two widgets on screen never share one.
 * A widget is active (drawn in its highlight colour) while the element under
 * a pointer is its id, or while a user whose focus is on it holds "Face A"
 * this frame. It is activated by a pointer's release of button 0 over it (the
 * click rule), by the forced element (quiver_element_forced_get), or by the
 * gamepad rule (a user focused on it pressed "Face A" this frame). While the
 * forced flag is clear, a widget called with a null id reports activation in
 * every event pass. timer, where a widget takes one, is its appearance in
 * 0..1; below 0.999 it draws its appearing form. */

/* A line of text that acts as a push button: drawn with its baseline's left
 * end at (pos_x - center * its length, pos_y), center 0 left-aligned, 0.5
 * centred, 1 right-aligned; size is the letter size, spacing in letter
 * sizes. TRUE in the event pass in which it was clicked or activated; no
 * drag limit. */
boolean quiver_text_button(HInputState *input, void *id, float pos_x, float pos_y, float center,
                           float size, float spacing, const char *text, float red, float green,
                           float blue, float alpha, float red_active, float green_active,
                           float blue_active, float alpha_active);
/* count text buttons one under the other from pos_y down (2.2 letter sizes
 * apart), each aligned by center, all under id (line i is part i). In the
 * event pass, the index of the line activated; otherwise a value outside
 * 0..count-1. The forced element activates line 0. */
uint quiver_text_button_list(HInputState *input, void *id, float pos_x, float pos_y, float center,
                             float size, float spacing, const char **texts, uint count, float red,
                             float green, float blue, float alpha, float red_active,
                             float green_active, float blue_active, float alpha_active);
/* A radial menu of count texts around (pos_x, pos_y), item 0 straight above
 * the centre, growing clockwise, on the ring background. It draws in a view
 * of its own (from the view vantage, so its plane lies on pointer space) and
 * restores the caller's matrix. *time is the caller's opening time: while
 * active it opens at once to 0.2 and then at 2 per second to 1; after that it
 * closes at 2 per second and below 0.0001 draws nothing. In the event pass
 * the index of the item user 0's pointer (more than 0.1 from the centre) or
 * stick points at, else -1; -1 in other passes and while closed. Callers act
 * on the value returned in the event pass in which their trigger is
 * released. */
uint quiver_popup_text(HInputState *input, float pos_x, float pos_y, const char **texts, uint count,
                       float *time, boolean active, float red, float green, float blue,
                       float red_active, float green_active, float blue_active);

/* ---- Icon buttons, toggles and popups ---------------------------------------------- */

/* One icon of the 3D set at (pos_x, pos_y) of the current matrix, scale
 * wide, registered as a point. While timer is below 0.999 the icon appears:
 * rotated by 360 - 360 timer degrees about z and scaled (timer, 2 - timer,
 * timer) about its position. */

/* A push button. Drawn tinted with color (float[3]; null: (0.2, 0.6, 1.0))
 * while active, in its own colours otherwise. TRUE in the event pass of a
 * release over it less than scale from where the button went down, of the
 * forced element, or of Face A of a focused user. */
boolean quiver_widget_icon_button(HInputState *input, void *id, uint icon, float pos_x, float pos_y,
                                  float scale, float timer, float *color);
/* Flips *state (a null state reads as FALSE and is not written) on the press
 * over it, the forced element or Face A of a focused user, and returns TRUE
 * in that event pass. Drawn (0.2, 0.6, 1.0) while TRUE, (1.0, 0.1, 0.3)
 * while FALSE, 1.5 times brighter under a pointer. */
boolean quiver_widget_icon_toggle(HInputState *input, void *id, boolean *state, uint icon,
                                  float pos_x, float pos_y, float scale, float timer);

/* Draws or handles a popup's content like any widget code, in every pass
 * while the popup shows: time is its opening in 0..1, user the caller's. */
typedef void (*QPopupFunc)(HInputState *input, float time, void *user);

/* An icon that opens a popup where it is pressed: a press over it opens one
 * for that pointer, which stays open after the release and closes at the
 * next release once 90 % open (holding the press that long and letting go
 * closes it too); a user focused on it opens one with Face A and closes it by
 * letting go. A popup opens and closes at 4 per second and calls func in the
 * event, draw and main passes while it shows (time above 0.001), so its
 * content fades out for a quarter of a second after closing. In the draw pass
 * func draws in the popup view (pointer space, like quiver_popup_text),
 * moved to where the popup was opened when displace is TRUE. unused is not
 * read. TRUE while a popup of this id is open. */
boolean quiver_popup_detect_icon(HInputState *input, void *id, uint icon, float pos_x, float pos_y,
                                 float scale, float timer, QPopupFunc func, void *user,
                                 boolean displace, void *unused);

/* ---- Gamepad navigation ---------------------------------------------------------- */

/* Lets users without a pointer reach every widget: while a user leans a
 * stick (an axis of type 1 with two or more dimensions, else any with two or
 * more), an arrow is drawn from the user's focus along it and the element
 * nearest to the point 0.4 x the stick ahead, among those ahead of the focus,
 * is marked; Face B moves the focus there, and the shown focus glides after
 * it (about a tenth of a second). Widgets then take Face A from a user whose
 * focus is on them. Call it once per pass after every other widget. Draws in
 * a view of its own and restores the caller's matrix. */
void quiver_widget_navigation(HInputState *input);

/* ---- Radial widgets ---------------------------------------------------------------- */

/* An icon in the layout that, pressed, opens a larger radial control around
 * the press point, drawn in the popup view (pointer space, like
 * quiver_popup_text). Each family keeps 512 slots (0..255 for pointers by
 * index, 256 + u for user u) found by content, so any widget of the family
 * can take a slot once it is closed; a closed slot keeps its id and fades
 * out. Slots open and close at 2.5 per second, timed in the main pass. The
 * icon grows with timer as t + 3t(1 - t) times scale. */

/* Sets *value in 0..1 by the angle of the pointer around the press point (0
 * and 1 straight up, 0.25 to the right), without jumping across the top; it
 * snaps to 10 marks at 0.3 x size (within 0.08 x size), else 12 at 0.4 (within
 * 0.1), else 16 at 0.5 (within 0.08). Within 0.2 x size of the press point the
 * value is back at its start. A press opens the ring and starts a number
 * entry (the float edit on this id); a drag of more than 0.005 ends the entry
 * and the release closes the ring, while a release without moving keeps it
 * open until the entry ends (Return). A focused user opens it with Face A and
 * leans the stick. The icon shows the fill level with a needle; color
 * (float[3]) tints it, null keeps its own colours. unused_a and unused_b are
 * not read. TRUE while a ring of this id is open. */
boolean quiver_widget_slider_radial(HInputState *input, void *id, float *value, float pos_x,
                                    float pos_y, float scale, float size, float unused_a,
                                    float unused_b, float timer, float *color);
/* Sets color (float[3], RGB in 0..1) on a hue and saturation disc of
 * diameter size at the brightness the colour had when the disc opened; the
 * disc opens so that the pointer starts on the colour's own spot and is drawn
 * added onto what is behind it. A focused user holds Face A and leans the
 * stick. TRUE whenever a slot of the family carries this id (slots keep their
 * id after closing). */
boolean quiver_widget_wheel_radial(HInputState *input, void *id, float *color, float pos_x,
                                   float pos_y, float scale, float size, float timer);
/* Opens the radial text popup of count labels where it is pressed; releasing
 * the button closes it, stores the item pointed at in *selected (nothing
 * when the pointer is within 0.1 of the centre) and returns TRUE in that
 * event pass. unused is not read. */
boolean quiver_widget_select_radial(HInputState *input, void *id, uint *selected,
                                    const char **labels, uint count, float pos_x, float pos_y,
                                    float scale, void *unused, float timer);

/* ---- Property panel ------------------------------------------------------------------ */

/* A vertical list of labelled controls drawn from row records: each control
 * is one of the widgets above, with the row's record as its id, running on
 * the value the row holds or points to. Sections fold the rows up to their
 * matching end. */

typedef enum {
    Q_PT_LABEL = 0,          /* label only, 1.4 times larger */
    Q_PT_BUTTON = 1,         /* value.button: icon; result gets the button's return */
    Q_PT_TOGGLE = 2,         /* value.toggle, icon 66 */
    Q_PT_INT = 3,            /* value.integer */
    Q_PT_UINT = 4,           /* value.uinteger */
    Q_PT_DOUBLE = 5,         /* value.real */
    Q_PT_SLIDER = 6,         /* value.slider, in 0..1 */
    Q_PT_TEXT = 7,           /* value.text: buffer and its size */
    Q_PT_PASSWORD = 8,       /* value.text */
    Q_PT_RGB = 9,            /* value.color (float[3]): three sliders on three rows */
    Q_PT_COLOR = 10,         /* value.color: the colour wheel */
    Q_PT_HUE = 11,           /* value.color: a slider on its hue */
    Q_PT_SATURATION = 12,    /* value.color: on its saturation */
    Q_PT_BRIGHTNESS = 13,    /* value.color: on its value */
    Q_PT_SELECT = 14,        /* value.select: labels, count, selected index */
    Q_PT_POPUP = 15,         /* value.popup: the popup icon */
    Q_PT_SECTION_START = 16, /* value.section: a toggle (icon 66) that folds the rows */
    Q_PT_SECTION_END = 17,   /* closes the innermost section; draws nothing */
    Q_PT_COUNT
} QPropertyType;

/* A row's value or pointer and its extra words, by kind: 16 bytes where
 * pointers are 32-bit, as large as the popup row needs where they are wider. */
typedef union {
    struct {
        uint icon;
        boolean result;
    } button;
    boolean toggle;
    int32_t integer;
    uint uinteger;
    double real;
    float slider;
    struct {
        char *text;
        uint size; /* bytes, the terminating NUL included */
    } text;
    float *color;
    struct {
        const char **labels;
        uint count;
        uint selected;
    } select;
    struct {
        uint icon;
        QPopupFunc func;
        void *user;
        boolean displace;
    } popup;
    struct {
        boolean open;
        float openness; /* 0..1, moves towards open at 2 per second */
    } section;
    uint8_t words[16];
} QPropertyValue;

typedef struct {
    uint type; /* QPropertyType */
    const char *name;
    QPropertyValue value;
} QProperty;

/* Draws and runs count rows around the origin of the current matrix: labels
 * end at x = 0, controls lie to the right (icon controls alternating between
 * x 0.115 and 0.065, the text and number edits at pos_x + 0.04), rows 0.04
 * high (an RGB row three times that) centred on y = 0, on a background card.
 * Rows of a section are drawn at its parent's scale times its openness (at
 * most 8 levels: deeper sections stay at the eighth, reported once); rows
 * shrunk to nothing take no input. timer is the panel's appearance; below
 * 0.001 it draws and does nothing. */
void quiver_property_panel(HInputState *input, QProperty *properties, uint count, float pos_x,
                           float timer);

/* ---- Manipulator machinery and point manipulators --------------------------- */

/* A manipulator is a 3D handle that edits a caller's value in place: call it
 * in every pass with the same arguments. The draw pass draws its handles and
 * registers them as elements; the event pass starts, continues and ends drags
 * of pointers (button 0 pressed over a handle, held, released) and of users
 * ("Face A" held while their focus is on a handle; the stick steers where the
 * kind says so) and writes the value. Each kind keeps 512 grab slots, shared
 * by every value it edits: 0-255 for pointers by index, 256-511 for users,
 * so one pointer drags at most one value of a kind at a time. id names the
 * edited value (as a rule its address); matrix null means the current one;
 * scale sizes the handles; timer (0..1, 1 fully shown) flies them in.
 *
 * Every manipulator returns TRUE, in every pass, while some pointer or user
 * is dragging this value (a slot of its kind holds id and is active). */

#define QUIVER_MANIPULATOR_SLOTS 512     /* grab slots per kind */
#define QUIVER_MANIPULATOR_USER_SLOT 256 /* user u's slot is 256 + u */

/* One grab slot of the point, axis, plane, vector and normal kinds. */
typedef struct {
    void *id;        /* the value held (or last held); null in a fresh slot */
    boolean active;  /* the drag is under way */
    uint part;       /* the handle grabbed */
    float offset[3]; /* value - the pointer's 3D position at the grab (object space) */
} QManipulatorGrab;

/* Drags pos (float[3]) parallel to the screen at its own view depth. One
 * screen-aligned handle; a user may grab it but the stick moves nothing. */
boolean quiver_manipulator_point(HInputState *input, OMatrix *matrix, float *pos, void *id,
                                 float scale);
/* Drags pos along one of three arrows (parts 0, 1, 2 for x, y, z) that stand
 * on the side of pos facing the eye and spin with minute_time; a user's
 * stick pushes the grabbed coordinate toward where its arrow points. */
boolean quiver_manipulator_pos_xyz(HInputState *input, OMatrix *matrix, float *pos, void *id,
                                   float scale, float timer);

/* ---- Constrained point, direction, radius and size manipulators ------------- */

/* One grab slot of the radius and scale kinds. */
typedef struct {
    void *id;
    boolean active;
    uint part;        /* the handle grabbed (scale only) */
    float measure[3]; /* radius: [0] = pointer distance at the grab / radius;
                         scale: the pointer's offset from pos along the handle */
    float start[3];   /* radius: [0] the radius shown (eased); scale: the size at the grab */
} QManipulatorSizeGrab;

/* pos moves within the plane through it perpendicular to coordinate axis
 * (0, 1, 2): pos[axis] never changes. A pointer ray along the plane leaves
 * pos as it is. */
boolean quiver_manipulator_point_plane(HInputState *input, OMatrix *matrix, float *pos, void *id,
                                       float scale, uint axis);
/* pos moves along coordinate axis (0, 1, 2): only pos[axis] changes. */
boolean quiver_manipulator_point_axis(HInputState *input, OMatrix *matrix, float *pos, void *id,
                                      float scale, uint axis);
/* pos moves along the line through it with direction vector (float[3]); it
 * jumps onto the pointer's projection at the first drag. Traces the
 * projection on standard output (o_matrix_project_vector). */
boolean quiver_manipulator_point_vector(HInputState *input, OMatrix *matrix, float *pos, void *id,
                                        float scale, const float *vector);
/* Turns the unit direction normal (float[3], id: its address) shown at pos:
 * an arrow to drag (part 6) and six markers along +x, -x, +y, -y, +z, -z
 * (parts 0-5); dragging over a marker snaps to it and prints "Part %u\n". */
boolean quiver_manipulator_normal(HInputState *input, OMatrix *matrix, const float *pos,
                                  float *normal, float scale, float timer);
/* Edits *radius (id: its address) with a ring of twelve segments around pos:
 * the radius follows the pointer's distance from pos in proportion. The ring
 * shown eases toward a new radius in the main pass. A radius of 0, or a grab
 * at the very centre, cannot be changed by a pointer. */
boolean quiver_manipulator_radius(HInputState *input, OMatrix *matrix, const float *pos,
                                  float *radius, float timer);
/* Edits size (float[3], id: its address) around pos with seven handles:
 * parts 0-2 one component, 3-5 two (3: y, z; 4: x, z; 5: x, y), 6 all three
 * alike. Sizes come out positive. */
boolean quiver_manipulator_scale(HInputState *input, OMatrix *matrix, const float *pos, float *size,
                                 float scale, float timer);

/* ---- Box manipulators -------------------------------------------------------- */

/* Rectangles (in x and y) and boxes, by centre and half sizes or by two
 * corners. Every handle's id is id (as a rule the address of the first
 * value); parts name the handles: rectangles 0-3 the edges +x, -x, +y, -y
 * (sliding along their axis), 4-7 the corners (+,+), (-,+), (-,-), (+,-)
 * (sliding in the plane); boxes 0-5 the faces +x, -x, +y, -y, +z, -z, 6-17
 * the edges, 18-25 the corners (moving parallel to the screen). timer flies
 * the handles in from 0.3 x the view distance outside the box. A drag that
 * turns the box inside out goes on with the mirrored handle. Each returns
 * TRUE while one of its handles is dragged. */

/* Edits size (float[2], half extents) about center (float[3], not moved). */
boolean quiver_manipulator_square_centered(HInputState *input, OMatrix *matrix, float *center,
                                           float *size, void *id, float scale, float timer);
/* Edits a.x, a.y, b.x, b.y of the corners a and b (float[3]); an edge dragged
 * past the opposite one stops there and the drag goes on with the opposite. */
boolean quiver_manipulator_square_cornered(HInputState *input, OMatrix *matrix, float *a, float *b,
                                           void *id, float scale, float timer);
/* Edits size (float[3], half extents) about center (float[3], not moved). */
boolean quiver_manipulator_cube_centered(HInputState *input, OMatrix *matrix, float *center,
                                         float *size, void *id, float scale, float timer);
/* Edits the corners min and max (float[3]); they change places on an axis
 * where a drag takes one past the other. */
boolean quiver_manipulator_cube_cornered(HInputState *input, OMatrix *matrix, float *min,
                                         float *max, void *id, float scale, float timer);

/* ---- Rotation manipulator ------------------------------------------------------ */

/* One grab slot of the rotation manipulator. */
typedef struct {
    void *id;
    boolean active;
    uint part;       /* the ring's axis: 0 x, 1 y, 2 z */
    boolean negate;  /* the angle is measured from the negative in-plane direction */
    boolean swap;    /* ... from the ring's second in-plane axis */
    float start[16]; /* the edited matrix at the grab, column-major */
} QManipulatorRotateGrab;

/* Turns rotation (float[16], column-major) about the x, y or z ring around
 * pos (float[3]): quarter arcs on the rings facing the eye (scale sizes
 * them); while dragged a protractor whose ticks the angle snaps to (45, 36
 * and 30 degrees). The turn is applied outside the matrix taken at the
 * grab, about the origin of the space of matrix. Prints "rotate axis ..."
 * on a grab. Returns TRUE in every pass. */
boolean quiver_manipulator_rotate(HInputState *input, OMatrix *matrix, const float *pos,
                                  float *rotation, void *id, float scale, float timer);

#ifdef __cplusplus
}
#endif

#endif
