// layout_editor: places toolkit widgets on a canvas, saves and loads layouts
// and exports them as C source.
#include "editor_app.h"
#include "editor_recovery.h"

int main(int argc, char **argv) {
    (void)argc;
    quiver_translation_load();
    hatch_init(0, 1, argv, 1200, 800, 16, FALSE, "Quiver Editor");
    q_editor_toolkit_start();
    q_editor_app_reset();
    // Work earlier runs did not save, offered in the window.
    q_editor_recovery_scan(&q_editor_app.offers);
    hatch_gl_context_update_func_set(q_editor_gl_context);
    hatch_action_func_set(q_editor_action, nullptr);
    hatch_launch_main_loop();
    // Unsaved changes stay in the recovery file for the next start.
    q_editor_recovery_exit(q_editor_app.save_path.c_str());
    return 0;
}
