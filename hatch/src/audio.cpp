// The audio interface: the platform makes no sound itself. Every application
// call is fanned out to the audio units that plug-ins create; the platform
// keeps, per sound, playing instance and stream, the handle each unit returned.
#include "h_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// An application call names a sound, playing instance or stream by row number; the row supplies
// one handle per audio unit, and the call is repeated for the units that have set the matching
// callback. Plug-ins create units and install callbacks first. The first sound or stream created
// then freezes how many units the tables cover, so a unit meant to make sound has to exist before
// it. Listener calls and capture bypass the tables and work on the full unit list. The master
// volume is only stored here for units to ask for.
constexpr uint kUnitStep = 16;
constexpr uint kRowStep = 16;
constexpr uint kNoPlayingId = static_cast<uint>(-1);
constexpr uint kNoBufferLimit = 4294967295u;

// A null callback means the unit takes no part in that call, and callers test for it. The zeroed
// state written at creation is therefore a valid unit that does nothing.
struct HAudioUnit {
    HAudioSoundCreateCallback sound_create;
    HAudioSoundDestroyCallback sound_destroy;  // never called: sounds are not destroyed
    HAudioSoundPlayCallback sound_play;
    HAudioSoundIsPlayingCallback sound_is_playing;
    HAudioSoundSetCallback sound_set;
    HAudioSoundStopCallback sound_stop;
    HAudioStreamCreateCallback stream_create;
    HAudioStreamDestroyCallback stream_destroy;
    HAudioStreamFeedCallback stream_feed;
    HAudioStreamBufferLeftCallback stream_buffer_left;
    HAudioStreamSetCallback stream_set;
    HAudioListenerCallback listener;
    HAudioReadCallback read;
    uint read_channel_count;          // not 0: a capture unit
    uint *read_channel_descriptions;  // read_channel_count x 3 values, our copy
};

// Grown by realloc, so its address can change when a unit is created. A unit's index here is also
// its column in the table rows.
HAudioUnit *h_units = nullptr;
uint h_unit_count = 0;
float h_master_volume = 0.5f;

// Units taking part in sounds, playing instances and streams. The row width
// is fixed by the first row of any table; a unit created later stays out of
// the tables instead of shifting every row under its neighbours.
uint h_table_unit_count = 0;
// Needed besides the count because freezing at 0 units is legal, and a count of 0 alone could not
// tell that from not yet started.
bool h_tables_started = false;

// Rows of one handle per unit followed by the in-use flag; the row index is
// the id the application sees. Rows are never removed.
struct HHandleTable {
    // One flat block. With 2 units a row is 3 values wide, so row 5 starts at value 15, with
    // handles at 15 and 16 and the flag at 17.
    uint32_t *rows;
    uint row_count;
    uint capacity;
};

HHandleTable h_sounds{}, h_playing{}, h_streams{};

uint h_row_width() { return h_table_unit_count + 1; }

// The pointer holds only until the table next grows, so the fan-out loops look the row up again
// for each unit.
uint32_t *h_row(HHandleTable &table, uint id) {
    return table.rows + static_cast<size_t>(id) * h_row_width();
}

// Application ids are not checked by the interface's callers; one outside the
// table (such as the -1 of an untracked play) must not reach beyond it.
bool h_row_exists(const HHandleTable &table, uint id) { return id < table.row_count; }

// Takes the lowest released row before adding one: with rows 0 to 2 present and row 1 released,
// the next id is 1 and the one after it 3. An id can thus name a new object once its old one is
// released.
uint h_row_allocate(HHandleTable &table) {
    // Has to come before the width is read, since the first row decides it.
    if (!h_tables_started) {
        h_tables_started = true;
        h_table_unit_count = h_unit_count;
    }
    const uint width = h_row_width();
    uint id = 0;
    while (id < table.row_count &&
           table.rows[static_cast<size_t>(id) * width + h_table_unit_count] != 0)
        id++;
    if (id == table.row_count) {
        // Equality means full: capacity goes from 16 to 32 to 48. An empty table needs no special
        // case, as realloc on null allocates.
        if (table.row_count == table.capacity) {
            table.capacity += kRowStep;
            table.rows = static_cast<uint32_t *>(std::realloc(
                table.rows, sizeof(uint32_t) * width * static_cast<size_t>(table.capacity)));
        }
        table.row_count++;
    }
    uint32_t *row = h_row(table, id);
    // Removes handles left from an earlier use of the row, and the uninitialised values of newly
    // grown memory. A unit without the create or play callback keeps handle 0.
    std::memset(row, 0, sizeof(uint32_t) * h_table_unit_count);
    row[h_table_unit_count] = 1;
    return id;
}

