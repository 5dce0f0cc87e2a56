/*
 * Checks the working directory's listing and the search for the n-th library name, comparing both
 * the names and the printed lines. The file system decides the order of a listing, so names are
 * compared as multisets or after sorting. The search is driven by a table of cases: each gives the
 * files to create and the matches expected, and the test asks for n = 0, 1 and so on until it is
 * refused.
 */
#include "ambit.h"
#include "scratch_directory.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <set>
#include <vector>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// The library text in other cases, which must not match.
#ifdef _WIN32
#define LIBRARY_TEXT_UPPER ".DLL"
#define LIBRARY_TEXT_MIXED ".Dll"
#else
#define LIBRARY_TEXT_UPPER ".SO"
#define LIBRARY_TEXT_MIXED ".So"
#endif
// A string literal, so it joins its neighbours: "b" LIB is "b.so", or "b.dll" on Windows.
#define LIB AMBIT_LIBRARY_NAME_TEXT

TEST(Directory, ListsEveryEntryIncludingDotsAndPrintsFound) {
    ScratchDirectory scratch;
    scratch.touch("a.txt");
    scratch.touch("b" LIB);
    CaptureStdout();
    AmbitDirectory *directory = ambit_dir_open();
    std::string output = GetCapturedStdout();
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(output, "FOUND\n");
    // A multiset also shows an entry listed twice, which a set would hide.
    std::multiset<std::string> names;
    while (const char *name = ambit_dir_next(directory)) names.insert(name);
    // Asking again after the end must still give null.
    EXPECT_EQ(ambit_dir_next(directory), nullptr);
    ambit_dir_close(directory);
    EXPECT_EQ(names, (std::multiset<std::string>{".", "..", "a.txt", "b" LIB}));
}

#ifndef _WIN32  // no descriptor limit to exhaust there
TEST(Directory, OpenFailurePrintsNotFoundWithTheErrorCode) {
    // With no file descriptor left, the listing cannot be opened.
    rlimit saved;
    getrlimit(RLIMIT_NOFILE, &saved);
    // Capturing needs a descriptor of its own, so it starts before the free number is looked up
    // and the limit lowered.
    CaptureStdout();
    // dup returns the lowest free descriptor, the number the next open would get. If that is 5, a
    // limit of 5 allows only 0 to 4, and opendir fails with EMFILE.
    int next_fd = dup(0);
    close(next_fd);
    rlimit tight = saved;
    // Just the soft limit is lowered, so the process may raise it again.
    tight.rlim_cur = next_fd;
    setrlimit(RLIMIT_NOFILE, &tight);
    AmbitDirectory *directory = ambit_dir_open();
    // Restored before the captured output is read back, which may need a descriptor too.
    setrlimit(RLIMIT_NOFILE, &saved);
    std::string output = GetCapturedStdout();
    EXPECT_EQ(directory, nullptr);
    EXPECT_EQ(output, "NOT FOUND -.//*.*- (" + std::to_string(EMFILE) + " 2)\n");
}
#endif

struct FindCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    std::string label;
    std::vector<std::string> files;
    std::vector<std::string> expected;  // the n-th match for n = 0, 1, ...; the next n fails
};

class FileFindNth : public testing::TestWithParam<FindCase> {};

TEST_P(FileFindNth, MatchesTheLibraryTextCaseSensitivelyAnywhere) {
    ScratchDirectory scratch;
    for (const std::string &file : GetParam().files) scratch.touch(file);
    std::vector<std::string> found;
    char buffer[64];
    CaptureStdout();
    // The bound must stay above the matches of any case: the line count below relies on the loop
    // ending with a refused call.
    for (uint n = 0; n < 8; n++) {
        // Overwritten each round so that the previous name cannot pass for a new result.
        std::fill(std::begin(buffer), std::end(buffer), '#');
        if (!ambit_file_find_nth(n, buffer)) break;
        found.emplace_back(buffer);
    }
    std::string output = GetCapturedStdout();
    std::vector<std::string> expected = GetParam().expected;
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    // Every call, the failing last one too, opens the directory afresh.
    std::string one_line_per_call;
    // One more than the matches found: two matches take three calls and print three lines.
    for (size_t i = 0; i <= found.size(); i++) one_line_per_call += "FOUND\n";
    EXPECT_EQ(output, one_line_per_call);
}

// In LongNameCut the library text starts after 65 letters, beyond the 63 characters kept, so the
// match must be made on the full name and not on the cut one.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileFindNth,
    testing::Values(
        FindCase{"Empty", {}, {}}, FindCase{"OtherFiles", {"notes.txt", "my_stdout.txt"}, {}},
        FindCase{"CaseDiffers", {"Plugin" LIBRARY_TEXT_UPPER, "plugin" LIBRARY_TEXT_MIXED}, {}},
        FindCase{"Suffix", {"a" LIB}, {"a" LIB}},
        FindCase{"InTheMiddle", {"a" LIB ".bak"}, {"a" LIB ".bak"}},
        FindCase{"TwiceInOneName", {"twice" LIB LIB}, {"twice" LIB LIB, "twice" LIB LIB}},
        FindCase{"SomeOfMany",
                 {"one" LIB, "Two" LIBRARY_TEXT_UPPER, "three" LIB},
                 {"one" LIB, "three" LIB}},
        FindCase{"LongNameCut", {std::string(65, 'n') + LIB ".x"}, {std::string(63, 'n')}}),
    [](const testing::TestParamInfo<FindCase> &info) { return info.param.label; });
