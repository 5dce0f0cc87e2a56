// The export text. Widgets are numbered within their type in list order; the
// numbers name each widget's variables in its declaration and its call.
#include "editor_export.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "editor_atomic.h"
#include "editor_model.h"
#include "quiver.h"

namespace {

// The attribute lets the compiler check the arguments against the format. It sits on a separate
// declaration because GCC does not accept it there on a definition.
void put(std::string *out, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Appends formatted text of whatever length. vsnprintf returns the length the whole text needs, so
// up to 511 characters come straight from the local buffer and longer ones are formatted a second
// time into a string of the exact size. A formatting error appends nothing.
void put(std::string *out, const char *format, ...) {
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    int n = vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof line) {
        out->append(line, static_cast<size_t>(n));
        return;
    }
    std::string longer(static_cast<size_t>(n) + 1, '\0');
    // The first pass used up the argument list, so it has to be started afresh.
    va_start(arguments, format);
    vsnprintf(longer.data(), longer.size(), format, arguments);
    va_end(arguments);
    out->append(longer.data(), static_cast<size_t>(n));
}

// A float as %.3f would print it; a value that is not finite as the C99
// macro of math.h, so the text still compiles and keeps the value.
struct Number {
    // Room for the longest case: the largest negative float has a sign, 39 digits, a point and
    // three decimals, 44 characters and the terminator.
    char text[48];
};
Number number(float value) {
    Number n;
    if (std::isnan(value))
        strcpy(n.text, "NAN");
    else if (std::isinf(value))
        strcpy(n.text, value > 0 ? "INFINITY" : "-INFINITY");
    else
        snprintf(n.text, sizeof n.text, "%.3f", static_cast<double>(value));
    return n;
}
// The pointer leads into a temporary that lives until the end of the full expression. It can
// therefore be used as an argument of put but must not be stored. Several in one call do not
// disturb each other, as each has its own buffer.
#define F(v) number(v).text

const char *text_of(const char *text) { return text ? text : ""; }

// "quiver_translate(\"...\")" with the text escaped.
void translated(std::string *out, const char *text) {
    out->append("quiver_translate(\"");
    q_editor_c_string_append(out, text);
    out->append("\")");
}

uint count_of(uint type) {
    uint n = 0;
    for (uint i = 0; i < q_editor_widget_count; i++) n += q_editor_widgets[i].type == type;
    return n;
}

// The declared array sizes, the label assignments, the counts passed to the widgets and the case
// labels go through this cap, so they agree even when the stored count is larger.
uint option_count(const QEditorWidget *w) {
    return w->data.options.count < Q_EDITOR_OPTION_MAX ? w->data.options.count
                                                       : Q_EDITOR_OPTION_MAX;
}

// Writes the static variables the generated calls refer to. Names and numbers must match those in
// widget_call: both count within a type in list order, so the second slider in the list is
// slider_1 in both places.
void declarations(std::string *out) {
    uint icons = count_of(Q_ET_ICON_BUTTON);
    // Icon buttons share one array, with an element for each button's id; two of them give "ids[2]
    // = {TRUE, TRUE}". Without any, nothing is written, since C has no empty arrays.
    if (icons >= 1) {
        put(out, "\tstatic boolean ids[%u] = {TRUE", icons);
        for (uint k = 1; k < icons; k++) out->append(", TRUE");
        out->append("};\n");
    }
    struct Group {
        uint type;
        const char *format;
    } const groups[] = {
        {Q_ET_TEXT_LINE_EDIT, "\tstatic char text_%u[64] = {0};\n"},
        {Q_ET_TEXT_PASSWORD_EDIT, "\tstatic char password_%u[64] = {0};\n"},
        {Q_ET_TEXT_DOUBLE_EDIT, "\tstatic double dvalue_%u = 0.0;\n"},
        {Q_ET_TEXT_FLOAT_EDIT, "\tstatic float fvalue_%u = 0.0;\n"},
        {Q_ET_TEXT_INT_EDIT, "\tstatic int ivalue_%u = 0;\n"},
        {Q_ET_TEXT_UINT_EDIT, "\tstatic uint uvalue_%u = 0;\n"},
        {Q_ET_TEXT_BUTTON, nullptr},
        {Q_ET_ICON_TOGGLE, "\tstatic boolean toggle_%u = TRUE;\n"},
        {Q_ET_SLIDER_RADIAL, "\tstatic float slider_%u = 0.5;\n"},
        {Q_ET_WHEEL_RADIAL, "\tstatic float color_%u[3] = {0.2, 0.6, 1.0};\n"},
    };
    for (const Group &g : groups) {
        // A group without a format stands for text buttons. They share the single variable t,
        // which each call sets just before using it, so one declaration serves however many there
        // are.
        if (!g.format) {
            if (count_of(g.type)) out->append("\tchar *t;\n");
            continue;
        }
        uint n = 0;
        for (uint i = 0; i < q_editor_widget_count; i++)
            if (q_editor_widgets[i].type == g.type) put(out, g.format, n++);
    }
    // One label entry per option (at least one: C has no empty arrays), const
    // because the widgets take const char **.
    uint n = 0;
    for (uint i = 0; i < q_editor_widget_count; i++) {
        const QEditorWidget *w = &q_editor_widgets[i];
        if (w->type != Q_ET_TEXT_BUTTON_LIST) continue;
        uint size = option_count(w) ? option_count(w) : 1;
        // The initializer leaves the remaining entries NULL as well. The labels are filled in when
        // the generated function runs, and label_setup's condition looks for this NULL.
        put(out, "\tstatic const char *buttons_%u[%u] = {NULL};\n", n++, size);
    }
    n = 0;
    for (uint i = 0; i < q_editor_widget_count; i++) {
        const QEditorWidget *w = &q_editor_widgets[i];
        if (w->type != Q_ET_SELECT_RADIAL) continue;
        uint size = option_count(w) ? option_count(w) : 1;
        // Both arrays of a select widget carry the same number, so n advances only in the second
        // put.
        put(out, "\tstatic uint selec_%u = 0;\n", n);
        put(out, "\tstatic const char *lable_%u[%u] = {NULL};\n", n++, size);
    }
}

// Writes the block that fills the label arrays of one type. The labels come from calls to
// quiver_translate, which C does not accept as initializers of static variables, so they are
// assigned at run time. One condition on the first entry of array number 0 guards the assignments
// for the whole type.
void label_setup(std::string *out, uint type, const char *array) {
    // Without a widget of this type the array numbered 0 is not declared, and the condition would
    // not compile.
    if (!count_of(type)) return;
    put(out, "\tif(%s_0[0] == NULL)\n\t{\n", array);
    uint n = 0;
    for (uint i = 0; i < q_editor_widget_count; i++) {
        const QEditorWidget *w = &q_editor_widgets[i];
        if (w->type != type) continue;
        for (uint k = 0; k < option_count(w); k++) {
            put(out, "\t\t%s_%u[%u] = ", array, n, k);
            translated(out, w->data.options.array[k]);
            out->append(";\n");
        }
        // A widget without options is counted too, or the numbers after it would no longer match
        // the declarations.
        n++;
    }
    out->append("\t}\n");
}

// Writes the background calls in list order, so later ones are drawn after earlier ones. The first
// argument after input is the name of the generated matrix, the same for the three kinds.
void backgrounds(std::string *out) {
    bool shapes = false;
    for (uint i = 0; i < q_editor_widget_count; i++) {
        const QEditorWidget *w = &q_editor_widgets[i];
        const float *p = w->pos;
        // The record holds two opposite corners, while the call takes a corner and a size. Corners
        // (-0.5, 0.5) and (0.3, -0.1) give 0.800 and -0.600: the size keeps its sign.
        if (w->type == Q_ET_BACKGROUND_SQUARE) {
            put(out,
                "\tquiver_background_square_draw(input, %s, %s, %s, %s, %s, 0.5, 0.1, timer);\n",
                "m", F(p[0]), F(p[1]), F(p[2] - p[0]), F(p[3] - p[1]));
        } else if (w->type == Q_ET_BACKGROUND_SHAPE) {
            const auto &s = w->data.surface;
            put(out,
                "\tquiver_background_shape_draw(input, %s, %s, %s, %s, %s, %s, %s, %s, %s, timer, "
                "%s, %s, NULL, "
                "%s);\n",
                "m", F(p[0]), F(p[1]), F(p[2]), F(p[3]), F(p[4]), F(p[5]), F(p[6]), F(p[7]),
                F(s.normal[0]), F(s.normal[1]), F(s.transparancy));
            shapes = true;
        } else if (w->type == Q_ET_BACKGROUND_IMAGE) {
            const auto &m = w->data.image;
            put(out,
                "\tquiver_background_image_draw(input, %s, %s, %s, %s, %s, %s, %s, %s, %s, timer, "
                "NULL, -1);\n",
                "m", F(p[0]), F(p[1]), F(p[2] - p[0]), F(p[3] - p[1]), F(m.u_start), F(m.v_start),
                F(m.u_end), F(m.v_end));
        }
    }
    // One flush after the loop covers the shapes together, and it is left out when no shape was
    // written.
    if (shapes) out->append("\tquiver_background_polygon_flush(input);\n");
}

void texts(std::string *out) {
    bool any = false;
    for (uint i = 0; i < q_editor_widget_count; i++) {
        const QEditorWidget *w = &q_editor_widgets[i];
        if (w->type != Q_ET_TEXT_LINE_DRAW) continue;
        // The heading and the draw-pass condition are written at the first text found, so a layout
        // without texts gets no empty block; any also tells the end of the function to close it.
        if (!any) out->append("\n\t\t/* Text */\n\n\tif(input->mode == HAM_DRAW)\n\t{\n");
        any = true;
        const auto &t = w->data.text;
        // Measured at size 1 and scaled below, the length moves the start to the left by the
        // centred share. With x 0.1, size 0.02, length 10 and center 0.5 the shift is 0.1, so x is
        // written as 0.000. The length is that of the name at export time.
        float length = quiver_text_line_length(1, t.spacing, w->name, ~0u);
        put(out, "\t\tquiver_text_line_draw(%s, %s, %s, %s, ",
            F(w->pos[0] - t.size * length * t.center), F(w->pos[1]), F(t.size), F(t.spacing));
        translated(out, w->name);
        put(out, ", %s, %s, %s, %s, -1);\n", F(t.color[0]), F(t.color[1]), F(t.color[2]),
            F(t.color[3]));
    }
    if (any) out->append("\t}\n");
}

// "  c1, c2, c3, c4,  a1, a2, a3, a4" as the edits end.
void edit_colors(std::string *out, const QEditorWidget *w) {
    // The closing parenthesis and semicolon are part of this text, so nothing may be appended to
    // the call afterwards.
    const auto &t = w->data.text;
    put(out, " %s, %s, %s, %s,  %s, %s, %s, %s);\n", F(t.color[0]), F(t.color[1]), F(t.color[2]),
        F(t.color[3]), F(t.color_active[0]), F(t.color_active[1]), F(t.color_active[2]),
        F(t.color_active[3]));
}

// The case number is the option's index in the label array. The comment with the option's text
// ends its own line, so the break stands on the next one.
void option_cases(std::string *out, const QEditorWidget *w, const char *indent) {
    for (uint k = 0; k < option_count(w); k++) {
        put(out, "%scase %u : ", indent, k);
        q_editor_c_comment_append(out, indent, w->data.options.array[k]);
        put(out, "%sbreak;\n", indent);
    }
}

// Writes the call of one widget; n is its number within its type. The number edits only choose a
// format and leave the switch for the shared ending, while the other cases write their whole call
// and return. The references t and ic are read just in the cases whose type uses them.
void widget_call(std::string *out, const QEditorWidget *w, uint n) {
    const float *p = w->pos;
    const auto &t = w->data.text;
    const auto &ic = w->data.icon;
    const char *number_edit = nullptr;
    switch (w->type) {
        case Q_ET_TEXT_LINE_EDIT:
            // The 64 here and in the password call is the size declarations gives the buffers; the
            // two must change together.
            put(out, "\tquiver_text_line_edit(input, text_%u, text_%u, 64, %s, %s, %s, %s, ", n, n,
                F(p[0]), F(p[1]), F(p[2] - p[0]), F(t.size));
            translated(out, w->name);
            out->append(", NULL, NULL, ");
            edit_colors(out, w);
            return;
        case Q_ET_TEXT_PASSWORD_EDIT:
            put(out,
                "\tquiver_text_password_edit(input, password_%u, %s, %s, %s, %s, password_%u, 64, ",
                n, F(p[0]), F(p[1]), F(p[2] - p[0]), F(t.size), n);
            translated(out, w->name);
            out->append(", NULL, NULL, ");
            edit_colors(out, w);
            return;
        case Q_ET_TEXT_DOUBLE_EDIT:
            number_edit = "\tquiver_text_double_edit(input, &dvalue_%u, &dvalue_%u, ";
            break;
        case Q_ET_TEXT_FLOAT_EDIT:
            number_edit = "\tquiver_text_float_edit(input, &fvalue_%u, &fvalue_%u, ";
            break;
        case Q_ET_TEXT_INT_EDIT:
            number_edit = "\tquiver_text_int_edit(input, &ivalue_%u, &ivalue_%u, ";
            break;
        case Q_ET_TEXT_UINT_EDIT:
            number_edit = "\tquiver_text_uint_edit(input, &uvalue_%u, &uvalue_%u, ";
            break;
        case Q_ET_TEXT_BUTTON:
            out->append("\tt = \"");
            q_editor_c_string_append(out, w->name);
            out->append("\";\n");
            put(out,
                "\tif(quiver_text_button(input, t, %s, %s, %s, %s, %s, t, %s, %s, %s, %s, %s, %s, "
                "%s, %s))\n\t{\n\t}\n\n",
                F(p[0]), F(p[1]), F(t.center), F(t.size), F(t.spacing), F(t.color[0]),
                F(t.color[1]), F(t.color[2]), F(t.color[3]), F(t.color_active[0]),
                F(t.color_active[1]), F(t.color_active[2]), F(t.color_active[3]));
            return;
        case Q_ET_TEXT_BUTTON_LIST:
            // With no options the array still has one entry, but the count passed is 0, so the
            // NULL in it is not counted as a label.
            put(out,
                "\tswitch(quiver_text_button_list(input, buttons_%u, %s, %s, 0, QUIVER_T_SIZE, "
                "QUIVER_T_SPACE, "
                "buttons_%u, %u, 1, 1, 1, 1, 1, 1, 1, 1))\n\t{\n",
                n, F(p[0]), F(p[1]), n, option_count(w));
            option_cases(out, w, "\t\t");
            out->append("\t}\n\n");
            return;
        case Q_ET_ICON_BUTTON:
            put(out,
                "\tif(quiver_widget_icon_button(input, &ids[%u], %u, %s, %s, %s, timer, "
                "NULL))\n\t{\n\t}\n\n",
                n, ic.icon, F(p[0]), F(p[1]), F(ic.scale));
            return;
        case Q_ET_ICON_TOGGLE:
            put(out,
                "\tquiver_widget_icon_toggle(input, &toggle_%u, &toggle_%u, %u, %s, %s, %s, "
                "timer);\n",
                n, n, ic.icon, F(p[0]), F(p[1]), F(ic.scale));
            return;
        case Q_ET_ICON_POPUP:
            put(out,
                "\tquiver_popup_detect_icon(input, NULL, %u, %s, %s, %s, timer, NULL, NULL, TRUE, "
                "NULL);\n",
                ic.icon, F(p[0]), F(p[1]), F(ic.scale));
            return;
        case Q_ET_SLIDER_RADIAL:
            put(out,
                "\tquiver_widget_slider_radial(input, &slider_%u, &slider_%u, %s, %s, %s, 0.5, 0, "
                "1, timer, NULL);\n",
                n, n, F(p[0]), F(p[1]), F(ic.scale));
            return;
        case Q_ET_WHEEL_RADIAL:
            put(out,
                "\tquiver_widget_wheel_radial(input, color_%u, color_%u, %s, %s, %s, 0.5, "
                "timer);\n",
                n, n, F(p[0]), F(p[1]), F(ic.scale));
            return;
        case Q_ET_SELECT_RADIAL:
            // The widget returns TRUE when its popup closes and stores the
            // choice in selec_n; the argument before timer is not read (0 fits
            // whatever type it is declared with).
            put(out,
                "\tif(quiver_widget_select_radial(input, &selec_%u, &selec_%u, lable_%u, %u, %s, "
                "%s, %s, 0, timer))\n"
                "\t{\n\t\tswitch(selec_%u)\n\t\t{\n",
                n, n, n, option_count(w), F(p[0]), F(p[1]), F(w->data.options.scale), n);
            option_cases(out, w, "\t\t\t");
            out->append("\t\t}\n\t}\n\n");
            return;
        // Backgrounds and drawn texts end up here: backgrounds and texts have already written
        // their calls.
        default:
            return;
    }
    // Each of the number formats takes the number twice. The width is the second point's x less
    // the first's, as for the text edits above.
    put(out, number_edit, n, n);
    put(out, "%s, %s, %s, %s, NULL, NULL, ", F(p[0]), F(p[1]), F(p[2] - p[0]), F(t.size));
    edit_colors(out, w);
}

bool is_widget(uint type) {
    return type != Q_ET_TEXT_LINE_DRAW && !q_editor_type_is_background(type);
}

// A line that would end a block comment early or open one inside it.
bool has_comment_marks(const char *line, size_t length) {
    // Comparing i + 1 keeps the pair inside the line and, with unsigned lengths, also holds for an
    // empty line.
    for (size_t i = 0; i + 1 < length; i++)
        if ((line[i] == '*' && line[i + 1] == '/') || (line[i] == '/' && line[i + 1] == '*'))
            return true;
    return false;
}

// A backslash (or its trigraph) before the line end, blanks allowed between:
// in a line comment it would join the next line to the comment.
bool ends_in_splice(const char *line, size_t length) {
    while (length > 0 && strchr(" \t\f\v", line[length - 1]) && line[length - 1] != '\0') length--;
    // The escaped question mark keeps this literal itself from being read as the trigraph it looks
    // for.
    return (length >= 1 && line[length - 1] == '\\') ||
           (length >= 3 && strncmp(line + length - 3, "?\?/", 3) == 0);
}

}  // namespace

