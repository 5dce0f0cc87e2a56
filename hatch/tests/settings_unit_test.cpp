/*
 * Exercises the settings list through its public calls and the internal h_settings calls that
 * reset, remove and convert entries. Creating a setting returns its index, and that index is the
 * id for later reads and writes. A setting's value is a block of shared words that the typed
 * getters and setters view in different ways, so several tests write through one kind and read
 * through another. The list is shared by the whole process, so the fixture empties it around each
 * test.
 */
#include "h_internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Resetting before a test makes ids start at 0, which many checks rely on; resetting after it
// leaves nothing for tests outside this fixture.
class Settings : public testing::Test {
protected:
    void SetUp() override { h_settings_reset(); }
    void TearDown() override { h_settings_reset(); }
};

}  // namespace

// Each entry gets its own type, name and value, for example type 15, "setting 5" and -5 for id 5.
// Reading them back only after all 40 exist shows that growth moved every part of an entry intact.
TEST_F(Settings, IdsAreCreationIndicesAndSurviveGrowth) {
    EXPECT_EQ(hatch_settings_count(), 0u);
    for (uint i = 0; i < 40; i++) {
        std::string name = "setting " + std::to_string(i);
        // An ASSERT because the next line writes through the id i.
        ASSERT_EQ(hatch_settings_create(10 + i, name.c_str(), 0, nullptr), i);
        hatch_settings_number_int_set(i, -int(i));
    }
    EXPECT_EQ(hatch_settings_count(), 40u);
    for (uint i = 0; i < 40; i++) {
        EXPECT_EQ(hatch_settings_type(i), 10 + i);
        EXPECT_EQ(std::string(hatch_settings_name(i)), "setting " + std::to_string(i));
        EXPECT_EQ(hatch_settings_number_int_get(i), -int(i));
    }
}

TEST_F(Settings, NamesAreCopiedAndCutTo63Characters) {
    std::string long_name;
    for (int i = 0; i < 70; i++) long_name += char('a' + i % 26);
    // Taken before the source string is changed, so it still begins with 'a'. A stored pointer
    // would show 'X' at the front instead, and a missing cut would show 70 characters.
    const std::string first_63 = long_name.substr(0, 63);
    uint id = hatch_settings_create(0, long_name.c_str(), 0, nullptr);
    long_name[0] = 'X';
    EXPECT_EQ(std::string(hatch_settings_name(id)), first_63);
}

TEST_F(Settings, SelectCopiesItsOptionsAndSharesWordZeroWithNumberInt) {
    std::string first = "left", second = "right";
    const char *options[] = {first.c_str(), second.c_str()};
    uint id = hatch_settings_create(HATCH_SETTING_SELECT, "Eye", 2, options);
    // Changes the caller's strings after creation, so the names read below can only match if they
    // were copied.
    first[0] = second[0] = 'X';
    EXPECT_EQ(hatch_settings_type(id), 1u);
    EXPECT_EQ(hatch_settings_select_count_get(id), 2u);
    EXPECT_EQ(hatch_settings_select_get(id), 0u);
    EXPECT_EQ(std::string(hatch_settings_select_name_get(id, 0)), "left");
    EXPECT_EQ(std::string(hatch_settings_select_name_get(id, 1)), "right");
    // The value 7 is kept although there are two options, so code that uses the selection as an
    // index must check it first.
    hatch_settings_select_set(id, 7);  // no range check
    EXPECT_EQ(hatch_settings_number_int_get(id), 7);
    hatch_settings_number_int_set(id, 1);
    EXPECT_EQ(hatch_settings_select_get(id), 1u);
}

// A count of 3 with a null list is accepted here because only a select reads the options. The
// value of a new setting starts at zero.
TEST_F(Settings, OtherTypesIgnoreTheOptionArguments) {
    uint id =
        hatch_settings_create(5, "Gain", 3, nullptr);  // options would be dereferenced for a select
    EXPECT_EQ(hatch_settings_type(id), 5u);
    EXPECT_EQ(hatch_settings_number_float_get(id), 0.0f);
}

