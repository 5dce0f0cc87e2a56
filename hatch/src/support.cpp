// What this platform offers: context types and the capability table.
#include "h_core.h"

extern "C" {

boolean hatch_support_context(int context_type) { return context_type == 0 || context_type == 2; }

uint hatch_support_functionality(uint query) {
    // Mouse warp works but is reported as unavailable, as callers expect.
    static const uint table[] = {
        H_POINTER_MAX,  // H_SF_POINTER_COUNT_MAX
        H_POINTER_MAX,  // H_SF_TOUCH_POINTER_COUNT_MAX
        3,              // H_SF_MOUSE_BUTTON_COUNT
        1,              // H_SF_FULLSCREEN
        1,              // H_SF_VIEW_POSITION
        0,              // H_SF_VIEW_ROTATION
        0,              // H_SF_MOUSE_WARP
        1,              // H_SF_EXECUTE
        1,              // H_SF_REQUESTER
        1,              // H_SF_CLIPBOARD
    };
    return query < sizeof(table) / sizeof(table[0]) ? table[query] : 0;
}

}  // extern "C"
