// The function table every plug-in receives: 63 named entries in a fixed
// order that separately built plug-ins rely on. Entry 9 repeats entry 1 under
// the same name; a lookup by name finds the first.
#include "h_plugin_host.h"

namespace {

// Fills the one function list that h_plugins_load hands to each library it loads. Every row pairs
// a public name with a host function whose type h_code has erased, and the rows are added in the
// order they are written. The list is shared state owned by the plug-in host and reached through
// h_plugin_table. The build has to run before the plug-ins are loaded, since a library loaded
// earlier would be given a list with nothing in it. Later calls leave a filled list as it is.
template <typename F>
void *h_code(F *function) {
    // Turning a function pointer into an object pointer is only conditionally supported by C++,
    // but the usual desktop platforms allow it. The signature is lost here, so a plug-in must cast
    // back to the exact type. Changing the parameters of a listed function still compiles on this
    // side, and nothing reports the mismatch to plug-ins built earlier.
    return reinterpret_cast<void *>(function);
}

// One row of the table, needed only while the list is being built.
struct HTableEntry {
    // Points at a string literal, which lives as long as the program, so the name stays valid
    // after the local array is gone.
    const char *name;
    void *function;
};

}  // namespace

// The first call fills the list, and a repeated one returns at the count test. Without that test a
// second initialisation would append all 63 rows again behind the first set.
void h_plugin_table_build() {
    AmbitFunctionList *table = h_plugin_table();
    // Built once per process: plug-ins keep the pointer they were given.
    if (table->count != 0) return;
    // A new function belongs after the last row. One inserted before row 10, for example, would
    // push hatch_plugin_callback_set_view_vantage from position 10 to 11 and shift every later row
    // too. The public name need not match the C++ name: hatch_plugin_get_input_state leads to
    // hatch_get_input_state, so renaming a host function must leave the string alone.
    const HTableEntry entries[] = {
        {"hatch_plugin_callback_set_main", h_code(hatch_plugin_callback_set_main)},
        {"hatch_plugin_get_input_state", h_code(hatch_get_input_state)},
        {"hatch_plugin_context_type_get", h_code(hatch_plugin_context_type_get)},
        {"hatch_plugin_screen_mode_get", h_code(hatch_screen_mode_get)},
        {"hatch_plugin_application_draw", h_code(hatch_plugin_application_draw)},
        {"hatch_plugin_gl_proc_address_get", h_code(hatch_gl_proc_address_get)},
        {"hatch_plugin_clipboard_set", h_code(hatch_clipboard_set)},
        {"hatch_plugin_clipboard_get", h_code(hatch_clipboard_get)},
        {"hatch_plugin_callback_set_main", h_code(hatch_plugin_callback_set_main)},
        {"hatch_plugin_callback_set_view_vantage", h_code(hatch_plugin_callback_set_view_vantage)},
        {"hatch_plugin_callback_set_view_direction",
         h_code(hatch_plugin_callback_set_view_direction)},
        {"hatch_plugin_callback_set_event_pump", h_code(hatch_plugin_callback_set_event_pump)},
        {"hatch_plugin_callback_set_image_warp", h_code(hatch_plugin_callback_set_image_warp)},
        {"hatch_plugin_audio_unit_create", h_code(hatch_plugin_audio_unit_create)},
        {"hatch_plugin_callback_set_audio_sound_create",
         h_code(hatch_plugin_callback_set_audio_sound_create)},
        {"hatch_plugin_callback_set_audio_sound_destroy",
         h_code(hatch_plugin_callback_set_audio_sound_destroy)},
        {"hatch_plugin_callback_set_audio_sound_play",
         h_code(hatch_plugin_callback_set_audio_sound_play)},
        {"hatch_plugin_callback_set_audio_sound_is_playing",
         h_code(hatch_plugin_callback_set_audio_sound_is_playing)},
        {"hatch_plugin_callback_set_audio_sound_set",
         h_code(hatch_plugin_callback_set_audio_sound_set)},
        {"hatch_plugin_callback_set_audio_sound_stop",
         h_code(hatch_plugin_callback_set_audio_sound_stop)},
        {"hatch_plugin_callback_set_audio_stream_create",
         h_code(hatch_plugin_callback_set_audio_stream_create)},
        {"hatch_plugin_callback_set_audio_stream_destroy",
         h_code(hatch_plugin_callback_set_audio_stream_destroy)},
        {"hatch_plugin_callback_set_audio_stream_feed",
         h_code(hatch_plugin_callback_set_audio_stream_feed)},
        {"hatch_plugin_callback_set_audio_stream_buffer_left",
         h_code(hatch_plugin_callback_set_audio_stream_buffer_left)},
        {"hatch_plugin_callback_set_audio_stream_set",
         h_code(hatch_plugin_callback_set_audio_stream_set)},
        {"hatch_plugin_callback_set_audio_listener",
         h_code(hatch_plugin_callback_set_audio_listener)},
        {"hatch_plugin_callback_set_audio_read", h_code(hatch_plugin_callback_set_audio_read)},
        {"hatch_plugin_audio_master_volume_get", h_code(hatch_plugin_audio_master_volume_get)},
        {"hatch_plugin_user_allocate", h_code(hatch_plugin_user_allocate)},
        {"hatch_plugin_button_allocate", h_code(hatch_plugin_button_allocate)},
        {"hatch_plugin_button_set", h_code(hatch_plugin_button_set)},
        {"hatch_plugin_button_free", h_code(hatch_plugin_button_free)},
        {"hatch_plugin_pointer_allocate", h_code(hatch_plugin_pointer_allocate)},
        {"hatch_plugin_pointer_set", h_code(hatch_plugin_pointer_set)},
        {"hatch_plugin_pointer_free", h_code(hatch_plugin_pointer_free)},
        {"hatch_plugin_axis_allocate", h_code(hatch_plugin_axis_allocate)},
        {"hatch_plugin_axis_set", h_code(hatch_plugin_axis_set)},
        {"hatch_plugin_axis_free", h_code(hatch_plugin_axis_free)},
        {"hatch_settings_create", h_code(hatch_settings_create)},
        {"hatch_settings_count", h_code(hatch_settings_count)},
        {"hatch_settings_type", h_code(hatch_settings_type)},
        {"hatch_settings_name", h_code(hatch_settings_name)},
        {"hatch_settings_toggle_get", h_code(hatch_settings_toggle_get)},
        {"hatch_settings_toggle_set", h_code(hatch_settings_toggle_set)},
        {"hatch_settings_select_get", h_code(hatch_settings_select_get)},
        {"hatch_settings_select_set", h_code(hatch_settings_select_set)},
        {"hatch_settings_select_count_get", h_code(hatch_settings_select_count_get)},
        {"hatch_settings_select_name_get", h_code(hatch_settings_select_name_get)},
        {"hatch_settings_number_float_get", h_code(hatch_settings_number_float_get)},
        {"hatch_settings_number_float_set", h_code(hatch_settings_number_float_set)},
        {"hatch_settings_number_int_get", h_code(hatch_settings_number_int_get)},
        {"hatch_settings_number_int_set", h_code(hatch_settings_number_int_set)},
        {"hatch_settings_slider_get", h_code(hatch_settings_slider_get)},
        {"hatch_settings_slider_set", h_code(hatch_settings_slider_set)},
        {"hatch_settings_2d_get", h_code(hatch_settings_2d_get)},
        {"hatch_settings_2d_set", h_code(hatch_settings_2d_set)},
        {"hatch_settings_3d_get", h_code(hatch_settings_3d_get)},
        {"hatch_settings_3d_set", h_code(hatch_settings_3d_set)},
        {"hatch_settings_color_get", h_code(hatch_settings_color_get)},
        {"hatch_settings_color_set", h_code(hatch_settings_color_set)},
        {"hatch_settings_4x4_matrix_get", h_code(hatch_settings_4x4_matrix_get)},
        {"hatch_settings_4x4_matrix_set", h_code(hatch_settings_4x4_matrix_set)},
        {"hatch_plugin_windows_window_handle_get", h_code(hatch_plugin_windows_window_handle_get)},
    };
    // Catches a row added or lost by accident: removing the repeated row 9 as a duplicate would
    // give 62 and stop the build. Only the number is checked, so two swapped rows still pass. A
    // deliberate addition has to raise the 63 here as well.
    static_assert(sizeof(entries) / sizeof(entries[0]) == 63);
    // Walks the array from first to last, which is what turns the written order into list order.
    // The call takes the function before the name, the reverse of the row layout.
    for (const HTableEntry &entry : entries)
        ambit_function_list_add(table, entry.function, entry.name);
}
