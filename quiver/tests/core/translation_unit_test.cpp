// The translation table, loaded from files written into a scratch directory.
#include "quiver.h"

#include "q_translation.h"
#include "scratch_directory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// A stream reading the text: in memory where the C library can, else a
// temporary file (Windows).
FILE *text_stream(std::string &text) {
#ifdef _WIN32
    FILE *f = std::tmpfile();
    if (f != nullptr) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::rewind(f);
    }
    return f;
#else
    return fmemopen(text.data(), text.size(), "r");
#endif
}

class Translation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.made());
        q_translation_clear();
    }
    void TearDown() override { q_translation_clear(); }
    void load(const std::string &bytes) {
        ASSERT_TRUE(scratch_.write("quiver_language_translation.txt", bytes));
        quiver_translation_load();
    }
    static std::string entry(const char *text, const std::string &translation) {
        return "<id=" + std::to_string(quiver_translation_id(text)) + ">" + translation;
    }
    ScratchDirectory scratch_{"quiver_translation_test"};  // the working directory meanwhile
};

TEST_F(Translation, EntryTextWithDollarsBecomesLines) {
    load(entry("Open file", "Open$file") + "\n" + entry("Quit", "Beenden") + "\n");
    EXPECT_STREQ(quiver_translate("Open file"), "Open\nfile");
    EXPECT_STREQ(quiver_translate("Quit"), "Beenden");
    const char *other = "Save";
    EXPECT_EQ(quiver_translate(other), other);
    EXPECT_EQ(quiver_translate(nullptr), nullptr);
}

TEST_F(Translation, FirstEntryOfAnIdWins) {
    load(entry("Open", "first") + "\n" + entry("Open", "second") + "\n");
    EXPECT_STREQ(quiver_translate("Open"), "first");
}

TEST_F(Translation, MalformedLinesAddNothing) {
    uint id = quiver_translation_id("Open");
    std::string n = std::to_string(id);
    load("<id=" + n +
         " without a bracket\n"  // no '>'
         "<id=>empty number\n<id=x" +
         n +
         ">letters\n<id=-1>negative\n<id=99999999999>too big\n"
         " <id=" +
         n +
         ">indented\n"
         "<ID=" +
         n + ">wrong case\n" + entry("Open", "kept") + "\r\n");  // a Windows line end
    EXPECT_STREQ(quiver_translate("Open"), "kept");
}

TEST_F(Translation, TheIdMayBeFollowedByMoreBeforeTheBracket) {
    uint id = quiver_translation_id("Edit");
    load("<id=" + std::to_string(id) + " note=\"menu\">Bearbeiten>x");  // no final line feed
    EXPECT_STREQ(quiver_translate("Edit"), "Bearbeiten>x");
}

TEST_F(Translation, EmptyOrMissingFileLeavesTextsAlone) {
    const char *text = "Open";
    quiver_translation_load();  // no file
    EXPECT_EQ(quiver_translate(text), text);
    load("");
    EXPECT_EQ(quiver_translate(text), text);
    load("\n\n\n");
    EXPECT_EQ(quiver_translate(text), text);
}

TEST_F(Translation, LongLinesAreCutAndTheirRestIsNotALine) {
    // 5000 characters: the text keeps what fits in 4095, and an entry hidden
    // beyond the cut is not read as a line of its own.
    std::string head = entry("Long", "");
    std::string line = head + std::string(4095 - head.size(), 'x');
    line +=
        entry("Hidden", "no") + std::string(5000 - line.size() - entry("Hidden", "no").size(), 'y');
    load(line + "\n" + entry("After", "yes") + "\n");
    EXPECT_EQ(std::string(quiver_translate("Long")), std::string(4095 - head.size(), 'x'));
    EXPECT_STREQ(quiver_translate("Hidden"), "Hidden");
    EXPECT_STREQ(quiver_translate("After"), "yes");
}

TEST_F(Translation, BinaryFilesLoadWithoutHarm) {
    std::mt19937 random(3);
    for (int round = 0; round < 50; round++) {
        q_translation_clear();
        std::string bytes;
        size_t size = random() % 20000;
        for (size_t i = 0; i < size; i++) {
            uint r = random() % 100;
            // mostly noise, with entry starts and line ends mixed in
            bytes += r < 3    ? std::string("<id=") + std::to_string(random() % 50)
                     : r < 8  ? std::string("\n")
                     : r < 10 ? std::string(">$")
                              : std::string(1, char(random()));
        }
        load(bytes);
        EXPECT_STREQ(quiver_translate("Open"), "Open");
    }
}

TEST(TranslationId, IsTheFnv1aHashOfTheText) {
    EXPECT_EQ(quiver_translation_id(""), 2166136261u);
    EXPECT_EQ(quiver_translation_id("a"), 0xe40c292cu);
    EXPECT_EQ(quiver_translation_id("foobar"), 0xbf9cf968u);
    EXPECT_NE(quiver_translation_id("Open\nfile"), quiver_translation_id("Open$file"));
}

// Entries added one at a time: the table is reallocated a handful of times,
// not once every few dozen entries (which made big files quadratic).
TEST_F(Translation, TheTableGrowsGeometrically) {
    constexpr unsigned kEntries = 20000;
    unsigned grows = 0, capacity = q_translation_capacity();
    for (unsigned id = 0; id < kEntries; id++) {
        std::string line = "<id=" + std::to_string(id) + ">text " + std::to_string(id);
        FILE *f = text_stream(line);
        ASSERT_NE(f, nullptr);
        q_translation_read(f);
        std::fclose(f);
        if (q_translation_capacity() != capacity) grows++;
        capacity = q_translation_capacity();
        ASSERT_GT(capacity, id);
    }
    EXPECT_LE(grows, 12u);
    load("<id=" + std::to_string(quiver_translation_id("Quit")) + ">Beenden\n");
    EXPECT_STREQ(quiver_translate("Quit"), "Beenden");  // the grown table still works
}

}  // namespace