// One setting is written and read as several kinds in turn. Each write replaces what the one
// before left in the words it covers, so the order of the blocks matters.
TEST_F(Settings, KindsShareTheValueWords) {
    uint id = hatch_settings_create(7, "Value", 0, nullptr);
    hatch_settings_toggle_set(id, TRUE);
    EXPECT_TRUE(hatch_settings_toggle_get(id));
    EXPECT_EQ(hatch_settings_select_get(id), 1u);  // byte 0 of word 0

    hatch_settings_slider_set(id, 0.75f);
    EXPECT_EQ(hatch_settings_number_float_get(id), 0.75f);
    hatch_settings_number_float_set(id, -2.5f);
    EXPECT_EQ(hatch_settings_slider_get(id), -2.5f);

    float a = 0, b = 0, c = 0;
    hatch_settings_2d_set(id, 1.5f, 2.5f);
    hatch_settings_2d_get(id, &a, &b);
    EXPECT_EQ(a, 1.5f);
    EXPECT_EQ(b, 2.5f);
    // The first 2D component lies in the same word as the single float, so it reads back as 1.5.
    EXPECT_EQ(hatch_settings_number_float_get(id), 1.5f);

    // Colour and 3D both use the first three words, in the same order. Exact comparison is right
    // because the floats are stored and returned without arithmetic.
    hatch_settings_color_set(id, 0.1f, 0.2f, 0.3f);
    hatch_settings_3d_get(id, &a, &b, &c);
    EXPECT_EQ(a, 0.1f);
    EXPECT_EQ(b, 0.2f);
    EXPECT_EQ(c, 0.3f);
    hatch_settings_3d_set(id, 4, 5, 6);
    hatch_settings_color_get(id, &a, &b, &c);
    EXPECT_EQ(std::vector<float>({a, b, c}), std::vector<float>({4, 5, 6}));

    float in[16], out[16];
    for (int i = 0; i < 16; i++) in[i] = float(i) * 0.5f;
    hatch_settings_4x4_matrix_set(id, in);
    hatch_settings_4x4_matrix_get(id, out);
    for (int i = 0; i < 16; i++) EXPECT_EQ(out[i], in[i]);
    hatch_settings_3d_get(id, &a, &b, &c);
    // The third 3D component is matrix element 2, and 2 * 0.5 = 1.0.
    EXPECT_EQ(c, 1.0f);
}

// The matrix is the largest value written in these tests, so filling all 16 floats of the first
// setting would show any spill into its neighbour.
TEST_F(Settings, SettingsDoNotShareValues) {
    uint first = hatch_settings_create(3, "first", 0, nullptr);
    uint second = hatch_settings_create(3, "second", 0, nullptr);
    float matrix[16];
    for (float &value : matrix) value = 9.0f;
    hatch_settings_4x4_matrix_set(first, matrix);
    EXPECT_EQ(hatch_settings_number_float_get(second), 0.0f);
    EXPECT_EQ(std::string(hatch_settings_name(second)), "second");
}

// The "Post Plugin" placeholder: created first as a toggle, then completed or removed.
TEST_F(Settings, PlaceholderRemovalMovesLaterSettingsDown) {
    // Created before the plug-in's setting so that it takes id 0 and the other takes id 1.
    uint placeholder = hatch_settings_create(0, "Post Plugin", 0, nullptr);
    uint plugin_setting = hatch_settings_create(0, "Plug-in toggle", 0, nullptr);
    hatch_settings_toggle_set(plugin_setting, TRUE);
    EXPECT_EQ(placeholder, 0u);
    EXPECT_EQ(plugin_setting, 1u);
    // Removal closes the gap: the toggle moves from id 1 to id 0 with its name and value. An id
    // above the removed one that was kept from before now names a different setting or none.
    h_settings_remove(placeholder);
    EXPECT_EQ(hatch_settings_count(), 1u);
    EXPECT_EQ(std::string(hatch_settings_name(0)), "Plug-in toggle");
    EXPECT_TRUE(hatch_settings_toggle_get(0));
    // The next id is the current count, so the number 1 is given out a second time.
    EXPECT_EQ(hatch_settings_create(0, "next", 0, nullptr), 1u);
}

TEST_F(Settings, PlaceholderBecomesASelectOverBorrowedNames) {
    uint placeholder = hatch_settings_create(0, "Post Plugin", 0, nullptr);
    // Static storage matters because the setting keeps pointers to these names; they must last as
    // long as the setting uses them.
    static const char *options[] = {"Warp", "None"};
    h_settings_make_select(placeholder, 2, options, 1);
    EXPECT_EQ(hatch_settings_type(placeholder), 1u);
    EXPECT_EQ(hatch_settings_select_count_get(placeholder), 2u);
    EXPECT_EQ(hatch_settings_select_get(placeholder), 1u);
    // Compares pointers, not text, which proves that the names are borrowed. Selects made through
    // hatch_settings_create copy theirs instead.
    EXPECT_EQ(hatch_settings_select_name_get(placeholder, 0), options[0]);
    EXPECT_STREQ(hatch_settings_select_name_get(placeholder, 1), "None");
}

// Resets a list that holds a select with copied options, then checks that ids restart at 0 and
// that the new toggle begins as false.
TEST_F(Settings, ResetEmptiesTheList) {
    const char *options[] = {"a", "b"};
    hatch_settings_create(1, "select", 2, options);
    h_settings_reset();
    EXPECT_EQ(hatch_settings_count(), 0u);
    EXPECT_EQ(hatch_settings_create(0, "again", 0, nullptr), 0u);
    EXPECT_FALSE(hatch_settings_toggle_get(0));
}