// Escapes a text for use between double quotes; the quotes are the caller's, and a null text adds
// nothing. Bytes are read as unsigned so that those from 0x80 up compare and print as positive
// numbers: 0xC3 0xA9 becomes \303\251, and the output stays plain ASCII.
void q_editor_c_string_append(std::string *out, const char *text) {
    const auto *t = reinterpret_cast<const unsigned char *>(text_of(text));
    for (size_t i = 0; t[i]; i++) {
        unsigned char c = t[i];
        switch (c) {
            case '"':
                out->append("\\\"");
                break;
            case '\\':
                out->append("\\\\");
                break;
            case '\n':
                out->append("\\n");
                break;
            case '\t':
                out->append("\\t");
                break;
            case '?':
                // "??x" would be a trigraph in C99.
                out->append(i > 0 && t[i - 1] == '?' ? "\\?" : "?");
                break;
            default:
                if (c < 0x20 || c >= 0x7f) {
                    // Always three octal digits, so a following digit cannot join the escape.
                    char escape[8];
                    // The byte 1 followed by the digit 2 gives \0012, which C reads as the byte
                    // and then the digit, because an octal escape takes at most three digits.
                    snprintf(escape, sizeof escape, "\\%03o", c);
                    out->append(escape);
                } else {
                    out->push_back(static_cast<char>(c));
                }
        }
    }
}

