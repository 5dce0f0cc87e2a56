// The save file's field sequence. Every widget is read into an image first and
// joins the layout only when all its fields were read, so a file that ends or
// goes wrong part-way never leaves a half-read record behind.
#include "editor_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "editor_atomic.h"
#include "editor_message.h"
#include "editor_model.h"
#include "parcel.h"

// Turns the layout in q_editor_widgets into a typed parcel stream and back. The four savers differ
// only in the SaveWhat they hand to save, which writes a temporary file through pack_widget and
// lets q_editor_atomic_end settle whether it takes the target's place. Loading runs the same
// sequence backwards: a Reader remembers the first failure, unpack_fields fills one image, and
// q_editor_load appends that image to the layout. The order and names of the fields are the
// format, so the pack and unpack sides have to change together.
#define SRC Q_EDITOR_SAVE_SOURCE

namespace {

// The type goes first because the reader needs it before anything else: it picks the defaults and
// decides which group of fields follows the comment.
void pack_widget(ParcelStream *s, const QEditorWidget *w) {
    parcel_pack_uint8(s, "type", static_cast<uint8_t>(w->type), __LINE__, SRC);
    parcel_pack_string(s, "name", w->name, __LINE__, SRC);
    for (float p : w->pos) parcel_pack_real32(s, "pos", p, __LINE__, SRC);
    parcel_pack_string(s, "comment", w->comment, __LINE__, SRC);
    switch (q_editor_type_group(w->type)) {
        case Q_EG_TEXT: {
            const auto &t = w->data.text;
            parcel_pack_real32(s, "text.size", t.size, __LINE__, SRC);
            parcel_pack_real32(s, "text.spacing", t.spacing, __LINE__, SRC);
            parcel_pack_real32(s, "text.center", t.center, __LINE__, SRC);
            for (float c : t.color) parcel_pack_real32(s, "text.color", c, __LINE__, SRC);
            // The active colour goes out under the same field name as the plain one; only the
            // order tells them apart, and unpack_fields reads them in that order.
            for (float c : t.color_active) parcel_pack_real32(s, "text.color", c, __LINE__, SRC);
            break;
        }
        case Q_EG_OPTIONS: {
            const auto &o = w->data.options;
            // Limited once, up front, so that the number written and the number of strings after
            // it agree.
            uint count = o.count < Q_EDITOR_OPTION_MAX ? o.count : Q_EDITOR_OPTION_MAX;
            // The count shares its field name with the real scale below, and unpack_options asks
            // for both under that name.
            parcel_pack_uint32(s, "options.scale", count, __LINE__, SRC);
            for (uint k = 0; k < count; k++)
                parcel_pack_string(s, "option.array", o.array[k], __LINE__, SRC);
            parcel_pack_real32(s, "options.scale", o.scale, __LINE__, SRC);
            break;
        }
        case Q_EG_ICON: {
            const auto &i = w->data.icon;
            parcel_pack_uint32(s, "icon.icon", i.icon, __LINE__, SRC);
            parcel_pack_real32(s, "icon.scale", i.scale, __LINE__, SRC);
            // In the icon group color_active is a flag, not a colour, and is stored as exactly 0
            // or 1.
            parcel_pack_uint8(s, "icon.color_active", i.color_active ? 1 : 0, __LINE__, SRC);
            for (float c : i.color) parcel_pack_real32(s, "icon.color", c, __LINE__, SRC);
            break;
        }
        case Q_EG_WINDOW:
            parcel_pack_real32(s, "window.split", w->data.window.split, __LINE__, SRC);
            break;
        case Q_EG_SURFACE:
            parcel_pack_real32(s, "surface.normal[0]", w->data.surface.normal[0], __LINE__, SRC);
            parcel_pack_real32(s, "surface.normal[1]", w->data.surface.normal[1], __LINE__, SRC);
            break;
        case Q_EG_IMAGE: {
            const auto &m = w->data.image;
            parcel_pack_real32(s, "image.u_start", m.u_start, __LINE__, SRC);
            parcel_pack_real32(s, "image.v_start", m.v_start, __LINE__, SRC);
            parcel_pack_real32(s, "image.u_end", m.u_end, __LINE__, SRC);
            parcel_pack_real32(s, "image.v_end", m.v_end, __LINE__, SRC);
            break;
        }
        // Such a record ends after its comment field.
        case Q_EG_NONE:
            break;
    }
}

// The savers below fill this by position, so a field added or moved here changes the meaning of
// their brace lists.
struct SaveWhat {
    bool debug_copy, report;
    const uint *indices;  // the records saved, in this order; null: all
    uint count;
    const char *trailer;  // text written after the stream, null: none
};

boolean save(const char *path, const SaveWhat &what) {
    QEditorAtomicFile file;
    if (!q_editor_atomic_begin(&file, path)) {
        if (what.report)
            q_editor_say("%s: cannot create a file beside %s; the layout was not saved (%s)", SRC,
                         path ? path : "", file.error.c_str());
        return FALSE;
    }
    // A stream that could not be opened leaves written false and still falls through to
    // q_editor_atomic_end, so that every begin that succeeded gets its end.
    ParcelStream *s = parcel_file_write_open(file.temp.c_str());
    bool written = false;
    if (s) {
        parcel_typed_set(s, TRUE);
        if (what.debug_copy) parcel_debug_text_open(s, Q_EDITOR_DEBUG_COPY);
        // The count field is used only together with indices: null indices save all records even
        // though the count is 0, while non-null indices with a count of 0 save an empty layout.
        const uint count = what.indices ? what.count : q_editor_widget_count;
        parcel_pack_uint32(s, "widget count", count, __LINE__, SRC);
        for (uint i = 0; i < count && !parcel_stream_failed(s); i++)
            pack_widget(s, &q_editor_widgets[what.indices ? what.indices[i] : i]);
        // The stream has to be finished before the file is opened again below, or the trailer
        // would not come after all of its bytes.
        written = parcel_free(s);
    }
    // The stream's reader stops after its last widget: what follows is
    // invisible to Load.
    if (written && what.trailer) {
        FILE *f = fopen(file.temp.c_str(), "ab");
        written = f && fputs(what.trailer, f) >= 0;
        // Buffered text may reach the disk only at the close, so a failing fclose counts as a
        // failed write too.
        if (f && fclose(f) != 0) written = false;
    }
    if (q_editor_atomic_end(&file, written)) return TRUE;
    if (what.report)
        q_editor_say("%s: writing %s failed; the file there is unchanged", SRC,
                     file.target.c_str());
    return FALSE;
}

// One reader per load: the stream and whether everything so far was there.
struct Reader {
    // Borrowed: q_editor_load opens the stream and frees it.
    ParcelStream *s;
    bool ok = true;

