// The action function: the canvas under its matrix, the panel and the menu
// bar, then the keys and the middle button, the add popup, navigation and the
// canvas drag, in that order in every pass.
#include "editor_app.h"

#include <GL/gl.h>

#include <cstring>

#include "editor_export.h"
#include "editor_history.h"
#include "editor_message.h"
#include "editor_model.h"
#include "editor_recovery.h"
#include "editor_selection.h"

// Runs the layout editor's pass: q_editor_action is called with draw, event and main modes and
// takes the canvas, panel, menu and input handlers through a fixed order. All of them work on this
// one shared state, which q_editor_app_reset fills with its starting values. The canvas matrix in
// it places the widgets; dragging, the reset and the fit change it, and the next pass applies it.
// Toolkit start, context setup and the view projection are separate steps.
QEditorApp q_editor_app;

namespace {

void identity(float *m) {
    // Every fifth element is on the diagonal of a 4 by 4 matrix: 0, 5, 10 and 15.
    for (int i = 0; i < 16; i++) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

bool middle_held(const HInputState *input) {
    return input->pointer_count > 0 && input->pointers[0].button[2];
}

// True only in a pass where the button is up now but was down before, so one release triggers one
// export.
bool middle_released(const HInputState *input) {
    return input->pointer_count > 0 && !input->pointers[0].button[2] &&
           input->pointers[0].last_button[2];
}

}  // namespace

void q_editor_app_reset(void) {
    QEditorApp &app = q_editor_app;
    identity(app.canvas_matrix);
    identity(app.menu_matrix);
    // Element 13 is the vertical translation, so this moves the menu down by half a unit.
    app.menu_matrix[13] = -0.5f;
    identity(app.panel_matrix);
    app.play_time = 10;
    app.play_value = 1;
    app.popup_center[0] = 0.5f;
    app.popup_center[1] = 0;
    app.popup_time = 0;
    app.export_flag = FALSE;
    app.control_held = FALSE;
    app.shift_held = FALSE;
    app.typing = FALSE;
    app.pressed_on_canvas = app.press_moved = app.band = FALSE;
    app.offers.clear();
    app.had_widget = FALSE;
    app.save_path.clear();
    // All bits set means that no widget is being edited; 0 could not serve, being a valid index.
    app.editing = ~0u;
}

void q_editor_toolkit_start(void) {
    o_init(reinterpret_cast<OProcLookup>(hatch_gl_proc_address_get()));
    quiver_object_init();
    quiver_font_tables_init();
    quiver_text_init();
    quiver_background_init();
    quiver_element_init();
    quiver_text_edit_init();
}

void q_editor_gl_context(void) {
    glMatrixMode(GL_MODELVIEW);
    glClearColor(0.2f, 0.2f, 0.2f, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
}

// Builds an off-centre frustum so that the plane z = 0 always fills the window, x from -1 to 1 and
// y from -a to a, wherever the eye is. With the eye at x 0.5 and z 1, the near plane at 0.01 spans
// -0.015 to 0.005; at distance 1 that is -1.5 to 0.5 from the eye, which is again -1 to 1.
void q_editor_view_set(void) {
    static OMatrix projection;
    float vantage[3] = {0, 0, 1};
    hatch_view_vantage(vantage);
    const float a = float(hatch_screen_mode_get(nullptr, nullptr, nullptr));
    const float vx = vantage[0], vy = vantage[1], vz = vantage[2];
    o_matrix_identity(&projection);
    o_matrix_frustum(&projection, -0.01f - vx * 0.01f, 0.01f - vx * 0.01f, -0.01f * a - vy * 0.01f,
                     0.01f * a - vy * 0.01f, vz * 0.01f, 100.0f);
    o_matrix_translate(&projection, -vx, -vy, -vz);
    o_matrix_set(&projection);
}

void q_editor_action(HInputState *input, void *user) {
    (void)user;
    QEditorApp &app = q_editor_app;
    if (input->mode == HAM_DRAW) {
        uint width = 0, height = 0;
        hatch_screen_mode_get(&width, &height, nullptr);
        glClearColor(0.2f, 0.2f, 0.2f, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glViewport(0, 0, GLsizei(width), GLsizei(height));
        glEnable(GL_BLEND);
        o_blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    q_editor_selection_sync();
    // Before the panel runs: the Return that ends a field's edit is still the field's.
    if (input->mode == HAM_EVENT) app.typing = quiver_text_edit_busy(0);
    q_editor_view_set();
    OMatrix *matrix = o_matrix_get();
    // The canvas matrix holds only until the pop, so the panel and the menu bar don't move or
    // scale with the canvas.
    o_matrix_push(matrix);
    o_matrix_matrix_mult(matrix, app.canvas_matrix);
    // While the middle button is held, only the widgets' previews remain of the canvas: no grid,
    // no outline and no editing.
    const bool preview_only = middle_held(input);
    if (input->mode == HAM_DRAW && !preview_only) q_editor_canvas_grid(input);
    if (input->mode == HAM_DRAW) q_editor_canvas_previews(input);
    // Cleared in each pass ahead of the canvas and the panel, so the test further down sees only
    // an edit still going on in this pass.
    app.editing = ~0u;
    if (!preview_only) q_editor_canvas_edit(input);
    if (input->mode == HAM_DRAW && !preview_only) q_editor_canvas_outline(input);
    o_matrix_pop(matrix);

    q_editor_property_panel(input);
    q_editor_menu_bar(input);
    if (input->mode == HAM_EVENT) {
        // A drag or a panel edit under way stays one step until it ends.
        if (app.editing == ~0u) q_editor_edit_track(0, FALSE);
        q_editor_keys(input);
        if (middle_released(input)) {
            if (q_editor_export(nullptr))
                q_editor_say("layout_editor: exported %u widgets to %s", q_editor_widget_count,
                             Q_EDITOR_EXPORT_DEFAULT);
            else
                q_editor_say("layout_editor: cannot write %s; nothing was exported",
                             Q_EDITOR_EXPORT_DEFAULT);
        }
    }
    q_editor_overlay(input);
    q_editor_add_popup(input);
    quiver_widget_navigation(input);
    // A rubber band out holds the canvas still.
    if (!q_editor_canvas_select(input))
        quiver_background_shape_matrix_interact(input, app.canvas_matrix, app.canvas_matrix);
    // Only the main pass ticks, so the draw and event passes don't hand over delta_time again.
    if (input->mode == HAM_MAIN)
        q_editor_recovery_tick(app.save_path.c_str(), float(input->delta_time));
}

void q_editor_view_reset(void) { identity(q_editor_app.canvas_matrix); }

// Scales and centres the canvas so that all widgets are in view. With no widgets there are no
// bounds to fit, so it falls back to the plain view.
void q_editor_view_fit(void) {
    if (q_editor_widget_count == 0) {
        q_editor_view_reset();
        return;
    }
    // Starts inside out, so the first widget's bounds replace both corners.
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (uint i = 0; i < q_editor_widget_count; i++) {
        float min[2], max[2];
        q_editor_widget_bounds(&q_editor_widgets[i], min, max);
        for (int a = 0; a < 2; a++) {
            lo[a] = min[a] < lo[a] ? min[a] : lo[a];
            hi[a] = max[a] > hi[a] ? max[a] : hi[a];
        }
    }
    // The view shows x from -1 to 1 and y within the window's aspect; a
    // margin keeps the outermost widgets clear of the edges.
    const float aspect = float(hatch_screen_mode_get(nullptr, nullptr, nullptr));
    // The floor of 0.05 keeps the divisions below from dividing by zero when the widgets span no
    // width or height.
    const float w = hi[0] - lo[0] > 0.05f ? hi[0] - lo[0] : 0.05f;
    const float h = hi[1] - lo[1] > 0.05f ? hi[1] - lo[1] : 0.05f;
    // The tighter direction decides, and 1.6 of the 2 units across leaves a tenth free on each
    // side. With aspect 0.5 and widgets over x 0 to 4 and y 0 to 1, the choices are 0.4 and 0.8,
    // so the scale is 0.4.
    float scale = 1.6f / w < 1.6f * aspect / h ? 1.6f / w : 1.6f * aspect / h;
    // Keeps a lone small widget from filling the window: 0.1 by 0.1 at aspect 1 would give 16 and
    // gets 8.
    scale = scale > 8 ? 8 : scale;
    float *m = q_editor_app.canvas_matrix;
    identity(m);
    m[0] = m[5] = m[10] = scale;
    // Moves the middle of the bounds to the origin after scaling. In the example above this is
    // -0.8, so x 0 to 4 lands on -0.8 to 0.8.
    m[12] = -scale * (lo[0] + hi[0]) / 2;
    m[13] = -scale * (lo[1] + hi[1]) / 2;
}
