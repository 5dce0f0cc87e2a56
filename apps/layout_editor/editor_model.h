// The layout: the widget records, their types and defaults, adding and
// deleting. No GL: the canvas, the file, the export and the undo history all
// work on this.
#pragma once

#include <cstddef>

#include "ambit.h"

// Widget types, in the order of the add popup.
enum QEditorType : uint {
    Q_ET_TEXT_LINE_DRAW = 0,
    Q_ET_TEXT_LINE_EDIT,
    Q_ET_TEXT_PASSWORD_EDIT,
    Q_ET_TEXT_DOUBLE_EDIT,
    Q_ET_TEXT_FLOAT_EDIT,
    Q_ET_TEXT_INT_EDIT,
    Q_ET_TEXT_UINT_EDIT,
    Q_ET_TEXT_BLOCK_DRAW,
    Q_ET_TEXT_BUTTON,
    Q_ET_TEXT_BUTTON_LIST,
    Q_ET_ICON_BUTTON,
    Q_ET_ICON_TOGGLE,
    Q_ET_ICON_POPUP,
    Q_ET_SLIDER_RADIAL,
    Q_ET_WHEEL_RADIAL,
    Q_ET_SELECT_RADIAL,
    Q_ET_BACKGROUND_SQUARE,
    Q_ET_BACKGROUND_SHAPE,
    Q_ET_BACKGROUND_IMAGE,
    Q_ET_COUNT
};

#define Q_EDITOR_NAME_SIZE 32
#define Q_EDITOR_COMMENT_SIZE 1024
#define Q_EDITOR_OPTION_MAX 32   // option strings one widget holds
#define Q_EDITOR_OPTION_SIZE 33  // bytes of one option string buffer
#define Q_EDITOR_OPTION_TEXT 32  // option texts are read and edited in 32 bytes
#define Q_EDITOR_GROWTH 256      // the list grows by this many records
#define Q_EDITOR_GRID 0.02f      // points snap to this grid

struct QEditorWidget {
    uint type;
    char name[Q_EDITOR_NAME_SIZE];  // for text widgets also the text shown
    float pos[8];                   // x0, y0, x1, y1, x2, y2, x3, y3 in canvas space
    char comment[Q_EDITOR_COMMENT_SIZE];
    union {
        struct {
            float size, spacing, center;
            float color[4];
            float color_active[4];
        } text;
        struct {
            // Each points into the widget's own block of 32 buffers of 33
            // bytes, released with the widget.
            char *array[Q_EDITOR_OPTION_MAX];
            uint count;
            float scale;
        } options;
        struct {
            uint icon;
            float scale;
            boolean color_active;  // the colour switch
            float color[4];
        } icon;
        struct {
            float split;
        } window;
        struct {
            float normal[2];
            float transparancy;
        } surface;
        struct {
            float u_start, v_start, u_end, v_end;
        } image;
    } data;
};

// Property groups of the data union.
enum QEditorGroup {
    Q_EG_TEXT,
    Q_EG_OPTIONS,
    Q_EG_ICON,
    Q_EG_WINDOW,
    Q_EG_SURFACE,
    Q_EG_IMAGE,
    Q_EG_NONE
};

// The layout, process-wide: the records, their count, the selected record
// (NULL when none; kept pointing at the same record when the list grows).
extern QEditorWidget *q_editor_widgets;
extern uint q_editor_widget_count;
extern QEditorWidget *q_editor_widget_selected;

// The type's name as the add popup shows it; "" for a type above 18.
const char *q_editor_type_name(uint type);
QEditorGroup q_editor_type_group(uint type);
// Text edit types keep both ends of their field level and drag two handles.
bool q_editor_type_is_text_edit(uint type);
bool q_editor_type_is_background(uint type);

// Appends a record of type at (x, y) with the type's defaults, selects it and
// returns its index; -1 (all bits) when memory ran out (nothing changed then).
uint q_editor_widget_add(uint type, float x, float y);
// Removes the record at index: the last record moves into its place, the
// count drops by one, the selection is cleared.
void q_editor_widget_delete(uint index);
// Removes every record from index on (the last first); the selection is
// cleared when it was among them.
void q_editor_widget_truncate(uint count);
// Removes everything.
void q_editor_layout_clear(void);
// Index of the selected record, -1 (all bits) when none.
uint q_editor_selected_index(void);
void q_editor_select(uint index);

// An options widget's count as the property panel writes it back: never
// above the 32 buffers the widget has. Other types are left alone.
void q_editor_widget_option_count_set(QEditorWidget *widget, uint count);

// Nearest multiple of the grid, halves away from zero.
float q_editor_snap(float value);
// After a handle moved: text edits level their second end, then all eight
// coordinates snap to the grid.
void q_editor_widget_points_settle(QEditorWidget *widget);
// The centre handle: moves all four points so that their mean lands on the
// grid point nearest to (x, y).
void q_editor_widget_centre_move(QEditorWidget *widget, float x, float y);

// Value copies of a record: a record's options live in its own block, so a
// copy carries the texts, not the pointers.
struct QEditorWidgetImage {
    QEditorWidget widget;  // options pointers are not meaningful here
    char options[Q_EDITOR_OPTION_MAX][Q_EDITOR_OPTION_SIZE];
};
// The record a new widget of type at (x, y) starts as, with 32 "option" texts.
void q_editor_widget_image_defaults(QEditorWidgetImage *image, uint type, float x, float y);
void q_editor_widget_image_take(const QEditorWidget *widget, QEditorWidgetImage *image);
// Overwrites the record at index with the image; false when memory ran out.
bool q_editor_widget_image_put(uint index, const QEditorWidgetImage *image);
// Appends the image as a new record (selected); false when memory ran out.
bool q_editor_widget_image_append(const QEditorWidgetImage *image);
bool q_editor_widget_image_equal(const QEditorWidgetImage *a, const QEditorWidgetImage *b);