    // Each getter asks this first, so after a failure the remaining calls leave the stream alone
    // and the numeric ones return 0. A caller can therefore read a whole record and check once at
    // its end, but must not take a 0 for a stored value before checking.
    bool good() const { return ok && !parcel_stream_failed(s); }
    float real(const char *name, uint line) {
        return good() ? parcel_unpack_real32(s, name, line, SRC) : 0;
    }
    uint u32(const char *name, uint line) {
        return good() ? parcel_unpack_uint32(s, name, line, SRC) : 0;
    }
    uint8_t u8(const char *name, uint line) {
        return good() ? parcel_unpack_uint8(s, name, line, SRC) : 0;
    }
    // The size is that of the destination buffer. After an earlier failure the destination keeps
    // what it held.
    void text(char *destination, uint size, const char *name, uint line) {
        if (!good()) return;
        if (parcel_unpack_string(s, destination, size, name, line, SRC)) return;
        // The stream reports mismatches itself; a text cut off by the end of
        // the file it does not.
        if (!parcel_stream_failed(s))
            q_editor_say("%s: the file ends inside the field \"%s\" (line %u)", SRC, name, line);
        ok = false;
    }
};

void unpack_options(Reader &r, QEditorWidgetImage *image, uint widget) {
    auto &o = image->widget.data.options;
    // A failed read gives 0 here, so neither the message nor the loop below runs on it. A large
    // count from a damaged file ends with the first string that cannot be read.
    uint count = r.u32("options.scale", __LINE__);
    if (count > Q_EDITOR_OPTION_MAX && r.good())
        q_editor_say("%s: widget %u holds %u options; the layout keeps the first %u", SRC, widget,
                     count, Q_EDITOR_OPTION_MAX);
    // Takes the strings past the limit: with a stored count of Q_EDITOR_OPTION_MAX + 2, the last
    // two land here, the second over the first.
    char spare[Q_EDITOR_OPTION_TEXT];
    // Every stored option is read, so that the next field is where it should be.
    for (uint k = 0; k < count && r.good(); k++)
        r.text(k < Q_EDITOR_OPTION_MAX ? image->options[k] : spare, Q_EDITOR_OPTION_TEXT,
               "option.array", __LINE__);
    // Limited only after the loop, which needs the stored count to get past every string.
    o.count = count < Q_EDITOR_OPTION_MAX ? count : Q_EDITOR_OPTION_MAX;
    o.scale = r.real("options.scale", __LINE__);
}

// The image's type must be set already, since it selects the group read here. The widget number
// serves only the message about too many options.
void unpack_fields(Reader &r, QEditorWidgetImage *image, uint widget) {
    QEditorWidget *w = &image->widget;
    r.text(w->name, Q_EDITOR_NAME_SIZE, "name", __LINE__);
    for (float &p : w->pos) p = r.real("pos", __LINE__);
    r.text(w->comment, Q_EDITOR_COMMENT_SIZE, "comment", __LINE__);
    switch (q_editor_type_group(w->type)) {
        case Q_EG_TEXT: {
            auto &t = w->data.text;
            t.size = r.real("text.size", __LINE__);
            t.spacing = r.real("text.spacing", __LINE__);
            t.center = r.real("text.center", __LINE__);
            for (float &c : t.color) c = r.real("text.color", __LINE__);
            for (float &c : t.color_active) c = r.real("text.color", __LINE__);
            break;
        }
        case Q_EG_OPTIONS:
            unpack_options(r, image, widget);
            break;
        case Q_EG_ICON: {
            auto &i = w->data.icon;
            i.icon = r.u32("icon.icon", __LINE__);
            i.scale = r.real("icon.scale", __LINE__);
            i.color_active = r.u8("icon.color_active", __LINE__) ? TRUE : FALSE;
            for (float &c : i.color) c = r.real("icon.color", __LINE__);
            break;
        }
        case Q_EG_WINDOW:
            w->data.window.split = r.real("window.split", __LINE__);
            break;
        case Q_EG_SURFACE:
            w->data.surface.normal[0] = r.real("surface.normal[0]", __LINE__);
            w->data.surface.normal[1] = r.real("surface.normal[1]", __LINE__);
            break;
        case Q_EG_IMAGE: {
            auto &m = w->data.image;
            m.u_start = r.real("image.u_start", __LINE__);
            m.v_start = r.real("image.v_start", __LINE__);
            m.u_end = r.real("image.u_end", __LINE__);
            m.v_end = r.real("image.v_end", __LINE__);
            break;
        }
        case Q_EG_NONE:
            break;
    }
}

}  // namespace

