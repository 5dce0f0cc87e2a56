// The settings registry: plug-in settings listed and changed by index. The
// registry stores values only; nothing reacts to a change.
#include "h_internal.h"

#include <cstdlib>
#include <cstring>

namespace {

// Keeps plug-in settings in one growable array whose index is the id callers use. Creation appends
// a zeroed record, removal closes the gap, and the typed getters and setters all work on the
// record's sixteen value words. Floats pass through two copying helpers, while toggles and
// integers access word 0 directly. Option strings are either copies owned by the record or a
// borrowed array, and h_setting_release_options handles both. The accessors do not check ids, so
// callers must stay below hatch_settings_count.
constexpr uint kSettingStep = 16;
// Includes the NUL, so 63 bytes of a name are kept.
constexpr size_t kNameSize = 64;
// For this type word 0 is the chosen option and word 1 the number of options.
constexpr uint kTypeSelect = 1;

// Records are moved with realloc and memmove and cleared with memset, so members must stay plain
// data without constructors.
struct HSetting {
    uint type;
    char name[kNameSize];
    uint32_t value[16];       // shared by all access functions; see the header
    char **option_names;      // a select's options, beside the words: a pointer needs 64 bits
    bool owns_options;        // made by hatch_settings_create (freed on reset) or borrowed
    uint owned_option_count;  // what to free; word 1 may be overwritten by other setters
};

HSetting *h_settings = nullptr;
uint h_settings_used = 0;

// The reference lasts only until the next create or remove, either of which can move records.
HSetting &h_setting(uint id) { return h_settings[id]; }

// Float views of the value words, copied so that no word is read through two types.
void h_setting_floats_get(uint id, float *out, uint count) {
    std::memcpy(out, h_settings[id].value, sizeof(float) * count);
}

void h_setting_floats_set(uint id, const float *in, uint count) {
    std::memcpy(h_settings[id].value, in, sizeof(float) * count);
}

// Frees the strings before the array that holds them; a borrowed array is merely forgotten.
// Resetting the fields makes a second call harmless.
void h_setting_release_options(HSetting &setting) {
    if (setting.owns_options) {
        for (uint i = 0; i < setting.owned_option_count; i++) std::free(setting.option_names[i]);
        std::free(setting.option_names);
    }
    setting.option_names = nullptr;
    setting.owns_options = false;
    setting.owned_option_count = 0;
}

char *h_string_copy(const char *text) {
    size_t length = std::strlen(text) + 1;
    char *copy = static_cast<char *>(std::malloc(length));
    std::memcpy(copy, text, length);
    return copy;
}

}  // namespace

// ---- Seams for hatch_init and the "Post Plugin" setting -------------------------

void h_settings_reset() {
    // The block itself is kept, and the next create resizes it to 16 records because the count is
    // zero.
    for (uint i = 0; i < h_settings_used; i++) h_setting_release_options(h_settings[i]);
    h_settings_used = 0;
}

// Turns an existing setting into a select. The option array is borrowed, not copied, so it must
// outlive the setting or its next release.
void h_settings_make_select(uint id, uint option_count, const char **option_names, uint selected) {
    HSetting &setting = h_setting(id);
    // Must come before option_names is overwritten, or owned strings would be lost.
    h_setting_release_options(setting);
    setting.type = kTypeSelect;
    setting.value[0] = selected;
    setting.value[1] = option_count;
    setting.option_names = const_cast<char **>(option_names);
}

void h_settings_remove(uint id) {
    if (id >= h_settings_used) return;
    h_setting_release_options(h_settings[id]);
    // Later settings move down, so their ids drop by one: removing id 2 of 5 moves two records,
    // and ids 3 and 4 become 2 and 3. Owned options travel with their record.
    std::memmove(&h_settings[id], &h_settings[id + 1],
                 sizeof(HSetting) * (h_settings_used - id - 1));
    h_settings_used--;
}

// ---- Creation and listing ---------------------------------------------------------

