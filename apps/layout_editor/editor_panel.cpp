// The property panel of the selected widget.
#include "editor_app.h"

void q_editor_property_panel(HInputState *input) { (void)input; }