// The caller has already written whatever stands before the first line, an indent or a case label;
// indent is used from the second line on. The output ends in a newline, and an empty text still
// gives an empty comment.
void q_editor_c_comment_append(std::string *out, const char *indent, const char *text) {
    text = text_of(text);
    // One comment per line of the text: a block comment shows any line that
    // holds no comment marks; line comments show those.
    const char *line = text;
    for (bool first = true;; first = false) {
        size_t length = strcspn(line, "\r\n");
        if (!first) out->append(indent);
        bool marks = has_comment_marks(line, length);
        out->append(marks ? "// " : "/* ");
        out->append(line, length);
        // A line comment never ends in a splice, which would join the next
        // line to it: a closing mark stands after the backslash.
        if (marks && ends_in_splice(line, length)) out->append(" //");
        out->append(marks ? "\n" : " */\n");
        line += length;
        // The scan stops at a line end or the terminator, so this is the end of the text.
        // Otherwise one line end is stepped over, with "\r\n" counting as one.
        if (!*line) break;
        line += (line[0] == '\r' && line[1] == '\n') ? 2 : 1;
    }
}

// Builds the whole generated function in memory. Declarations come first, because the label block
// uses the arrays and the calls use the variables. Backgrounds and texts come before the widgets,
// whatever their places in the list, and between the matrix push and its pop.
void q_editor_export_text(std::string *out) {
    out->clear();
    out->append(
        "#include <math.h>\n#include <stdlib.h>\n#include <stdio.h>\n#include "
        "\"hatch.h\"\n#include \"quiver.h\"\n\n");
    put(out, "void %s(HInputState *input, void *user_pointer)\n{\n", Q_EDITOR_EXPORT_FUNCTION);
    out->append("\tfloat timer = 1.0;\n");
    // The matrix is static in the generated function, so a change made to it in one call is still
    // there in the next. It moves the layout by -0.3 in z at the start.
    out->append("\tstatic float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -0.3, 1};\n");
    out->append("\tOMatrix *matrix;\n");
    declarations(out);
    label_setup(out, Q_ET_SELECT_RADIAL, "lable");
    label_setup(out, Q_ET_TEXT_BUTTON_LIST, "buttons");
    // These two decide only whether the section headings are written.
    bool any_background = false, any_widget = false;
    for (uint i = 0; i < q_editor_widget_count; i++) {
        any_background |= q_editor_type_is_background(q_editor_widgets[i].type);
        any_widget |= is_widget(q_editor_widgets[i].type);
    }
    if (any_background) out->append("\n\t\t/* Backgrounds */\n\n");
    out->append(
        "\tmatrix = o_matrix_get();\n\to_matrix_push(matrix);\n\to_matrix_matrix_mult(matrix, "
        "m);\n");
    backgrounds(out);
    texts(out);
    if (any_widget) out->append("\n\t\t/* Widgets */\n\n");
    // One counter per type, advanced in list order just as declarations numbers the variables. A
    // type outside the table gets 0 instead of reading beyond the array.
    uint numbers[Q_ET_COUNT] = {};
    for (uint i = 0; i < q_editor_widget_count; i++) {
        // Texts and backgrounds too: their comment stands here, before no call.
        const QEditorWidget *w = &q_editor_widgets[i];
        out->append("\n");
        if (w->comment[0]) {
            out->append("\t\t");
            q_editor_c_comment_append(out, "\t\t", w->comment);
        }
        widget_call(out, w, w->type < Q_ET_COUNT ? numbers[w->type]++ : 0);
    }
    // Written after the widget calls but before the pop, so it still runs under the pushed matrix.
    out->append("\tquiver_background_shape_matrix_interact(input, m, m);\n");
    out->append("\to_matrix_pop(matrix);\n}\n");
}

// The text is complete before a file is touched. It then goes to the temporary file, and the
// target is replaced only after the write and the close have both succeeded. A null path means the
// default one.
boolean q_editor_export(const char *path) {
    if (!path) path = Q_EDITOR_EXPORT_DEFAULT;
    std::string text;
    q_editor_export_text(&text);
    QEditorAtomicFile file;
    if (!q_editor_atomic_begin(&file, path)) return FALSE;
    FILE *f = fopen(file.temp.c_str(), "w");
    // A file that could not be opened counts as not written, and so does a short write.
    bool written = f && fwrite(text.data(), 1, text.size(), f) == text.size();
    // Closing writes out what is still buffered and can fail, for instance on a full disk, so its
    // result counts too. It must also come before the rename.
    if (f && fclose(f) != 0) written = false;
    // Called after a failed write as well, since this is what removes the temporary file.
    return q_editor_atomic_end(&file, written) ? TRUE : FALSE;
}