extern "C" uint hatch_settings_create(uint type, const char *name, uint option_count,
                                      const char **option_names) {
    // Room is added when the count is a multiple of 16: the 17th setting finds 16 in use and grows
    // the block to 32.
    if (h_settings_used % kSettingStep == 0)
        h_settings = static_cast<HSetting *>(
            std::realloc(h_settings, sizeof(HSetting) * (h_settings_used + kSettingStep)));
    HSetting &setting = h_settings[h_settings_used];
    // Realloc leaves new memory unset, and a removed record leaves old pointers behind; zeroing
    // also marks the options as not owned.
    std::memset(&setting, 0, sizeof setting);  // value words start at zero
    setting.type = type;
    if (type == kTypeSelect) {
        setting.value[1] = option_count;
        // At least one pointer is requested, since malloc may return null for size zero.
        setting.option_names = static_cast<char **>(
            std::malloc(sizeof(char *) * (option_count > 0 ? option_count : 1)));
        for (uint i = 0; i < option_count; i++)
            setting.option_names[i] = h_string_copy(option_names[i]);
        setting.owns_options = true;
        setting.owned_option_count = option_count;
    }
    // At most 63 bytes are copied, so the last byte keeps its zero from the memset and ends the
    // name.
    std::strncpy(setting.name, name, kNameSize - 1);
    return h_settings_used++;
}

extern "C" uint hatch_settings_count(void) { return h_settings_used; }

extern "C" uint hatch_settings_type(uint id) { return h_setting(id).type; }

// Points into the record itself, so copy the name if it is needed after a create or remove.
extern "C" const char *hatch_settings_name(uint id) { return h_setting(id).name; }

// ---- Value access: every kind reads and writes the same value words ---------------

extern "C" boolean hatch_settings_toggle_get(uint id) {
    return reinterpret_cast<const unsigned char *>(h_setting(id).value)[0];
}

extern "C" void hatch_settings_toggle_set(uint id, boolean toggle) {
    // Writes the first byte of word 0 only; the other three keep what they held.
    reinterpret_cast<unsigned char *>(h_setting(id).value)[0] = toggle;
}

extern "C" uint hatch_settings_select_get(uint id) { return h_setting(id).value[0]; }

extern "C" void hatch_settings_select_set(uint id, uint select) { h_setting(id).value[0] = select; }

extern "C" uint hatch_settings_select_count_get(uint id) { return h_setting(id).value[1]; }

// The option must be below the number of names stored, and the string still belongs to the setting
// or the lender of the array.
extern "C" const char *hatch_settings_select_name_get(uint id, uint option) {
    return h_setting(id).option_names[option];
}

extern "C" int hatch_settings_number_int_get(uint id) {
    return static_cast<int>(h_setting(id).value[0]);
}

extern "C" void hatch_settings_number_int_set(uint id, int number) {
    h_setting(id).value[0] = static_cast<uint32_t>(number);
}

// Reads the bits of word 0 as a float without converting: after storing 1.0f, the integer getter
// returns 1065353216.
extern "C" float hatch_settings_number_float_get(uint id) {
    float number;
    h_setting_floats_get(id, &number, 1);
    return number;
}

extern "C" void hatch_settings_number_float_set(uint id, float number) {
    h_setting_floats_set(id, &number, 1);
}

extern "C" float hatch_settings_slider_get(uint id) { return hatch_settings_number_float_get(id); }

extern "C" void hatch_settings_slider_set(uint id, float slider) {
    hatch_settings_number_float_set(id, slider);
}

extern "C" void hatch_settings_2d_get(uint id, float *a, float *b) {
    float words[2];
    h_setting_floats_get(id, words, 2);
    *a = words[0];
    *b = words[1];
}

// Replaces words 0 and 1, so on a select it would change both the choice and the option count.
extern "C" void hatch_settings_2d_set(uint id, float a, float b) {
    const float words[2] = {a, b};
    h_setting_floats_set(id, words, 2);
}

extern "C" void hatch_settings_3d_get(uint id, float *a, float *b, float *c) {
    float words[3];
    h_setting_floats_get(id, words, 3);
    *a = words[0];
    *b = words[1];
    *c = words[2];
}

extern "C" void hatch_settings_3d_set(uint id, float a, float b, float c) {
    const float words[3] = {a, b, c};
    h_setting_floats_set(id, words, 3);
}

// Colours share words 0 to 2 with the 3d values, in the order red, green, blue.
extern "C" void hatch_settings_color_get(uint id, float *red, float *green, float *blue) {
    hatch_settings_3d_get(id, red, green, blue);
}

extern "C" void hatch_settings_color_set(uint id, float red, float green, float blue) {
    hatch_settings_3d_set(id, red, green, blue);
}

extern "C" void hatch_settings_4x4_matrix_get(uint id, float *matrix) {
    h_setting_floats_get(id, matrix, 16);
}

// Reads 16 floats from the caller and fills all the value words, leaving nothing of an earlier
// value.
extern "C" void hatch_settings_4x4_matrix_set(uint id, const float *matrix) {
    h_setting_floats_set(id, matrix, 16);
}
