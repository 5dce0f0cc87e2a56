// The text clipboard; the window system keeps the text and answers other
// programs (on X11 while the frame loop drains messages).
#include "h_window_system.h"
#include "hatch.h"

extern "C" char *hatch_clipboard_get(void) { return h_ws.clipboard_get(); }

extern "C" boolean hatch_clipboard_set(const char *text) {
    return text && h_ws.clipboard_set(text) ? TRUE : FALSE;
}
