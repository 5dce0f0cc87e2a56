// The widget list: records by value in one array that grows in steps of 256.
// An options widget's 32 option buffers are one block of its own, released
// with the record, so deleting or overwriting a record loses nothing else.
#include "editor_model.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// Growing the list may move this array, so a pointer to a record must not be kept across an add;
// keep its index instead.
QEditorWidget *q_editor_widgets = nullptr;
uint q_editor_widget_count = 0;
QEditorWidget *q_editor_widget_selected = nullptr;

namespace {

// Records allocated, at least q_editor_widget_count. Deleting and truncating do not lower it, so
// the room is reused.
uint capacity = 0;

// Indexed by QEditorType, so the order must match the enum. The same text becomes a new widget's
// name.
const char *const kTypeNames[Q_ET_COUNT] = {
    "text line draw",    "text line edit",       "text password edit",  "text double edit",
    "text float edit",   "text int edit",        "text uint edit",      "text block draw",
    "text button",       "text button list",     "widget icon button",  "widget icon toggle",
    "widget icon popup", "widget slider radial", "widget wheel radial", "widget select radial",
    "background square", "background shape",     "background image"};

// These are the types whose records own heap memory; every release and copy below depends on this
// test.
bool has_options(uint type) { return q_editor_type_group(type) == Q_EG_OPTIONS; }

// The option buffers of one record, or null when it has none.
char *options_block(QEditorWidget *w) {
    // Buffer 0 starts the block, so this pointer is the one to free. The type is tested first
    // because other groups keep different data in the same union bytes.
    return has_options(w->type) ? w->data.options.array[0] : nullptr;
}

// One allocation of 32 * 33 = 1056 bytes. All 32 texts are set, so raising the count later never
// shows an unset buffer.
char *options_block_new() {
    char *block = static_cast<char *>(malloc(Q_EDITOR_OPTION_MAX * Q_EDITOR_OPTION_SIZE));
    if (!block) return nullptr;
    for (uint k = 0; k < Q_EDITOR_OPTION_MAX; k++)
        strcpy(block + k * Q_EDITOR_OPTION_SIZE, "option");
    return block;
}

void options_attach(QEditorWidget *w, char *block) {
    // Without a block the pointers stay as they are, which q_editor_widget_image_defaults uses to
    // get a record with null pointers. Otherwise buffer 2, for example, starts at byte 66.
    if (!block) return;
    for (uint k = 0; k < Q_EDITOR_OPTION_MAX; k++)
        w->data.options.array[k] = block + k * Q_EDITOR_OPTION_SIZE;
}

// Room for one more record; false (and nothing changed) when memory ran out.
bool reserve_one() {
    if (q_editor_widget_count < capacity) return true;
    // The selection is a pointer into the array, so it is turned into an index before realloc can
    // move the records and rebuilt afterwards.
    uint selected = q_editor_selected_index();
    size_t grown = static_cast<size_t>(capacity) + Q_EDITOR_GROWTH;
    auto *list =
        static_cast<QEditorWidget *>(realloc(q_editor_widgets, grown * sizeof(QEditorWidget)));
    // A failed realloc leaves the old array valid, so the globals change only past this test.
    if (!list) return false;
    q_editor_widgets = list;
    capacity = static_cast<uint>(grown);
    q_editor_widget_selected = selected == ~0u ? nullptr : list + selected;
    return true;
}

// Starts a record from all zero bytes, so fields the type does not set are zero. For the options
// types the record takes over block; the others do not use it.
void defaults(QEditorWidget *w, uint type, float x, float y, char *block) {
    memset(w, 0, sizeof *w);
    w->type = type;
    strncpy(w->name, q_editor_type_name(type), Q_EDITOR_NAME_SIZE - 1);
    // The points go diagonally: from (0, 0) they are (0, 0), (0.2, 0.2), (0.4, 0.4) and (0.6,
    // 0.6). The background types below replace some or all of them.
    for (int k = 0; k < 4; k++) {
        w->pos[k * 2] = x + 0.2f * k;
        w->pos[k * 2 + 1] = y + 0.2f * k;
    }
    switch (type) {
        case Q_ET_TEXT_LINE_DRAW:
        case Q_ET_TEXT_LINE_EDIT:
        case Q_ET_TEXT_PASSWORD_EDIT:
        case Q_ET_TEXT_DOUBLE_EDIT:
        case Q_ET_TEXT_INT_EDIT:
        case Q_ET_TEXT_UINT_EDIT:
        case Q_ET_TEXT_BUTTON: {
            auto &t = w->data.text;
            t.size = 0.007f;
            t.spacing = 0.2f;
            t.center = 0;
            const float color[4] = {1, 1, 1, 1}, active[4] = {0.2f, 0.6f, 1, 1};
            memcpy(t.color, color, sizeof color);
            memcpy(t.color_active, active, sizeof active);
            break;
        }
        case Q_ET_TEXT_BUTTON_LIST:
        case Q_ET_SELECT_RADIAL:
            options_attach(w, block);
            // Four of the 32 buffers are in use at first; a higher count needs no further
            // allocation.
            w->data.options.count = 4;
            w->data.options.scale = 0.05f;
            break;
        case Q_ET_ICON_BUTTON:
        case Q_ET_ICON_TOGGLE:
        case Q_ET_ICON_POPUP:
        case Q_ET_SLIDER_RADIAL:
        case Q_ET_WHEEL_RADIAL: {
            auto &i = w->data.icon;
            i.icon = 38;
            i.scale = 0.05f;
            i.color_active = FALSE;
            for (float &c : i.color) c = 1;
            break;
        }
        case Q_ET_BACKGROUND_SQUARE:
            // Only the second point moves, to the opposite corner; the last two keep their
            // diagonal places.
            w->pos[2] = x + 0.1f;
            w->pos[3] = y + 0.1f;
            w->data.window.split = 0.5f;
            break;
        case Q_ET_BACKGROUND_SHAPE: {
            const float corners[8] = {x, y, x + 0.1f, y, x + 0.1f, y + 0.1f, x, y + 0.1f};
            memcpy(w->pos, corners, sizeof corners);
            w->data.surface.transparancy = 0.5f;
            break;
        }
        case Q_ET_BACKGROUND_IMAGE:
            w->pos[2] = x + 0.1f;
            w->pos[3] = y + 0.1f;
            w->data.image.u_end = 1;
            w->data.image.v_end = 1;
            break;
        default:  // "text float edit", "text block draw" and unknown types: no defaults
            break;
    }
}

// Zeroes what follows the terminator, so that equal texts are equal bytes.
void text_canonical(char *text, size_t size) {
    // The search stops one byte short, so a text without a terminator is cut to size - 1
    // characters. "Add" in 32 bytes gives n = 3 and 29 zeroed bytes.
    size_t n = strnlen(text, size - 1);
    memset(text + n, 0, size - n);
}

}  // namespace