boolean q_editor_save(const char *path) { return save(path, {true, true, nullptr, 0, nullptr}); }
boolean q_editor_save_quiet(const char *path) {
    return save(path, {false, false, nullptr, 0, nullptr});
}
boolean q_editor_save_with_trailer(const char *path, const char *trailer) {
    return save(path, {false, false, nullptr, 0, trailer});
}
// Each index must be below q_editor_widget_count, because save takes the records straight from the
// array.
boolean q_editor_save_some(const char *path, const uint *indices, uint count) {
    return save(path, {false, false, indices, count, nullptr});
}

// The coordinate of a loaded record that is not a finite number, -1 when none.
static int unfinite_coordinate(const QEditorWidget &w) {
    // pos holds four x, y pairs, so an even k is an x and an odd k a y.
    for (int k = 0; k < 8; k++)
        if (!std::isfinite(w.pos[k])) return k;
    return -1;
}

// FALSE does not mean that nothing was added: widgets appended before a failure stay.
// q_editor_do_load therefore notes the widget count beforehand and makes an undo step of whatever
// was appended, whatever the result.
boolean q_editor_load(const char *path) {
    if (!path) return FALSE;
    ParcelStream *s = parcel_file_read_open(path);
    if (!s) return FALSE;
    // Has to match the setting that save makes before its first field.
    parcel_typed_set(s, TRUE);
    if (s->debug) parcel_debug_text_close(s);
    Reader r{s};
    uint count = r.u32("widget count", __LINE__);
    // One image for the whole load: the reader allocates nothing per widget.
    static QEditorWidgetImage image;
    // Kept apart from r.ok, because a refused record makes the result FALSE without stopping the
    // reading.
    bool refused = false;
    for (uint i = 0; i < count && r.good(); i++) {
        uint type = r.u8("type", __LINE__);
        // Without this check the 0 of a failed read would pass for a widget type.
        if (!r.good()) break;
        // The image is shared by all records, so it starts afresh each time; this also sets the
        // type that unpack_fields switches on.
        q_editor_widget_image_defaults(&image, type, 0, 0);
        unpack_fields(r, &image, i);
        if (!r.good()) break;
        // Compared with 0 because index 0 is a valid find. A k of 5 is reported as y2: 5 % 2 is 1,
        // hence y, and 5 / 2 is 2.
        if (int k = unfinite_coordinate(image.widget); k >= 0) {
            q_editor_say(
                "%s: widget %u (\"%s\") of %s: its coordinate pos %c%d is not a finite "
                "number; that widget is left out, the others are loaded",
                SRC, i, image.widget.name, path, k % 2 ? 'y' : 'x', k / 2);
            refused = true;
            // All fields of the refused record have been read by now, so the stream stands at the
            // next record's type.
            continue;
        }
        if (!q_editor_widget_image_append(&image)) {
            q_editor_say("%s: out of memory after %u widgets of %s", SRC, i, path);
            // Ends the loop and makes the result FALSE.
            r.ok = false;
        }
    }
    // Worked out before parcel_free, since good() still looks at the stream.
    bool whole = r.good() && !refused;
    parcel_free(s);
    return whole ? TRUE : FALSE;
}
