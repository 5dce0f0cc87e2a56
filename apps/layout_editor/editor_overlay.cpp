// Texts in the window's corners, clear of the menu bar (bottom middle) and
// the property panel (middle): the status line bottom left, the first
// screen's hint and the recovery offers top left. They are drawn in pointer
// space, untouched by the canvas's moves.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "editor_app.h"
#include "editor_history.h"
#include "editor_message.h"
#include "editor_model.h"
#include "editor_recovery.h"

namespace {

constexpr float kSize = 0.011f, kSpacing = 0.2f, kLine = 0.028f, kLeft = -0.98f;
constexpr uint kOffersShown = 8;

const char kHint[] =
    "Hold the right button to add a widget, release over its name. Left button: drag handles, "
    "click to select, drag the canvas; middle: hold to preview, release to export.";

// Ids of the offers' buttons: Restore and Dismiss of each line.
boolean offer_ids[kOffersShown][2];

// The top of the window in pointer space (y upwards, x from -1 to 1).
float top(void) { return float(hatch_screen_mode_get(nullptr, nullptr, nullptr)); }

// A line that would run past the right edge is drawn smaller.
void text(float x, float y, const char *line, float r, float g, float b) {
    const float room = 0.99f - x, length = quiver_text_line_length(kSize, kSpacing, line, ~0u);
    const float size = length > room ? kSize * room / length : kSize;
    quiver_text_line_draw(x, y, size, kSpacing, line, r, g, b, 1, ~0u);
}

bool button(HInputState *input, boolean *id, float x, float y, const char *label) {
    return quiver_text_button(input, id, x, y, 0, kSize, kSpacing, label, 1, 0.8f, 0.3f, 1, 1, 1, 1,
                              1);
}

void offers(HInputState *input, float y) {
    QEditorApp &app = q_editor_app;
    if (input->mode == HAM_DRAW)
        text(kLeft, y,
             "Unsaved work of an earlier run (Return restores the first, Escape dismisses it):", 1,
             1, 1);
    const uint shown = std::min<uint>(uint(app.offers.size()), kOffersShown);
    for (uint i = 0; i < shown; i++) {
        const float at = y - kLine * float(i + 1);
        if (input->mode == HAM_DRAW)
            text(kLeft + 0.2f, at, q_editor_recovery_describe(app.offers[i]).c_str(), 0.9f, 0.9f,
                 0.9f);
        if (button(input, &offer_ids[i][0], kLeft, at, "Restore")) {
            q_editor_offer_restore(i);
            return;  // the list changed
        }
        if (button(input, &offer_ids[i][1], kLeft + 0.1f, at, "Dismiss")) {
            q_editor_offer_dismiss(i);
            return;
        }
    }
}

}  // namespace

void q_editor_overlay(HInputState *input) {
    QEditorApp &app = q_editor_app;
    if (q_editor_widget_count > 0) app.had_widget = TRUE;
    if (input->mode != HAM_DRAW && input->mode != HAM_EVENT) return;
    q_editor_view_set();
    const float y = top() - 0.04f;
    if (input->mode == HAM_DRAW && !app.had_widget) text(kLeft, y, kHint, 1, 1, 1);
    if (!app.offers.empty()) offers(input, app.had_widget ? y : y - kLine * 1.5f);
    if (input->mode == HAM_DRAW && q_editor_message_latest()[0])
        text(kLeft, -top() + 0.025f, q_editor_message_latest(), 1, 0.95f, 0.6f);
}

void q_editor_offer_restore(uint index) {
    QEditorApp &app = q_editor_app;
    if (index >= app.offers.size()) return;
    const QEditorRecoveryFile offer = app.offers[index];
    const uint before = q_editor_widget_count;
    const boolean whole = q_editor_do_load(offer.file.c_str());
    const uint read = q_editor_widget_count - before;
    if (read == 0 && !whole) {
        q_editor_say("layout_editor: %s could not be read; it is left where it is",
                     offer.file.c_str());
        return;
    }
    app.offers.erase(app.offers.begin() + long(index));
    if (app.save_path.empty()) app.save_path = offer.layout;
    // This run's recovery file holds the work before the old one goes.
    q_editor_recovery_flush(app.save_path.c_str());
    if (!q_editor_recovery_own().empty() && std::filesystem::exists(q_editor_recovery_own()))
        std::remove(offer.file.c_str());
    q_editor_say("layout_editor: restored %u widgets from %s%s%s", read, offer.file.c_str(),
                 offer.layout.empty() ? "" : ", work on ", offer.layout.c_str());
}

void q_editor_offer_dismiss(uint index) {
    QEditorApp &app = q_editor_app;
    if (index >= app.offers.size()) return;
    const std::string file = app.offers[index].file;
    app.offers.erase(app.offers.begin() + long(index));
    if (std::remove(file.c_str()) == 0)
        q_editor_say("layout_editor: dismissed and removed %s", file.c_str());
    else
        q_editor_say("layout_editor: dismissed %s (it could not be removed)", file.c_str());
}

void q_editor_offers_saved(const char *path) {
    QEditorApp &app = q_editor_app;
    for (size_t i = app.offers.size(); i-- > 0;) {
        if (app.offers[i].layout != path) continue;
        std::remove(app.offers[i].file.c_str());
        app.offers.erase(app.offers.begin() + long(i));
    }
}
