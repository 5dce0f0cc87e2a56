// Two property panels editing one small record, with a row of every kind:
// the rows are filled from the record in every pass and what the panel
// changed is taken back, as an application keeps its own values. Each change
// is reported as "properties FIELD VALUE" (the secret by its length only).
#include "gallery.h"
#include "radial_pages.h"

#include <cstring>

namespace {

// Where the two panels stand on the page (the end-to-end test uses these).
constexpr float kPanelY = -0.085f, kPanelScale = 1.8f, kLeftX = -0.45f, kRightX = 0.5f;

// Record::shape indexes this table, in the select row and in changes_report. The row takes its
// length from sizeof, so a name added here needs no other change.
const char *g_shapes[] = {"Circle", "Square", "Triangle", "Star"};

// The initial values double as the reset state: rows_take assigns a fresh Record on Reset.
struct Record {
    char name[32] = "widget";
    char secret[32] = "";
    int32_t count = 3;
    uint steps = 10;
    double weight = 1.5;
    float level = 0.25f;
    boolean visible = TRUE;
    float color[3] = {0.2f, 0.6f, 1.0f};
    float tint[3] = {0.9f, 0.5f, 0.1f};
    uint shape = 0;
    boolean advanced = TRUE;
    float openness = 1;
    float depth = 0.5f;
};

// These must match the rows that rows_fill writes, left[0] to left[11] and right[0] to right[7];
// rows_take reads them by the same numbers.
constexpr uint kLeftRows = 12, kRightRows = 8;

struct PropertiesPage {
    float timer = 0;
    // record is the live data, shown a copy as of the last report. Both start with the same
    // values, so nothing is reported until something changes.
    Record record, shown;
    QProperty left[kLeftRows] = {}, right[kRightRows] = {};
};
PropertiesPage page;

QProperty row(uint type, const char *name) {
    // Zeroing the whole row clears what the last pass left in it, such as a button's result.
    QProperty r = {};
    r.type = type;
    r.name = name;
    return r;
}

// The popup row's content, around where it was opened.
void more_content(HInputState *input, float time, void *) {
    if (input->mode != HAM_DRAW) return;
    glDisable(GL_DEPTH_TEST);
    quiver_background_square_draw(input, nullptr, 0.03f, -0.12f, 0.32f, 0.12f, 0.5f, 0.1f, time);
    quiver_text_line_draw(0.06f, -0.07f, kGalleryTextSize, QUIVER_T_SPACE, "more settings", 1, 1, 1,
                          time, uint(-1));
}

// Numbers, toggles and the selection are copied into the rows, so rows_take has to fetch them
// back. Text and colours go in as pointers to the record's own arrays, so edits through them land
// in the record directly.
void rows_fill(Record &r) {
    QProperty *p = page.left;
    p[0] = row(Q_PT_LABEL, "Record");
    p[1] = row(Q_PT_BUTTON, "Reset");
    p[1].value.button.icon = 28;
    p[2] = row(Q_PT_TOGGLE, "Visible");
    p[2].value.toggle = r.visible;
    p[3] = row(Q_PT_INT, "Count");
    p[3].value.integer = r.count;
    p[4] = row(Q_PT_UINT, "Steps");
    p[4].value.uinteger = r.steps;
    p[5] = row(Q_PT_DOUBLE, "Weight");
    p[5].value.real = r.weight;
    p[6] = row(Q_PT_SLIDER, "Level");
    p[6].value.slider = r.level;
    p[7] = row(Q_PT_TEXT, "Name");
    p[7].value.text = {r.name, sizeof r.name};
    p[8] = row(Q_PT_PASSWORD, "Secret");
    p[8].value.text = {r.secret, sizeof r.secret};
    p[9] = row(Q_PT_SECTION_START, "Advanced");
    // The row is rebuilt in each pass, so openness has to live in the record to carry over.
    p[9].value.section = {r.advanced, r.openness};
    p[10] = row(Q_PT_SLIDER, "Depth");
    p[10].value.slider = r.depth;
    p[11] = row(Q_PT_SECTION_END, nullptr);

    QProperty *q = page.right;
    q[0] = row(Q_PT_LABEL, "Colours");
    q[1] = row(Q_PT_RGB, "RGB");
    q[1].value.color = r.color;
    q[2] = row(Q_PT_COLOR, "Color");
    // The same array as in the RGB row, so both rows work on one colour.
    q[2].value.color = r.color;
    q[3] = row(Q_PT_HUE, "Hue");
    q[4] = row(Q_PT_SATURATION, "Saturation");
    q[5] = row(Q_PT_BRIGHTNESS, "Brightness");
    for (uint i = 3; i <= 5; i++) q[i].value.color = r.tint;
    q[6] = row(Q_PT_SELECT, "Shape");
    q[6].value.select = {g_shapes, sizeof g_shapes / sizeof g_shapes[0], r.shape};
    q[7] = row(Q_PT_POPUP, "More");
    q[7].value.popup = {33, more_content, nullptr, TRUE};
}

void rows_take(Record &r) {
    const QProperty *p = page.left;
    // After a reset the other rows still hold the old values, and taking them back would undo it.
    // The assignment changes the contents of the record's arrays, not their addresses, so the
    // pointers in the rows stay valid.
    if (p[1].value.button.result)
        r = Record();  // Reset
    else {
        r.visible = p[2].value.toggle;
        r.count = p[3].value.integer;
        r.steps = p[4].value.uinteger;
        r.weight = p[5].value.real;
        r.level = p[6].value.slider;
        r.advanced = p[9].value.section.open;
        r.openness = p[9].value.section.openness;
        r.depth = p[10].value.slider;
        r.shape = page.right[6].value.select.selected;
    }
}

void changes_report(const Record &r, Record &s) {
    if (std::strcmp(r.name, s.name) != 0) gallery_report("properties name %s", r.name);
    if (std::strlen(r.secret) != std::strlen(s.secret))
        gallery_report("properties secret %zu characters", std::strlen(r.secret));
    if (r.count != s.count) gallery_report("properties count %d", int(r.count));
    if (r.steps != s.steps) gallery_report("properties steps %u", r.steps);
    if (r.weight != s.weight) gallery_report("properties weight %g", r.weight);
    if (r.level != s.level) gallery_report("properties level %g", double(r.level));
    if (r.visible != s.visible) gallery_report("properties visible %d", int(r.visible));
    if (r.advanced != s.advanced) gallery_report("properties advanced %d", int(r.advanced));
    if (r.depth != s.depth) gallery_report("properties depth %g", double(r.depth));
    if (r.shape != s.shape) gallery_report("properties shape %s", g_shapes[r.shape]);
    if (std::memcmp(r.color, s.color, sizeof r.color) != 0)
        gallery_report("properties color %.3f %.3f %.3f", double(r.color[0]), double(r.color[1]),
                       double(r.color[2]));
    if (std::memcmp(r.tint, s.tint, sizeof r.tint) != 0)
        gallery_report("properties tint %.3f %.3f %.3f", double(r.tint[0]), double(r.tint[1]),
                       double(r.tint[2]));
    // Copied last, after the comparisons, so each change is reported once. This also carries
    // openness over, which has no report of its own.
    s = r;
}

// A panel under its own placement: moved to x and twice the toolkit's size,
// so its labels read like the gallery's.
void panel(HInputState *input, QProperty *rows, uint count, float x) {
    o_matrix_push(nullptr);
    // Translating before scaling keeps x and kPanelY in page units: a point 0.1 right of the left
    // panel's origin lands at -0.45 + 0.18 = -0.27.
    o_matrix_translate(nullptr, x, kPanelY, 0);
    o_matrix_scale(nullptr, kPanelScale, kPanelScale, kPanelScale);
    quiver_property_panel(input, rows, count, 0, page.timer);
    o_matrix_pop(nullptr);
}

}  // namespace

void gallery_page_properties(GalleryContext *context) {
    HInputState *input = context->input;
    gallery_appear(input, &page.timer);
    gallery_icons_begin(input);
    // Fill, panels, take: the order must hold in each pass, since the next rows_fill overwrites
    // whatever the panels changed in the rows.
    rows_fill(page.record);
    panel(input, page.left, kLeftRows, kLeftX);
    panel(input, page.right, kRightRows, kRightX);
    rows_take(page.record);
    gallery_icons_end(input);
    // shown is updated only here, so a difference that arises in another pass is still there to
    // report in the next event pass.
    if (input->mode == HAM_EVENT) changes_report(page.record, page.shown);
    if (input->mode != HAM_DRAW) return;
    gallery_label(-0.9f, context->aspect - 0.22f,
                  "a record with a row of every kind; click a number or text to type");
}