// Only the flag is cleared; the handles stay readable until the row is allocated again.
void h_row_release(HHandleTable &table, uint id) { h_row(table, id)[h_table_unit_count] = 0; }

void h_table_clear(HHandleTable &table) {
    std::free(table.rows);
    table = HHandleTable{};
}

// The unit behind a plug-in's id, or null after the setter's message.
HAudioUnit *h_unit_for_setter(uint unit_id, const char *setter) {
    if (unit_id < HATCH_AUDIO_UNIT_BASE || unit_id - HATCH_AUDIO_UNIT_BASE >= h_unit_count) {
        h_report(stdout, "Hatch Error: %s set with an illegal audio unit id\n", setter);
        return nullptr;
    }
    return &h_units[unit_id - HATCH_AUDIO_UNIT_BASE];
}

// Capture unit n: the n-th unit, in unit order, with a read channel count.
HAudioUnit *h_capture_unit(uint n) {
    // The count test comes first, so n drops only on capture units. With read channel counts 0, 2,
    // 0, 1 and n = 1, unit 1 lowers n to 0 and unit 3 is returned.
    for (uint i = 0; i < h_unit_count; i++)
        if (h_units[i].read_channel_count != 0 && n-- == 0) return &h_units[i];
    return nullptr;
}

}  // namespace

// Calls no stop or destroy callback, so units are not told that their handles are forgotten.
// Tables and frozen unit count are reset together, because existing rows are laid out for the old
// width.
void h_audio_reset() {
    for (uint i = 0; i < h_unit_count; i++) std::free(h_units[i].read_channel_descriptions);
    h_unit_count = 0;
    h_table_clear(h_sounds);
    h_table_clear(h_playing);
    h_table_clear(h_streams);
    h_tables_started = false;
    h_table_unit_count = 0;
    h_master_volume = 0.5f;
}

// ---- Plug-in side: units and their callbacks --------------------------------------

extern "C" uint hatch_plugin_audio_unit_create(void) {
    // True at 0, 16 and 32 units, exactly when the block is full, so no separate capacity is
    // stored.
    if (h_unit_count % kUnitStep == 0)
        h_units = static_cast<HAudioUnit *>(
            std::realloc(h_units, sizeof(HAudioUnit) * (h_unit_count + kUnitStep)));
    std::memset(&h_units[h_unit_count], 0, sizeof(HAudioUnit));
    // Only a message: the unit is still created, and it does get listener calls and can capture,
    // since those loops run to h_unit_count.
    if (h_tables_started)
        h_report(
            stdout,
            "Hatch Error: hatch_plugin_audio_unit_create after the first sound or stream: the new "
            "unit "
            "gets no sounds, playing sounds or streams\n");
    return HATCH_AUDIO_UNIT_BASE + h_unit_count++;
}

// Each setter's message names the setter (the is-playing one excepted).
#define H_AUDIO_CALLBACK_SETTER_NAMED(setter, type, slot, message_name)                     \
    extern "C" void setter(uint unit_id, type func) {                                       \
        if (HAudioUnit *unit = h_unit_for_setter(unit_id, message_name)) unit->slot = func; \
    }