const char *q_editor_type_name(uint type) { return type < Q_ET_COUNT ? kTypeNames[type] : ""; }

QEditorGroup q_editor_type_group(uint type) {
    // The order of the tests matters: the button list (9) lies below the icon types (10 to 14), so
    // it must be caught before the upper bound alone decides for the icon group.
    if (type <= Q_ET_TEXT_BUTTON) return Q_EG_TEXT;
    if (type == Q_ET_TEXT_BUTTON_LIST || type == Q_ET_SELECT_RADIAL) return Q_EG_OPTIONS;
    if (type <= Q_ET_WHEEL_RADIAL) return Q_EG_ICON;
    if (type == Q_ET_BACKGROUND_SQUARE) return Q_EG_WINDOW;
    if (type == Q_ET_BACKGROUND_SHAPE) return Q_EG_SURFACE;
    if (type == Q_ET_BACKGROUND_IMAGE) return Q_EG_IMAGE;
    return Q_EG_NONE;
}

bool q_editor_type_is_text_edit(uint type) {
    return type == Q_ET_TEXT_LINE_EDIT || type == Q_ET_TEXT_PASSWORD_EDIT ||
           type == Q_ET_TEXT_DOUBLE_EDIT || type == Q_ET_TEXT_INT_EDIT ||
           type == Q_ET_TEXT_UINT_EDIT;
}

bool q_editor_type_is_background(uint type) {
    return type >= Q_ET_BACKGROUND_SQUARE && type <= Q_ET_BACKGROUND_IMAGE;
}

uint q_editor_widget_add(uint type, float x, float y) {
    char *block = nullptr;
    // The block is obtained before the list grows, so either failure leaves the records, count and
    // selection unchanged.
    if (has_options(type) && !(block = options_block_new())) return ~0u;
    if (!reserve_one()) {
        free(block);
        return ~0u;
    }
    // Taken only after reserve_one, which may have moved the array.
    QEditorWidget *w = &q_editor_widgets[q_editor_widget_count];
    defaults(w, type, x, y, block);
    q_editor_widget_selected = w;
    return q_editor_widget_count++;
}

void q_editor_widget_delete(uint index) {
    if (index >= q_editor_widget_count) return;
    // Freed before the last record is copied over it, or the pointer would be lost. The copy hands
    // that record's block to its new slot. Deleting index 1 of 4 moves record 3 to 1 and leaves 3
    // records; undo in the history relies on this exact move.
    free(options_block(&q_editor_widgets[index]));
    q_editor_widget_count--;
    if (index != q_editor_widget_count)
        q_editor_widgets[index] = q_editor_widgets[q_editor_widget_count];
    q_editor_widget_selected = nullptr;
}

void q_editor_widget_truncate(uint count) {
    // Taking from the end moves no other record, so the remaining indices stay valid. A count at
    // or above the current one does nothing.
    while (q_editor_widget_count > count) {
        uint last = q_editor_widget_count - 1;
        if (q_editor_widget_selected == &q_editor_widgets[last]) q_editor_widget_selected = nullptr;
        free(options_block(&q_editor_widgets[last]));
        q_editor_widget_count = last;
    }
}

void q_editor_layout_clear(void) {
    q_editor_widget_truncate(0);
    q_editor_widget_selected = nullptr;
}

