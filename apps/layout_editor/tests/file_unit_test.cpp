// The save file: its exact bytes and field sequence, loading back, and what a
// damaged, foreign or unwritable file does (never the end of the process,
// never a corrupted layout, never a lost old file).
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <future>

#include "editor_file.h"
#include "editor_test_support.h"
#include "parcel.h"

namespace {

using FileTest = EditorTest;

// The bytes that stand before a field's value: one tag byte, the four bytes 0 0 0 1, then the name
// with its closing zero. The explicit length 4 is needed because the literal begins with a zero
// byte; built from the bare literal, the string would come out empty.
std::string header(uint8_t tag, const std::string &name) {
    return std::string(1, char(tag)) + std::string("\0\0\0\1", 4) + name + std::string(1, '\0');
}

TEST_F(FileTest, AnEmptyLayoutIsOneField) {
    ASSERT_TRUE(q_editor_save(path("empty").c_str()));
    // The whole file is compared, so a stray byte after the field fails too. It is 22 bytes long:
    // 1 for the tag, 4 fixed, 12 for "widget count", 1 closing zero and 4 for the count of 0.
    EXPECT_EQ(read_file(path("empty")), header(4, "widget count") + std::string(4, '\0'));
    // The debug copy names itself and ends with the stream's closing line.
    EXPECT_EQ(
        read_file(Q_EDITOR_DEBUG_COPY),
        "Debug file for text_debug_copy.txt\n----------------------------------------------------\n"
        "P_TYPE_UINT32 widget count = 0\nparcel_free\n");
}

// The names and tags every type writes, in order.
std::vector<std::pair<unsigned, std::string>> expected_sequence(uint type, uint options) {
    // Every record opens with the same 11 fields: type, name, eight coordinates and comment. The
    // group's own fields follow, so a background shape has 11 + 2 = 13 and a text widget 11 + 11 =
    // 22.
    std::vector<std::pair<unsigned, std::string>> s = {{P_TYPE_UINT8, "type"},
                                                       {P_TYPE_STRING, "name"}};
    for (int k = 0; k < 8; k++) s.push_back({P_TYPE_REAL32, "pos"});
    s.push_back({P_TYPE_STRING, "comment"});
    switch (q_editor_type_group(type)) {
        case Q_EG_TEXT:
            for (const char *n : {"text.size", "text.spacing", "text.center"})
                s.push_back({P_TYPE_REAL32, n});
            for (int k = 0; k < 8; k++) s.push_back({P_TYPE_REAL32, "text.color"});
            break;
        case Q_EG_OPTIONS:
            // The name "options.scale" occurs twice in one record, and the tag tells the two
            // apart: first a UINT32 with the number of strings, then, after the strings, a REAL32.
            // With three options that makes five fields.
            s.push_back({P_TYPE_UINT32, "options.scale"});
            for (uint k = 0; k < options; k++) s.push_back({P_TYPE_STRING, "option.array"});
            s.push_back({P_TYPE_REAL32, "options.scale"});
            break;
        case Q_EG_ICON:
            s.push_back({P_TYPE_UINT32, "icon.icon"});
            s.push_back({P_TYPE_REAL32, "icon.scale"});
            s.push_back({P_TYPE_UINT8, "icon.color_active"});
            for (int k = 0; k < 4; k++) s.push_back({P_TYPE_REAL32, "icon.color"});
            break;
        case Q_EG_WINDOW:
            s.push_back({P_TYPE_REAL32, "window.split"});
            break;
        // Only the normals are in the sequence. The transparancy has no field, which is why it
        // does not survive a save and a load.
        case Q_EG_SURFACE:
            s.push_back({P_TYPE_REAL32, "surface.normal[0]"});
            s.push_back({P_TYPE_REAL32, "surface.normal[1]"});
            break;
        case Q_EG_IMAGE:
            for (const char *n : {"image.u_start", "image.v_start", "image.u_end", "image.v_end"})
                s.push_back({P_TYPE_REAL32, n});
            break;
        case Q_EG_NONE:
            break;
    }
    return s;
}

TEST_F(FileTest, EveryTypeWritesItsFieldSequence) {
    layout_of_every_type(3);
    auto fields = fields_of(save_bytes());
    std::vector<std::pair<unsigned, std::string>> expected = {{P_TYPE_UINT32, "widget count"}};
    // The count is written once, before the records, and the records follow in type order. The
    // option count given here has to agree with what the layout holds, or every field after the
    // first options widget is compared with the wrong one.
    for (uint type = 0; type < Q_ET_COUNT; type++)
        for (auto &f : expected_sequence(type, 3)) expected.push_back(f);
    // Lengths first, and as an assertion, because the loop uses one index for both lists.
    ASSERT_EQ(fields.size(), expected.size());
    for (size_t i = 0; i < fields.size(); i++) {
        EXPECT_EQ(fields[i].tag, expected[i].first) << i << " " << expected[i].second;
        EXPECT_EQ(fields[i].name, expected[i].second) << i;
    }
    EXPECT_EQ(fields[0].value, "19");
    // The options count and the colour switch as numbers, the texts as written.
    size_t at = 1;
    // Skips the count field and the records of all types before the background shape, so that at
    // is the index of its type field. From there +1 is the name, +2 to +9 are the coordinates, +10
    // is the comment, and +11 and +12 are the two normals.
    for (uint type = 0; type < Q_ET_BACKGROUND_SHAPE; type++)
        at += expected_sequence(type, 3).size();
    EXPECT_EQ(fields[at + 1].value, "background shape");
    EXPECT_EQ(fields[at + 10].value, "widget 17");
    EXPECT_EQ(fields[at + 11].value, "0.2");
    EXPECT_EQ(fields[at + 12].value, "-0.1");
}

TEST_F(FileTest, EveryTypeLoadsBackAsItWasSaved) {
    // Past 256 records, so that loading grows the list too.
    for (int round = 0; round < 14; round++) layout_of_every_type(7 + round);
    auto saved = layout_images();
    ASSERT_TRUE(q_editor_save(path("all").c_str()));
    q_editor_layout_clear();
    ASSERT_TRUE(q_editor_load(path("all").c_str()));
    auto loaded = layout_images();
    ASSERT_EQ(loaded.size(), saved.size());
    for (size_t i = 0; i < saved.size(); i++)
        EXPECT_TRUE(q_editor_widget_image_equal(&loaded[i], &saved[i])) << i;
    ASSERT_GT(saved.size(), 256u);
    // Loading leaves the last record read selected. The pointer is compared with the array as it
    // is now, so a selection still pointing into storage from before the list grew would fail.
    EXPECT_EQ(q_editor_widget_selected, &q_editor_widgets[saved.size() - 1]);
    // Loading is appending: the same file again doubles the layout.
    ASSERT_TRUE(q_editor_load(path("all").c_str()));
    EXPECT_EQ(q_editor_widget_count, 2 * saved.size());
}

TEST_F(FileTest, AShapesTransparancyIsNotKeptButItsNormalsAre) {
    QEditorWidget *w = added(Q_ET_BACKGROUND_SHAPE, 0.1f, 0.2f);
    // Differs from the 0.5 expected after loading, so a value that was kept by mistake would show.
    w->data.surface.transparancy = 0.8f;
    // Both normals are sums of powers of two, so they are exact in a float and can be compared
    // with EXPECT_EQ below.
    w->data.surface.normal[0] = 0.25f;
    w->data.surface.normal[1] = -0.375f;
    ASSERT_TRUE(q_editor_save(path("shape").c_str()));
    q_editor_layout_clear();
    ASSERT_TRUE(q_editor_load(path("shape").c_str()));
    ASSERT_EQ(q_editor_widget_count, 1u);
    EXPECT_FLOAT_EQ(q_editor_widgets[0].data.surface.transparancy, 0.5f);
    EXPECT_EQ(q_editor_widgets[0].data.surface.normal[0], 0.25f);
    EXPECT_EQ(q_editor_widgets[0].data.surface.normal[1], -0.375f);
}

TEST_F(FileTest, AnOptionsWidgetOfSixLoadsWithSix) {
    QEditorWidget *w = added(Q_ET_TEXT_BUTTON_LIST, 0, 0);
    w->data.options.count = 6;
    // All 32 strings are filled although only six count. If saving went by the size of the array,
    // "item 6" and the rest would come back instead of the default "option".
    for (uint k = 0; k < 32; k++) snprintf(w->data.options.array[k], 32, "item %u", k);
    ASSERT_TRUE(q_editor_save(path("six").c_str()));
    q_editor_layout_clear();
    ASSERT_TRUE(q_editor_load(path("six").c_str()));
    const auto &o = q_editor_widgets[0].data.options;
    EXPECT_EQ(o.count, 6u);
    for (uint k = 0; k < 6; k++) EXPECT_EQ(std::string(o.array[k]), "item " + std::to_string(k));
    for (uint k = 6; k < 32; k++) EXPECT_STREQ(o.array[k], "option") << k;
}

// A file written field by field, for what the editor itself never writes.
struct Writer {
    ParcelStream *s;
    explicit Writer(const std::string &path) : s(parcel_file_write_open(path.c_str())) {
        // Has to be set before the first field is packed, so that the whole file has one form.
        parcel_typed_set(s, TRUE);
    }
    // The stream ends with the Writer. The tests therefore give it a block of its own and load the
    // file only after that block has closed.
    ~Writer() { parcel_free(s); }
    // Writes the 11 fields common to all types, in the order of expected_sequence. The caller must
    // add the fields of the type's group next, or the loader meets the wrong field. The
    // coordinates run from 0 to 0.7 and are all finite, so the record is not left out on their
    // account.
    void widget_head(uint8_t type, const char *name, const char *comment) {
        parcel_pack_uint8(s, "type", type, __LINE__, "test");
        parcel_pack_string(s, "name", name, __LINE__, "test");
        for (int k = 0; k < 8; k++) parcel_pack_real32(s, "pos", 0.1f * k, __LINE__, "test");
        parcel_pack_string(s, "comment", comment, __LINE__, "test");
    }
    // The only field of the window group, so it completes a record begun with widget_head for a
    // background square.
    void window(float split) { parcel_pack_real32(s, "window.split", split, __LINE__, "test"); }
};

TEST_F(FileTest, MoreThan32OptionsAreCutTo32AndTheNextFieldIsStillFound) {
    {
        Writer f(path("forty"));
        // The second widget is the real check. If the loader stopped after 32 strings, its next
        // field would be the string "o32" and not the scale, and "after" would never be reached.
        parcel_pack_uint32(f.s, "widget count", 2, __LINE__, "test");
        f.widget_head(Q_ET_SELECT_RADIAL, "many", "");
        parcel_pack_uint32(f.s, "options.scale", 40, __LINE__, "test");
        for (uint k = 0; k < 40; k++)
            parcel_pack_string(f.s, "option.array", ("o" + std::to_string(k)).c_str(), __LINE__,
                               "test");
        parcel_pack_real32(f.s, "options.scale", 0.125f, __LINE__, "test");
        f.widget_head(Q_ET_BACKGROUND_SQUARE, "after", "");
        f.window(0.25f);
    }
    boolean whole = FALSE;
    std::string out = printed([&] { whole = q_editor_load(path("forty").c_str()); });
    // Cutting the options is reported but is not a failed load: the result stays TRUE.
    EXPECT_TRUE(whole);
    EXPECT_NE(
        out.find("quiver_editor_save: widget 0 holds 40 options; the layout keeps the first 32"),
        std::string::npos)
        << out;
    ASSERT_EQ(q_editor_widget_count, 2u);
    const auto &o = q_editor_widgets[0].data.options;
    EXPECT_EQ(o.count, 32u);
    EXPECT_STREQ(o.array[31], "o31");
    EXPECT_EQ(o.scale, 0.125f);
    EXPECT_STREQ(q_editor_widgets[1].name, "after");
    EXPECT_EQ(q_editor_widgets[1].data.window.split, 0.25f);
    // Saved again, the widget holds the 32 it kept.
    auto fields = fields_of(save_bytes());
    // Field 0 is the widget count and fields 1 to 11 are the common part of the first record, so
    // field 12 is its option count.
    EXPECT_EQ(fields[12].value, "32");
}

TEST_F(FileTest, LongTextsAreCutAsTheyAreRead) {
    // Each text is longer than its place in the record: 40 against 31 characters kept, 1500
    // against 1023, and 50 against 31. One byte of each place is left for the closing zero.
    std::string name(40, 'n'), comment(1500, 'c'), option(50, 'o');
    {
        Writer f(path("long"));
        parcel_pack_uint32(f.s, "widget count", 1, __LINE__, "test");
        f.widget_head(Q_ET_TEXT_BUTTON_LIST, name.c_str(), comment.c_str());
        parcel_pack_uint32(f.s, "options.scale", 1, __LINE__, "test");
        parcel_pack_string(f.s, "option.array", option.c_str(), __LINE__, "test");
        parcel_pack_real32(f.s, "options.scale", 0.5f, __LINE__, "test");
    }
    ASSERT_TRUE(q_editor_load(path("long").c_str()));
    EXPECT_EQ(std::string(q_editor_widgets[0].name), name.substr(0, 31));
    EXPECT_EQ(std::string(q_editor_widgets[0].comment), comment.substr(0, 1023));
    EXPECT_EQ(std::string(q_editor_widgets[0].data.options.array[0]), option.substr(0, 31));
    // The scale follows the cut option in the file, so its right value shows that the rest of the
    // long string was read past.
    EXPECT_EQ(q_editor_widgets[0].data.options.scale, 0.5f);
}

TEST_F(FileTest, ARenamedFieldStopsTheLoadWithTheDiagnostic) {
    // The order matters: the icon toggle has no "text.size", so the first match in the bytes lies
    // in the second widget, with one whole widget before the damage and one after it.
    q_editor_widget_add(Q_ET_ICON_TOGGLE, 0.1f, 0.1f);
    q_editor_widget_add(Q_ET_TEXT_BUTTON, 0.2f, 0.2f);
    q_editor_widget_add(Q_ET_BACKGROUND_SQUARE, 0.3f, 0.3f);
    auto saved = layout_images();
    std::string bytes = save_bytes();
    size_t at = bytes.find("text.size");
    ASSERT_NE(at, std::string::npos);
    // Index 8 is the last letter of the name. The length and the tag stay as they were, so nothing
    // behind it moves and the name alone is wrong.
    bytes[at + 8] = 'x';  // "text.sizx"
    write_file(path("renamed"), bytes);

    q_editor_layout_clear();
    q_editor_widget_add(Q_ET_WHEEL_RADIAL, 0.5f,
                        0.5f);  // already in the layout: must stay as it is
    auto before = layout_images();
    // Starts as the opposite of what is expected, so that the result has to come from the load.
    boolean whole = TRUE;
    std::string out = printed([&] { whole = q_editor_load(path("renamed").c_str()); });
    EXPECT_FALSE(whole);
    EXPECT_NE(out.find("PARCEL read error on line "), std::string::npos) << out;
    EXPECT_NE(out.find(" in file: quiver_editor_save ("), std::string::npos);
    EXPECT_NE(out.find("-Reading P_TYPE_REAL32 -> -text.sizx-\n"), std::string::npos);
    EXPECT_NE(out.find("-Expecting P_TYPE_REAL32 -> -text.size-\n"), std::string::npos);
    EXPECT_NE(out.find("Buffer [0] = "), std::string::npos);
    EXPECT_NE(out.find(")-\n"), std::string::npos);  // the byte where reading stopped
    // The widget before the damage joined; the one being read did not.
    ASSERT_EQ(q_editor_widget_count, 2u);
    auto after = layout_images();
    EXPECT_TRUE(q_editor_widget_image_equal(&after[0], &before[0]));
    EXPECT_TRUE(q_editor_widget_image_equal(&after[1], &saved[0]));
}

TEST_F(FileTest, AFileCutAnywhereLoadsOnlyTheWidgetsItHoldsWhole) {
    layout_of_every_type(3);
    auto saved = layout_images();
    std::string bytes = save_bytes();
    q_editor_layout_clear();
    uint previous = 0;
    // A failed ASSERT leaves only this lambda, not the test. The checks after it still run, and
    // previous then tells how far the cuts got.
    std::string out = printed([&] {
        // Every third length: each kind of field is cut at its header, name and value.
        for (size_t length = 0; length < bytes.size(); length += 3) {
            write_file(path("cut"), bytes.substr(0, length));
            // Needed in each round because loading appends to what is there.
            q_editor_layout_clear();
            ASSERT_FALSE(q_editor_load(path("cut").c_str())) << length;
            ASSERT_LE(q_editor_widget_count, saved.size());
            ASSERT_GE(q_editor_widget_count, previous)
                << length;  // more bytes, never fewer widgets
            previous = q_editor_widget_count;
            auto loaded = layout_images();
            for (size_t i = 0; i < loaded.size(); i++)
                ASSERT_TRUE(q_editor_widget_image_equal(&loaded[i], &saved[i]))
                    << length << " " << i;
        }
    });
    // The last cut takes one to three bytes off the end, which damages only the last record: 18 of
    // the 19 widgets are left.
    EXPECT_EQ(previous, Q_ET_COUNT - 1);
    EXPECT_NE(
        out.find("PARCEL Error: Trying to read data that isnt there in file quiver_editor_save"),
        std::string::npos);
}

TEST_F(FileTest, AFileThatCannotBeOpenedChangesNothing) {
    // One widget, so that a refused load which cleared or added something would change the count.
    q_editor_widget_add(Q_ET_TEXT_BUTTON, 0, 0);
    EXPECT_FALSE(q_editor_load(path("missing").c_str()));
    EXPECT_FALSE(q_editor_load(nullptr));
    EXPECT_EQ(q_editor_widget_count, 1u);
}

// Loading must never wait in the open: a FIFO nobody writes to, a directory
// or a device is refused at once with a message, and the layout stays.
TEST_F(FileTest, APathThatIsNotARegularFileIsRefusedAtOnce) {
    const std::string fifo = path("fifo"), directory = path("folder");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(std::filesystem::create_directory(directory));
    const std::string paths[] = {fifo, directory, "/dev/zero"};
    q_editor_widget_add(Q_ET_TEXT_BUTTON, 0, 0);
    for (const std::string &target : paths) {
        SCOPED_TRACE(target);
        std::string out;
        // The load runs on a thread of its own, so that one which hangs becomes a failure after 20
        // seconds and does not stop the whole test run.
        auto loading = std::async(std::launch::async, [&] {
            return printed([&] { EXPECT_FALSE(q_editor_load(target.c_str())); });
        });
        if (loading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the load waits in the open";
            // Opening the write end releases a reader that is blocked in its open, and closing it
            // gives that reader the end of the file. O_NONBLOCK keeps this call from waiting in
            // turn; with no reader it fails, hence the test of the descriptor. Without this step
            // get() below would wait forever.
            int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // lets it go on
            if (writer >= 0) close(writer);
        }
        out = loading.get();
        EXPECT_NE(out.find("PARCEL Error: " + target +
                           " is not a regular file (a FIFO, a device or a directory)"),
                  std::string::npos)
            << out;
        EXPECT_EQ(q_editor_widget_count, 1u);
    }
}

// The names directly in dir, without those in its subfolders. They are sorted because
// directory_iterator gives no fixed order and the lists are compared as a whole.
std::vector<std::string> directory_names(const std::filesystem::path &dir) {
    std::vector<std::string> names;
    for (auto &entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(FileTest, AFailedSaveLeavesTheOldFileAndSaysSo) {
    q_editor_widget_add(Q_ET_TEXT_BUTTON, 0, 0);
    ASSERT_TRUE(q_editor_save(path("kept").c_str()));
    std::string old = read_file(path("kept"));
    auto names = directory_names(scratch().path());
    // A layout far larger than the files this process may now write.
    for (uint i = 0; i < 300; i++) {
        QEditorWidget *w = added(Q_ET_TEXT_LINE_EDIT, 0, 0);
        // 300 comments of 1000 characters are 300,000 bytes, 15 times the limit set below. 1000 of
        // the 1024 bytes are filled, so there is still room for the closing zero.
        memset(w->comment, 'c', 1000);
    }
    struct rlimit saved_limit;
    getrlimit(RLIMIT_FSIZE, &saved_limit);
    struct rlimit small = saved_limit;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the limit again
    // afterwards.
    small.rlim_cur = 20000;
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it turns
    // into a write that fails, and that is the case wanted here.
    auto saved_signal = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    boolean ok = TRUE;
    std::string out = printed([&] { ok = q_editor_save(path("kept").c_str()); });
    // Both settings go back before anything is checked, so that the limit cannot touch later
    // writes, such as the second save below.
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    signal(SIGXFSZ, saved_signal);
    EXPECT_FALSE(ok);
    EXPECT_NE(out.find("quiver_editor_save: writing " + path("kept") +
                       " failed; the file there is unchanged"),
              std::string::npos)
        << out;
    EXPECT_EQ(read_file(path("kept")), old);
    EXPECT_EQ(directory_names(scratch().path()), names);  // no temporary file left behind
    // Once it can be written, it is.
    EXPECT_TRUE(q_editor_save(path("kept").c_str()));
    EXPECT_GT(read_file(path("kept")).size(), 300000u);
}

TEST_F(FileTest, ASaveThatCannotStartSaysSo) {
    // Two ways to fail at the start: a target that exists but is a directory, and one whose parent
    // directory is missing.
    std::filesystem::create_directory(path("folder"));
    for (const std::string &target : {path("folder"), path("no/such/dir/file")}) {
        boolean ok = TRUE;
        std::string out = printed([&] { ok = q_editor_save(target.c_str()); });
        EXPECT_FALSE(ok) << target;
        EXPECT_NE(out.find("quiver_editor_save: cannot create a file beside " + target +
                           "; the layout was not saved"),
                  std::string::npos)
            << out;
    }
    EXPECT_TRUE(std::filesystem::is_directory(path("folder")));
}

TEST_F(FileTest, ReplacingKeepsTheFilesModeAndALinksDestination) {
    q_editor_widget_add(Q_ET_TEXT_BUTTON, 0, 0);
    ASSERT_TRUE(q_editor_save(path("real").c_str()));
    // A set mode, so that a replaced file which merely got the default of a new one can be told
    // from one that kept its mode.
    chmod(path("real").c_str(), 0640);
    std::filesystem::create_symlink(path("real"), path("link"));
    q_editor_widget_add(Q_ET_TEXT_BUTTON, 0, 0);
    ASSERT_TRUE(q_editor_save(path("link").c_str()));
    EXPECT_TRUE(std::filesystem::is_symlink(path("link")));
    struct stat st;
    ASSERT_EQ(stat(path("real").c_str(), &st), 0);
    // The mask drops the file type bits of st_mode and keeps the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    q_editor_layout_clear();
    ASSERT_TRUE(q_editor_load(path("real").c_str()));
    // Two widgets in the real file show that the save through the link reached its destination;
    // the first save had written only one.
    EXPECT_EQ(q_editor_widget_count, 2u);
}

// Saves leave no litter: a temporary of this naming whose process is gone is
// cleared by the next save, a running one's is left; a dangling link is
// refused and stays a link.
TEST_F(FileTest, ASaveClearsDeadTemporariesAndRefusesADanglingLink) {
    q_editor_widget_add(Q_ET_TEXT_BUTTON, 0, 0);
    // The child ends at once and is waited for, so its id is a real one that no longer belongs to
    // a process. _exit keeps it from running the test program's own exit handlers.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    const std::string dead = path("layout") + ".tmp" + std::to_string(child) + "_7";
    // The parent of this test is still running, so its id stands for a save under way in another
    // process.
    const std::string live = path("layout") + ".tmp" + std::to_string(getppid()) + "_7";
    write_file(dead, "left by a killed save");
    write_file(live, "a running save's");
    ASSERT_TRUE(q_editor_save(path("layout").c_str()));
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(live));

    std::filesystem::create_symlink(path("nowhere"), path("dangling"));
    boolean ok = TRUE;
    std::string out = printed([&] { ok = q_editor_save(path("dangling").c_str()); });
    EXPECT_FALSE(ok);
    EXPECT_NE(out.find("symbolic link to a file that is not there"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::is_symlink(path("dangling")));
    // The refused save did not create the missing destination through the link either.
    EXPECT_FALSE(std::filesystem::exists(path("nowhere")));
}

}  // namespace

namespace {

TEST_F(FileTest, ACoordinateThatIsNotANumberLeavesOutItsWidgetAndSaysWhich) {
    // Even coordinates are x and odd ones y, and half the index is the point: 3 is y1 and 7 is y3.
    // Between them the cases cover all three values that are not finite.
    const struct {
        int coordinate;
        float value;
        const char *named;
    } cases[] = {{0, NAN, "pos x0"}, {3, INFINITY, "pos y1"}, {7, -INFINITY, "pos y3"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.named);
        q_editor_layout_clear();
        added(Q_ET_TEXT_BUTTON, 0.1f, 0.1f);
        strcpy(added(Q_ET_SELECT_RADIAL, 0.2f, 0.2f)->name, "wheel of names");
        added(Q_ET_BACKGROUND_SHAPE, 0.3f, 0.3f);
        q_editor_widgets[1].pos[c.coordinate] = c.value;
        // Saving accepts such a coordinate; it is the load that leaves the widget out.
        ASSERT_TRUE(q_editor_save_quiet("bad.layout"));
        q_editor_layout_clear();
        // FALSE here does not mean that reading stopped, as it does for a renamed field. The bad
        // record is still well formed, so the shape behind it is read and joins the layout.
        std::string out = printed([] { EXPECT_FALSE(q_editor_load("bad.layout")); });
        ASSERT_EQ(q_editor_widget_count, 2u);  // the others are kept, in order
        EXPECT_EQ(q_editor_widgets[0].type, uint(Q_ET_TEXT_BUTTON));
        EXPECT_EQ(q_editor_widgets[1].type, uint(Q_ET_BACKGROUND_SHAPE));
        EXPECT_NE(out.find("widget 1 (\"wheel of names\")"), std::string::npos) << out;
        EXPECT_NE(out.find(c.named), std::string::npos) << out;
        for (uint i = 0; i < q_editor_widget_count; i++)
            for (float p : q_editor_widgets[i].pos) EXPECT_TRUE(std::isfinite(p));
    }
}

}  // namespace