// The slot name forms both the function name and the message: sound_play gives
// hatch_plugin_callback_set_audio_sound_play. Storing null switches the callback off again.
#define H_AUDIO_CALLBACK_SETTER(slot, type)                                           \
    H_AUDIO_CALLBACK_SETTER_NAMED(hatch_plugin_callback_set_audio_##slot, type, slot, \
                                  "hatch_plugin_callback_set_audio_" #slot)

H_AUDIO_CALLBACK_SETTER(sound_create, HAudioSoundCreateCallback)
H_AUDIO_CALLBACK_SETTER(sound_destroy, HAudioSoundDestroyCallback)
H_AUDIO_CALLBACK_SETTER(sound_play, HAudioSoundPlayCallback)
H_AUDIO_CALLBACK_SETTER_NAMED(hatch_plugin_callback_set_audio_sound_is_playing,
                              HAudioSoundIsPlayingCallback, sound_is_playing,
                              "hatch_plugin_callback_set_is_playing_set")
H_AUDIO_CALLBACK_SETTER(sound_set, HAudioSoundSetCallback)
H_AUDIO_CALLBACK_SETTER(sound_stop, HAudioSoundStopCallback)
H_AUDIO_CALLBACK_SETTER(stream_create, HAudioStreamCreateCallback)
H_AUDIO_CALLBACK_SETTER(stream_destroy, HAudioStreamDestroyCallback)
H_AUDIO_CALLBACK_SETTER(stream_feed, HAudioStreamFeedCallback)
H_AUDIO_CALLBACK_SETTER(stream_buffer_left, HAudioStreamBufferLeftCallback)
H_AUDIO_CALLBACK_SETTER(stream_set, HAudioStreamSetCallback)
H_AUDIO_CALLBACK_SETTER(listener, HAudioListenerCallback)

#undef H_AUDIO_CALLBACK_SETTER_NAMED
#undef H_AUDIO_CALLBACK_SETTER

extern "C" void hatch_plugin_callback_set_audio_read(uint unit_id, HAudioReadCallback func,
                                                     uint channel_count,
                                                     const uint *channel_descriptions) {
    HAudioUnit *unit = h_unit_for_setter(unit_id, "hatch_plugin_callback_set_audio_read");
    if (unit == nullptr) return;
    // Stays null when there are no descriptions; a unit with a channel count still counts as a
    // capture unit then.
    uint *copy = nullptr;
    if (channel_count > 0 && channel_descriptions != nullptr) {
        size_t bytes = sizeof(uint) * 3 * static_cast<size_t>(channel_count);
        copy = static_cast<uint *>(std::malloc(bytes));
        std::memcpy(copy, channel_descriptions, bytes);
    }
    std::free(unit->read_channel_descriptions);
    unit->read = func;
    // Setting 0 takes the unit out of the capture numbering, which moves the capture units after
    // it down by one.
    unit->read_channel_count = channel_count;
    unit->read_channel_descriptions = copy;
}

extern "C" float hatch_plugin_audio_master_volume_get(void) { return h_master_volume; }

// ---- Application side: sounds and playing instances -------------------------------

extern "C" uint hatch_audio_sound_create(uint type, uint channels, uint length, uint rate,
                                         void *data, const char *name) {
    // Sound rows are not released, so ids run 0, 1, 2 in creation order until h_audio_reset.
    uint id = h_row_allocate(h_sounds);
    // Runs to the frozen count, not h_unit_count: a row has no column for a later unit, and the
    // column at h_table_unit_count is the in-use flag.
    for (uint i = 0; i < h_table_unit_count; i++)
        if (h_units[i].sound_create != nullptr)
            h_row(h_sounds, id)[i] =
                h_units[i].sound_create(type, channels, length, rate, data, name);
    return id;
}

extern "C" uint hatch_audio_sound_play(uint sound, float *position, float *vector, float float_a,
                                       float float_b, uint word_a, uint word_b, boolean untracked) {
    if (!h_row_exists(h_sounds, sound)) return kNoPlayingId;
    // The handles returned by the units are dropped and no row is taken, so such a play cannot be
    // changed, queried or stopped later.
    if (untracked) {
        for (uint i = 0; i < h_table_unit_count; i++)
            if (h_units[i].sound_play != nullptr)
                h_units[i].sound_play(h_row(h_sounds, sound)[i], position, vector, float_a, float_b,
                                      word_a, word_b, TRUE);
        return kNoPlayingId;
    }
    // The row stays in use until hatch_audio_sound_stop, even if the sound ends on its own.
    uint id = h_row_allocate(h_playing);
    for (uint i = 0; i < h_table_unit_count; i++)
        if (h_units[i].sound_play != nullptr)
            h_row(h_playing, id)[i] =
                h_units[i].sound_play(h_row(h_sounds, sound)[i], position, vector, float_a, float_b,
                                      word_a, word_b, FALSE);
    return id;
}

extern "C" void hatch_audio_sound_set(uint playing, float *position, float *vector, float float_a,
                                      float float_b, uint word_a, uint word_b) {
    if (!h_row_exists(h_playing, playing)) return;
    for (uint i = 0; i < h_table_unit_count; i++)
        if (h_units[i].sound_set != nullptr)
            h_units[i].sound_set(h_row(h_playing, playing)[i], position, vector, float_a, float_b,
                                 word_a, word_b);
}

// One unit reporting true is enough, and the units after it are then not asked. A FALSE answer
// does not release the row.
extern "C" boolean hatch_audio_sound_is_playing(uint playing) {
    if (!h_row_exists(h_playing, playing)) return FALSE;
    for (uint i = 0; i < h_table_unit_count; i++)
        if (h_units[i].sound_is_playing != nullptr &&
            h_units[i].sound_is_playing(h_row(h_playing, playing)[i]))
            return TRUE;
    return FALSE;
}

extern "C" void hatch_audio_sound_stop(uint playing) {
    if (!h_row_exists(h_playing, playing)) return;
    for (uint i = 0; i < h_table_unit_count; i++)
        if (h_units[i].sound_stop != nullptr) h_units[i].sound_stop(h_row(h_playing, playing)[i]);
    h_row_release(h_playing, playing);
}

// ---- Application side: streams -----------------------------------------------------

extern "C" uint hatch_audio_stream_create(uint word_a, uint word_b, uint word_c, float float_a,
                                          uint word_d) {
    uint id = h_row_allocate(h_streams);
    for (uint i = 0; i < h_table_unit_count; i++)
        if (h_units[i].stream_create != nullptr)
            h_row(h_streams, id)[i] =
                h_units[i].stream_create(word_a, word_b, word_c, float_a, word_d);
    return id;
}

extern "C" void hatch_audio_stream_destroy(uint stream) {
    if (!h_row_exists(h_streams, stream)) return;
    // Clears the flag alone, so the loop below still finds the handles.
    h_row_release(h_streams, stream);
    for (uint i = 0; i < h_table_unit_count; i++)
        if (h_units[i].stream_destroy != nullptr)
            h_units[i].stream_destroy(h_row(h_streams, stream)[i]);
}

extern "C" void hatch_audio_stream_feed(uint stream, uint word_a, uint word_b, uint word_c,
                                        uint word_d) {
    if (!h_row_exists(h_streams, stream)) return;
    for (uint i = 0; i < h_table_unit_count; i++)
        if (h_units[i].stream_feed != nullptr)
            h_units[i].stream_feed(h_row(h_streams, stream)[i], word_a, word_b, word_c, word_d);
}

// The unit with the least left decides: answers of 4096 and 1024 give 1024. An id outside the
// table, or no unit with this callback, gives the largest uint.
extern "C" uint hatch_audio_stream_buffer_left(uint stream) {
    uint smallest = kNoBufferLimit;
    if (!h_row_exists(h_streams, stream)) return smallest;
    for (uint i = 0; i < h_table_unit_count; i++) {
        if (h_units[i].stream_buffer_left != nullptr) {
            uint left = h_units[i].stream_buffer_left(h_row(h_streams, stream)[i]);
            if (left < smallest) smallest = left;
        }
    }
    return smallest;
}

extern "C" void hatch_audio_stream_set(uint stream, uint word_a, uint word_b, float float_a,
                                       uint word_c) {
    if (!h_row_exists(h_streams, stream)) return;
    for (uint i = 0; i < h_table_unit_count; i++)
        if (h_units[i].stream_set != nullptr)
            h_units[i].stream_set(h_row(h_streams, stream)[i], word_a, word_b, float_a, word_c);
}

// ---- Application side: listener, master volume, capture ----------------------------

extern "C" void hatch_audio_listener(uint word_a, uint word_b, uint word_c, uint word_d,
                                     float float_a, float float_b) {
    // No handle is involved, so this covers units created after the tables were frozen too.
    for (uint i = 0; i < h_unit_count; i++)
        if (h_units[i].listener != nullptr)
            h_units[i].listener(word_a, word_b, word_c, word_d, float_a, float_b);
}

// Stored without clamping and without calling a unit; a unit sees the new value when it next asks
// for it.
extern "C" void hatch_audio_master_volume_set(float volume) { h_master_volume = volume; }

extern "C" float hatch_audio_master_volume_get(void) { return h_master_volume; }

extern "C" uint hatch_audio_read_units(void) {
    uint count = 0;
    // The same test as in h_capture_unit, and the two must agree: a result of 2 means capture
    // units 0 and 1 are valid.
    for (uint i = 0; i < h_unit_count; i++)
        if (h_units[i].read_channel_count != 0) count++;
    return count;
}

extern "C" uint hatch_audio_read_channels_availables(uint capture_unit) {
    const HAudioUnit *unit = h_capture_unit(capture_unit);
    return unit != nullptr ? unit->read_channel_count : 0;
}

extern "C" uint hatch_audio_read(uint capture_unit, void *buffer, uint type, uint channel,
                                 uint length) {
    // Bytes per sample of types 0 to 3; the buffer holds interleaved samples.
    static const uint element_size[4] = {1, 2, 4, 4};
    // Must precede the lookup in element_size, which has only four entries.
    if (type > 3) return 0;
    HAudioUnit *unit = h_capture_unit(capture_unit);
    if (unit == nullptr || unit->read == nullptr) return 0;
    // Channel 3 of type 1 starts 3 x 2 = 6 bytes into the buffer, so the unit receives a pointer
    // to that channel's first sample.
    void *first_sample =
        static_cast<unsigned char *>(buffer) + static_cast<size_t>(channel) * element_size[type];
    return unit->read(first_sample, type, channel, length);
}