uint q_editor_selected_index(void) {
    if (!q_editor_widget_selected) return ~0u;
    return static_cast<uint>(q_editor_widget_selected - q_editor_widgets);
}

void q_editor_select(uint index) {
    // An index past the end, including the ~0u that q_editor_selected_index returns for none,
    // clears the selection.
    q_editor_widget_selected = index < q_editor_widget_count ? &q_editor_widgets[index] : nullptr;
}

void q_editor_widget_option_count_set(QEditorWidget *widget, uint count) {
    if (!has_options(widget->type)) return;
    widget->data.options.count = count < Q_EDITOR_OPTION_MAX ? count : Q_EDITOR_OPTION_MAX;
}

float q_editor_snap(float value) {
    // round() takes halves away from zero.
    return static_cast<float>(std::round(static_cast<double>(value) / Q_EDITOR_GRID)) *
           Q_EDITOR_GRID;
}

void q_editor_widget_points_settle(QEditorWidget *widget) {
    // Both ends take the first one's height before snapping: y0 = 0.033 and y1 = 0.07 both end at
    // 0.04.
    if (q_editor_type_is_text_edit(widget->type)) widget->pos[3] = widget->pos[1];
    for (float &p : widget->pos) p = q_editor_snap(p);
}

void q_editor_widget_centre_move(QEditorWidget *widget, float x, float y) {
    float mean[2] = {0, 0};
    for (int k = 0; k < 4; k++) {
        mean[0] += widget->pos[k * 2] * 0.25f;
        mean[1] += widget->pos[k * 2 + 1] * 0.25f;
    }
    // One offset moves all points, so the shape is kept and only the mean is on the grid. Points
    // at x = 0, 0.1, 0.1, 0 have mean 0.05; moved to 0.2 they become 0.15 and 0.25, which are off
    // it.
    float dx = q_editor_snap(x) - mean[0], dy = q_editor_snap(y) - mean[1];
    for (int k = 0; k < 4; k++) {
        widget->pos[k * 2] += dx;
        widget->pos[k * 2 + 1] += dy;
    }
}

void q_editor_widget_image_defaults(QEditorWidgetImage *image, uint type, float x, float y) {
    memset(image, 0, sizeof *image);
    // No block is passed, so the image owns no memory; its option texts go into its own array, as
    // in q_editor_widget_image_take.
    defaults(&image->widget, type, x, y, nullptr);
    if (has_options(type))
        for (auto &option : image->options) strcpy(option, "option");
}

void q_editor_widget_image_take(const QEditorWidget *widget, QEditorWidgetImage *image) {
    // Clearing first, and the text tails below, make images of equal records match byte for byte,
    // as q_editor_widget_image_equal needs.
    memset(image, 0, sizeof *image);
    image->widget = *widget;
    text_canonical(image->widget.name, sizeof image->widget.name);
    text_canonical(image->widget.comment, sizeof image->widget.comment);
    if (!has_options(widget->type)) return;
    for (uint k = 0; k < Q_EDITOR_OPTION_MAX; k++) {
        // The pointers lead into the live record's block; left in, they would make equal options
        // compare as different and could outlive that block.
        image->widget.data.options.array[k] = nullptr;
        // Copies at most 32 bytes; the 33rd is still zero and ends the text.
        strncpy(image->options[k], widget->data.options.array[k], Q_EDITOR_OPTION_SIZE - 1);
    }
}

bool q_editor_widget_image_put(uint index, const QEditorWidgetImage *image) {
    if (index >= q_editor_widget_count) return false;
    QEditorWidget *w = &q_editor_widgets[index];
    // The target's own block is reused when both types have options, allocated when only the image
    // does, and freed when only the target does. Allocation comes first, so a failure leaves the
    // record untouched.
    char *block = options_block(w);
    bool wants = has_options(image->widget.type);
    if (wants && !block && !(block = options_block_new())) return false;
    if (!wants) {
        free(block);
        block = nullptr;
    }
    *w = image->widget;
    if (block) {
        // The assignment above overwrote the pointers with the image's, so the record's block must
        // be attached again before the texts are copied.
        options_attach(w, block);
        for (uint k = 0; k < Q_EDITOR_OPTION_MAX; k++)
            memcpy(w->data.options.array[k], image->options[k], Q_EDITOR_OPTION_SIZE);
    }
    return true;
}

bool q_editor_widget_image_append(const QEditorWidgetImage *image) {
    // A record of no options first, so that put finds nothing to release.
    if (q_editor_widget_add(Q_ET_TEXT_BLOCK_DRAW, 0, 0) == ~0u) return false;
    if (q_editor_widget_image_put(q_editor_widget_count - 1, image)) return true;
    // Takes the placeholder record away again; as adding had selected it, nothing is selected
    // afterwards.
    q_editor_widget_truncate(q_editor_widget_count - 1);
    return false;
}

bool q_editor_widget_image_equal(const QEditorWidgetImage *a, const QEditorWidgetImage *b) {
    // Compares bytes, not values, so both images should come from the functions above; 0.0 and
    // -0.0 count as different.
    return memcmp(a, b, sizeof *a) == 0;
}
