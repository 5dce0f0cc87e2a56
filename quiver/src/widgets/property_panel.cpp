// The property panel: labelled rows of controls from the caller's records,
// each control an existing widget whose id is the row's record, on a
// background card; sections fold their rows by scaling them down.
#include "quiver.h"

#include "q_widget.h"

#include <cstdio>

namespace {

// Lays out and runs a column of property rows centred on y = 0. Each call walks the records once
// to sum the height for the background card, once more in the draw pass for the labels, and a last
// time in every pass for the controls. All the walks share one function and one row-height rule,
// so labels and controls land on the same lines. Edits go straight into the caller's records. The
// record addresses serve as widget ids, so the array must stay in place while a control is held or
// fading.
constexpr uint kLevels = 8;  // row scale stack
constexpr float kRowHeight = 0.04f;
constexpr float kIconScale = 0.05f, kRingSize = 0.5f;
constexpr float kIconFar = 0.115f, kIconNear = 0.065f;
constexpr float kTextX = 0.04f, kTextLift = 0.0035f, kTextLength = 0.1f;
constexpr float kLetter = 0.007f, kLabelLarger = 1.4f, kSpacing = 0.2f;
// At or below this scale a row gets no label and no control, though its tiny height still counts
// in the layout.
constexpr float kHidden = 0.001f;
constexpr float kFoldSpeed = 2;  // openness per second
constexpr uint kToggleIcon = 66;
// Adds 0.2 x to z: the label's shadow falls away behind it.
constexpr float kShadowShear[16] = {1, 0, 0.2f, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kText[4] = {0.8f, 0.8f, 0.8f, 1}, kTextActive[4] = {1, 1, 1, 1};

// Shared by the whole process, because the panel walks its rows several times a call and would
// otherwise repeat the message on each walk.
bool g_deep_reported = false;

// The scale of the rows: the timer, times the openness of every section
// they are in, up to eight levels.
class RowScales {
public:
    explicit RowScales(float timer) { scales_[0] = timer; }
    // Beyond the stack the last entry answers, so rows nested too deep share the scale of index 7.
    float current() const { return scales_[nesting_ < kLevels ? nesting_ : kLevels - 1]; }
    void enter(float openness) {
        // The openness comes from the caller's record, so it is clamped here before it can enlarge
        // or mirror rows.
        openness = openness < 0 ? 0 : openness > 1 ? 1 : openness;
        // Counted even past the end of the stack, so that each leave undoes exactly one enter and
        // the outer scales return at the right row. With timer 1, a section at 0.5 inside another
        // at 0.5 gives its rows 0.25.
        nesting_++;
        if (nesting_ < kLevels) {
            scales_[nesting_] = scales_[nesting_ - 1] * openness;
        } else if (!g_deep_reported) {
            g_deep_reported = true;
            std::printf(
                "quiver_property_panel: sections nested deeper than %u levels are drawn at "
                "the eighth level.\n",
                kLevels - 1);
        }
    }
    void leave() {
        // The guard keeps a section end without a start from wrapping the unsigned count.
        if (nesting_ > 0) nesting_--;
    }

private:
    float scales_[kLevels] = {};
    uint nesting_ = 0;
};

float row_height(const QProperty &row, float scale) {
    if (row.type == Q_PT_SECTION_END) return 0;
    // An RGB row is three rows tall to hold its three sliders: 0.12 at scale 1.
    return (row.type == Q_PT_RGB ? 3 : 1) * kRowHeight * scale;
}

// Calls f(row, scale) for every row from the top, keeping the scale stack.
template <typename F>
void rows_walk(QProperty *rows, uint count, float timer, F &&f) {
    RowScales scales(timer);
    for (uint i = 0; i < count; i++) {
        QProperty &row = rows[i];
        // The row is visited before its section is entered, so a section's own header keeps the
        // outer scale and stays visible when folded. An openness changed by the callback already
        // applies to the rows below it in this walk.
        f(row, scales.current());
        if (row.type == Q_PT_SECTION_START) scales.enter(row.value.section.openness);
        if (row.type == Q_PT_SECTION_END) scales.leave();
    }
}

bool icon_style(uint type) {
    // The range test leans on the order of the enumerators: a type placed between these two counts
    // as an icon control and takes a column turn.
    return type == Q_PT_BUTTON || type == Q_PT_TOGGLE || type == Q_PT_SLIDER ||
           (type >= Q_PT_RGB && type <= Q_PT_SECTION_START);
}
bool text_style(uint type) {
    return (type >= Q_PT_INT && type <= Q_PT_DOUBLE) || type == Q_PT_TEXT || type == Q_PT_PASSWORD;
}

// A label right-aligned to x = 0 at y, over its sheared shadow.
void label_draw(const QProperty &row, float y, float scale) {
    if (row.name == nullptr || row.type == Q_PT_SECTION_END || scale <= kHidden) return;
    const float s = kLetter * scale * (row.type == Q_PT_LABEL ? kLabelLarger : 1);
    // Starting at minus the text's length puts its right end at x = 0.
    const float x = -quiver_text_line_length(s, kSpacing, row.name, uint(-1));
    o_matrix_push(nullptr);
    o_matrix_translate(nullptr, 0.025f, 0, 0.025f);
    o_matrix_push(nullptr);
    // The shear sits in a matrix level of its own, popped before the second draw, so only the
    // shadow is slanted.
    o_matrix_matrix_mult(nullptr, kShadowShear);
    quiver_text_line_draw(x, y - s / 2, s, kSpacing, row.name, 0, 0, 0, 0.4f * scale, uint(-1));
    o_matrix_pop(nullptr);
    quiver_text_line_draw(x, y - s / 2, s, kSpacing, row.name, kText[0], kText[1], kText[2], scale,
                          uint(-1));
    o_matrix_pop(nullptr);
}

// Icon controls stand at 0.115 and 0.065 by turns so that neighbours do not
// overlap; a text row starts the turns again.
class IconColumn {
public:
    float next() {
        // The flag is flipped first, so the first call after construction or a reset gives 0.115,
        // the next 0.065.
        near_ = !near_;
        return near_ ? kIconFar : kIconNear;
    }
    void reset() { near_ = false; }

private:
    bool near_ = false;
};

void slider(HInputState *input, void *id, float *value, float x, float y, float scale,
            float *tint) {
    quiver_widget_slider_radial(input, id, value, x, y, kIconScale, kRingSize, 0, 1, scale, tint);
}

// Hue, saturation or brightness of a colour on a slider; written back while
// its ring is open.
void hsv_slider(HInputState *input, QProperty &row, uint component, float x, float y, float scale) {
    float *c = row.value.color;
    if (c == nullptr) return;
    // The slider moves a local copy worked out afresh from the RGB value in each pass. Converting
    // back only when the widget returns true leaves an untouched colour free of rounding changes.
    float hsv[3];
    ambit_rgb_to_hsv(hsv, c[0], c[1], c[2]);
    if (quiver_widget_slider_radial(input, &row, &hsv[component], x, y, kIconScale, kRingSize, 0, 1,
                                    scale, nullptr))
        ambit_hsv_to_rgb(c, hsv[0], hsv[1], hsv[2]);
}

void text_control(HInputState *input, QProperty &row, float x, float y) {
    const float *c = kText, *a = kTextActive;
    QPropertyValue &v = row.value;
    switch (row.type) {
        case Q_PT_INT:
            quiver_text_int_edit(input, &row, &v.integer, x, y, kTextLength, kLetter, nullptr,
                                 nullptr, c[0], c[1], c[2], c[3], a[0], a[1], a[2], a[3]);
            break;
        case Q_PT_UINT:
            quiver_text_uint_edit(input, &row, &v.uinteger, x, y, kTextLength, kLetter, nullptr,
                                  nullptr, c[0], c[1], c[2], c[3], a[0], a[1], a[2], a[3]);
            break;
        case Q_PT_DOUBLE:
            quiver_text_double_edit(input, &row, &v.real, x, y, kTextLength, kLetter, nullptr,
                                    nullptr, c[0], c[1], c[2], c[3], a[0], a[1], a[2], a[3]);
            break;
        case Q_PT_TEXT:
            quiver_text_line_edit(input, &row, v.text.text, v.text.size, x, y, kTextLength, kLetter,
                                  row.name, nullptr, nullptr, c[0], c[1], c[2], c[3], a[0], a[1],
                                  a[2], a[3]);
            break;
        case Q_PT_PASSWORD:
            // This entry point takes the buffer and its size after the length and letter size,
            // unlike the plain line edit.
            quiver_text_password_edit(input, &row, x, y, kTextLength, kLetter, v.text.text,
                                      v.text.size, row.name, nullptr, nullptr, c[0], c[1], c[2],
                                      c[3], a[0], a[1], a[2], a[3]);
            break;
        default:
            break;
    }
}

void icon_control(HInputState *input, QProperty &row, IconColumn &column, float y, float scale) {
    QPropertyValue &v = row.value;
    // The turn is taken before the switch, so a row whose colour is null still uses up its place
    // in the column.
    const float x = column.next();
    switch (row.type) {
        case Q_PT_BUTTON:
            // Every pass in which the row is visible overwrites the result with that call's
            // answer.
            v.button.result = quiver_widget_icon_button(input, &row, v.button.icon, x, y,
                                                        kIconScale, scale, nullptr);
            break;
        case Q_PT_TOGGLE:
            quiver_widget_icon_toggle(input, &row, &v.toggle, kToggleIcon, x, y, kIconScale, scale);
            break;
        case Q_PT_SLIDER:
            slider(input, &row, &v.slider, x, y, scale, nullptr);
            break;
        case Q_PT_RGB: {
            if (v.color == nullptr) break;
            // Three sliders under ids inside the record, one row apart.
            uint8_t *id = reinterpret_cast<uint8_t *>(&row);
            // The first slider uses the turn already taken and the others take their own. Starting
            // from 0.115 they stand at 0.115, 0.065 and 0.115, and the next icon row gets 0.065.
            // The step down matches a third of the RGB row's height.
            for (uint k = 0; k < 3; k++)
                slider(input, id + k, &v.color[k], k == 0 ? x : column.next(),
                       y - float(k) * kRowHeight * scale, scale, v.color);
            break;
        }
        case Q_PT_COLOR:
            if (v.color != nullptr)
                quiver_widget_wheel_radial(input, &row, v.color, x, y, kIconScale, kRingSize,
                                           scale);
            break;
        case Q_PT_HUE:
        case Q_PT_SATURATION:
        case Q_PT_BRIGHTNESS:
            // The difference indexes a three-element array, so hue, saturation and brightness must
            // stay consecutive in the enumeration.
            hsv_slider(input, row, row.type - Q_PT_HUE, x, y, scale);
            break;
        case Q_PT_SELECT:
            quiver_widget_select_radial(input, &row, &v.select.selected, v.select.labels,
                                        v.select.count, x, y, kIconScale, nullptr, scale);
            break;
        case Q_PT_POPUP:
            quiver_popup_detect_icon(input, &row, v.popup.icon, x, y, kIconScale, scale,
                                     v.popup.func, v.popup.user, v.popup.displace, nullptr);
            break;
        case Q_PT_SECTION_START:
            quiver_widget_icon_toggle(input, &row, &v.section.open, kToggleIcon, x, y, kIconScale,
                                      scale);
            break;
        default:
            break;
    }
}

// Main pass: a section's openness follows its toggle at 2 per second.
void section_fold(HInputState *input, QProperty &row) {
    // Limited to one kind of pass so that the time step is not added again in the event and draw
    // passes.
    if (input->mode != HAM_MAIN || row.type != Q_PT_SECTION_START) return;
    float &o = row.value.section.openness;
    const float step = kFoldSpeed * float(input->delta_time);
    // Clamped at both ends: with a delta of 0.1 the step is 0.2, so 0.9 opens to 1 and 0.1 closes
    // to 0. A full fold takes half a second.
    o = row.value.section.open ? (o + step > 1 ? 1 : o + step) : (o - step < 0 ? 0 : o - step);
}

}  // namespace

extern "C" void quiver_property_panel(HInputState *input, QProperty *properties, uint count,
                                      float pos_x, float timer) {
    if (timer < kHidden || properties == nullptr || count == 0) return;
    // The card's id lies inside the first record, apart from every control's.
    void *panel_id = &properties->name;

    float height = 0;
    // The height must be known first, since both the card and the first row are placed from half
    // of it. An RGB row and a slider at timer 1 give 0.16, so rows start at 0.08 and the card
    // spans -0.13 to 0.13.
    rows_walk(properties, count, timer,
              [&](const QProperty &row, float scale) { height += row_height(row, scale); });
    quiver_background_square_draw(input, panel_id, -0.15f, -height / 2 - 0.05f, 0.3f, height + 0.1f,
                                  0.6f, 0.1f, timer);

    if (input->mode == HAM_DRAW) {
        float y = height / 2;
        rows_walk(properties, count, timer, [&](const QProperty &row, float scale) {
            label_draw(row, y, scale);
            y -= row_height(row, scale);
        });
    }

    float y = height / 2;
    IconColumn column;
    rows_walk(properties, count, timer, [&](QProperty &row, float scale) {
        const float row_y = y;
        // Advanced before the early return below, so this walk spaces its rows just as the label
        // walk does.
        y -= row_height(row, scale);
        // Comes before the hidden test, so a section inside a folded one still moves towards its
        // own toggle.
        section_fold(input, row);
        // A hidden row has no control: it neither takes a column turn nor starts them again.
        if (scale <= kHidden) return;
        if (text_style(row.type)) column.reset();
        if (text_style(row.type)) text_control(input, row, pos_x + kTextX, row_y + kTextLift);
        if (icon_style(row.type)) icon_control(input, row, column, row_y, scale);
    });
}
