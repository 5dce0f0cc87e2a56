// The text edits: one of each kind, each on a value of its own shown beside
// it, and two line edits side by side for two users at once.
#include "gallery.h"

#include <cstdio>
#include <cstring>

namespace {

// A field ends at -0.55 + 0.6 = 0.05, which leaves 0.1 before the value column at kValueX.
constexpr float kLabelX = -0.9f, kFieldX = -0.55f, kFieldLength = 0.6f, kValueX = 0.15f;
constexpr float kRowStep = 0.1f, kFirstRow = 0.22f;
const float kNormal[4] = {0.8f, 0.8f, 0.8f, 1}, kActive[4] = {1, 0.85f, 0.2f, 1};

// The four texts share one size. line_edit and the strcpy calls in the reports depend on that, so
// change them together.
struct TextEditPage {
    char line[64] = "";
    char password[64] = "";
    int32_t whole = -7;
    uint count = 42;
    float ratio = 0.25f;
    double precise = 2;
    char left[64] = "";
    char right[64] = "";
};
TextEditPage page;
// Starts with the same defaults as page, so the first report is the first edit.
TextEditPage shown;  // the values last reported

// The text's address serves as the widget's identity as well as its buffer, so each field needs
// its own array. The size comes from page.line because text is only a pointer here; pass nothing
// but 64-byte texts.
boolean line_edit(HInputState *input, char *text, float x, float y, float length) {
    return quiver_text_line_edit(input, text, text, sizeof page.line, x, y, length,
                                 kGalleryTextSize, "", nullptr, nullptr, kNormal[0], kNormal[1],
                                 kNormal[2], kNormal[3], kActive[0], kActive[1], kActive[2],
                                 kActive[3]);
}

// The widgets, called in every pass; labels and values in the draw pass.
void edits(GalleryContext *context) {
    HInputState *input = context->input;
    const float *n = kNormal, *a = kActive;
    float y = context->aspect - kFirstRow;
    float rows[7];
    // Steps down before storing, so the first row is a full step below the start. With an aspect
    // of 1 the rows run from 0.68 down to 0.08.
    for (float &row : rows) row = (y -= kRowStep);
    line_edit(input, page.line, kFieldX, rows[0], kFieldLength);
    // Here the identity comes first and the buffer with its size later, unlike in the line edit.
    quiver_text_password_edit(input, page.password, kFieldX, rows[1], kFieldLength,
                              kGalleryTextSize, page.password, sizeof page.password, "", nullptr,
                              nullptr, n[0], n[1], n[2], n[3], a[0], a[1], a[2], a[3]);
    quiver_text_int_edit(input, &page.whole, &page.whole, kFieldX, rows[2], kFieldLength,
                         kGalleryTextSize, nullptr, nullptr, n[0], n[1], n[2], n[3], a[0], a[1],
                         a[2], a[3]);
    quiver_text_uint_edit(input, &page.count, &page.count, kFieldX, rows[3], kFieldLength,
                          kGalleryTextSize, nullptr, nullptr, n[0], n[1], n[2], n[3], a[0], a[1],
                          a[2], a[3]);
    quiver_text_float_edit(input, &page.ratio, &page.ratio, kFieldX, rows[4], kFieldLength,
                           kGalleryTextSize, nullptr, nullptr, n[0], n[1], n[2], n[3], a[0], a[1],
                           a[2], a[3]);
    quiver_text_double_edit(input, &page.precise, &page.precise, kFieldX, rows[5], kFieldLength,
                            kGalleryTextSize, nullptr, nullptr, n[0], n[1], n[2], n[3], a[0], a[1],
                            a[2], a[3]);
    // The last row holds two shorter fields, from -0.55 to -0.05 and from 0.15 to 0.65. The second
    // starts in the value column, so this row shows no value.
    line_edit(input, page.left, kFieldX, rows[6], 0.5f);
    line_edit(input, page.right, kValueX, rows[6], 0.5f);
    if (input->mode != HAM_DRAW) return;

    const char *labels[] = {"Line", "Password", "Int", "Uint", "Float", "Double", "Two users"};
    for (int i = 0; i < 7; i++) gallery_label(kLabelX, rows[i], labels[i]);
    // Room for a line of up to 63 characters, a space and 31 bytes of translated prefix; snprintf
    // cuts off anything longer.
    char text[96];
    snprintf(text, sizeof text, "%s %s", quiver_translate("value:"), page.line);
    gallery_text(kValueX, rows[0], text);
    // The password itself is never shown: only how long it is.
    gallery_value(kValueX, rows[1], "length:", double(strlen(page.password)));
    gallery_value(kValueX, rows[2], "value:", page.whole);
    gallery_value(kValueX, rows[3], "value:", page.count);
    gallery_value(kValueX, rows[4], "value:", double(page.ratio));
    gallery_value(kValueX, rows[5], "value:", page.precise);
    gallery_label(kFieldX, rows[6] - 0.06f, "mouse and keyboard, or a touch or controller user,");
    gallery_label(kFieldX, rows[6] - 0.1f, "each edit one field with a caret of their own");
}

// Copies without a bound, so last must be at least as large as now; the callers pass matching
// fields of page and shown.
void text_report(const char *name, const char *now, char *last) {
    if (strcmp(now, last) == 0) return;
    gallery_report("%s %s", name, now);
    strcpy(last, now);
}

// Changed values, once each, after the frame is shown.
void report() {
    text_report("line", page.line, shown.line);
    // Compares lengths alone, so a new password of equal length is not reported. The copy below is
    // made either way and stays inside the program.
    if (strlen(page.password) != strlen(shown.password))
        gallery_report("password length %zu", strlen(page.password));
    strcpy(shown.password, page.password);
    // The assignment inside the argument stores the new value as it is reported, so each change is
    // reported once. The next three lines work the same way.
    if (page.whole != shown.whole) gallery_report("int %d", int(shown.whole = page.whole));
    if (page.count != shown.count) gallery_report("uint %u", unsigned(shown.count = page.count));
    if (page.ratio != shown.ratio) gallery_report("float %g", double(shown.ratio = page.ratio));
    if (page.precise != shown.precise) gallery_report("double %g", shown.precise = page.precise);
    text_report("left", page.left, shown.left);
    text_report("right", page.right, shown.right);
}

}  // namespace

void gallery_page_text_edit(GalleryContext *context) {
    edits(context);
    // The edits run in every pass but the report only in the main pass, so several changes to one
    // value between two main passes give a single line with the latest value.
    if (context->input->mode == HAM_MAIN) report();
}
