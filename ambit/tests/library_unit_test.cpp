/*
 * Loads shared libraries through ambit_library_load from a scratch working directory and checks
 * the returned record and the exact text on standard output. The tests pass one shared table whose
 * single entry is a callback; the plug-in finds that entry by name and calls it, which leaves its
 * trace in two globals. Outside Windows, damaged copies of the plug-in are also loaded, each in a
 * forked child, and the reason on standard error is checked too.
 */
#include "ambit.h"
#include "scratch_directory.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Tests join this to a name by literal concatenation, as in "no_main" LIB, so it has to expand to
// a string literal.
#define LIB AMBIT_LIBRARY_NAME_TEXT

namespace {

// Whether the library of this file name in the working directory is loaded now.
bool library_loaded(const char *name) {
#ifdef _WIN32
    return GetModuleHandleA(name) != nullptr;
#else
    // RTLD_NOLOAD makes dlopen answer only for a library that is already in the process, so asking
    // does not load it. The leading ./ keeps the system's search path out of the answer.
    return dlopen(("./" + std::string(name)).c_str(), RTLD_NOW | RTLD_NOLOAD) != nullptr;
#endif
}

// A library of the system's that the system's search path would find.
#ifdef _WIN32
const char *const kSystemLibrary = "kernel32.dll";
#else
const char *const kSystemLibrary = "libm.so.6";
#endif

AmbitFunctionList *g_noted_table = nullptr;
// The count carries over from one load to the next, so a test that compares it sets it to zero
// first.
int g_note_calls = 0;

void note_table(AmbitFunctionList *table) {
    g_noted_table = table;
    g_note_calls++;
}

// Like the host's table, it lives for the whole process (and the libraries with it).
AmbitFunctionList &shared_table() {
    // The lambda runs on the first call only. Later calls return the same object, so tests can
    // compare its address with the one a library recorded.
    static AmbitFunctionList table = [] {
        AmbitFunctionList list{};
        ambit_function_list_add(&list, reinterpret_cast<void *>(&note_table), "ambit_test_note");
        return list;
    }();
    return table;
}

}  // namespace

TEST(LibraryLoad, CallsTheEntryPointWithTheTableAndKeepsItsResult) {
    ScratchDirectory scratch;
    scratch.copy_in(AMBIT_TEST_PLUGIN, "with_main" LIB);
    AmbitFunctionList &table = shared_table();
    g_note_calls = 0;
    CaptureStdout();
    AmbitLibrary *library = ambit_library_load("with_main" LIB, &table);
    // The capture ends before the fatal assertion below, which would otherwise leave the test with
    // standard output still redirected.
    EXPECT_EQ(GetCapturedStdout(), "");
    ASSERT_NE(library, nullptr);
    EXPECT_NE(library->handle, nullptr);
    EXPECT_EQ(library->table, &table);
    // The plug-in's entry point returns this made-up pointer value; it is compared and must not be
    // dereferenced.
    EXPECT_EQ(library->main_result, reinterpret_cast<void *>(0x5eed));
    EXPECT_EQ(g_note_calls, 1);
    EXPECT_EQ(g_noted_table, &table);
}

TEST(LibraryLoad, MissingEntryPointIsReportedAndTheLibraryUnloaded) {
    ScratchDirectory scratch;
    scratch.copy_in(AMBIT_TEST_PLUGIN_NO_MAIN, "no_main" LIB);
    AmbitFunctionList &table = shared_table();
    CaptureStdout();
    AmbitLibrary *library = ambit_library_load("no_main" LIB, &table);
    EXPECT_EQ(GetCapturedStdout(), "Ambit ERROR: ambit_lib_main not found in no_main" LIB ".\n");
    EXPECT_EQ(library, nullptr);
    EXPECT_FALSE(library_loaded("no_main" LIB));
}

TEST(LibraryLoad, NamesAreLookedUpInTheWorkingDirectoryOnly) {
    ScratchDirectory scratch;
    AmbitFunctionList &table = shared_table();
    // A library the system's search path would find.
    CaptureStdout();
    // The scratch directory is empty, so a successful load could only have come from the system's
    // search path.
    EXPECT_EQ(ambit_library_load(kSystemLibrary, &table), nullptr);
    EXPECT_EQ(GetCapturedStdout(),
              "Ambit ERROR: library " + std::string(kSystemLibrary) + " not found.\n");
}

TEST(LibraryLoad, LongNameCutBySearchFailsAsNotFound) {
    ScratchDirectory scratch;
    std::string long_name = std::string(67, 'p') + LIB;  // over 63 characters
    scratch.copy_in(AMBIT_TEST_PLUGIN, long_name);
    AmbitFunctionList &table = shared_table();
    // Room for 63 characters and the terminator. The name has 67 letters before its suffix, so the
    // cut loses the whole suffix and leaves 63 letters p, which match no file in the directory.
    char buffer[64];
    CaptureStdout();
    ASSERT_TRUE(ambit_file_find_nth(0, buffer));
    AmbitLibrary *library = ambit_library_load(buffer, &table);
    std::string cut(63, 'p');
    EXPECT_EQ(GetCapturedStdout(), "FOUND\nAmbit ERROR: library " + cut + " not found.\n");
    EXPECT_EQ(library, nullptr);
}

// Windows' loader checks a DLL's headers itself and fails a broken one
// cleanly; these are the ELF checks the POSIX loader needs first.
#ifndef _WIN32
namespace {

// A file that cannot be opened gives an empty vector, not an error.
std::vector<char> read_all(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Overwrites a field in place, with the width of T, so callers name the field's type. The offset
// plus that width must lie within the vector, as nothing here checks it; memcpy avoids any
// alignment demand on the offset.
template <typename T>
void put(std::vector<char> &bytes, size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

}  // namespace

// A broken candidate must not reach the dynamic loader, which maps a cut file
// and faults inside it. Each load runs in a child, so a crash shows as one.
TEST(LibraryLoad, BrokenCandidatesAreSkippedAsNotFoundWithTheReasonOnStandardError) {
    const std::vector<char> real = read_all(AMBIT_TEST_PLUGIN);
    // Makes sure that the resize to 4096 below really cuts the file, where a smaller one would be
    // padded with zeros.
    ASSERT_GT(real.size(), 4096u);
    struct Case {
        const char *what;
        std::function<void(std::vector<char> &)> damage;
        const char *reason;
    };
    // The damage is chosen to hit one check at a time. Forty bytes are fewer than an ELF header of
    // either class (52 or 64), and XOR with 3 swaps class 1 with class 2, so that case works on
    // 32-bit and 64-bit builds alike.
    const Case cases[] = {
        {"its first 4 KiB", [](std::vector<char> &b) { b.resize(4096); },
         "a segment lies beyond the end of the file"},
        {"cut inside the header", [](std::vector<char> &b) { b.resize(40); }, "not an ELF file"},
        {"a text file", [](std::vector<char> &b) { b.assign(5, 't'); }, "not an ELF file"},
        {"the other class", [](std::vector<char> &b) { b[EI_CLASS] ^= 3; }, "another kind"},
        {"another machine",
         [](std::vector<char> &b) { put<uint16_t>(b, offsetof(ElfW(Ehdr), e_machine), 0x7777); },
         "another kind"},
        {"a program",
         [](std::vector<char> &b) { put<uint16_t>(b, offsetof(ElfW(Ehdr), e_type), ET_EXEC); },
         "not a shared library"},
        {"program headers beyond the end",
         [](std::vector<char> &b) {
             // The offset itself is inside the file, but only 8 bytes follow it, less than one
             // program header.
             put<ElfW(Off)>(b, offsetof(ElfW(Ehdr), e_phoff), ElfW(Off)(b.size() - 8));
         },
         "program headers lie outside the file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch;
        std::vector<char> bytes = real;
        c.damage(bytes);
        // The temporary stream closes at the end of this statement, so the whole file is written
        // before the fork.
        std::ofstream(scratch.path() / "bad.so", std::ios::binary)
            .write(bytes.data(), std::streamsize(bytes.size()));
        // Text still buffered at the fork would exist in both processes and could be printed
        // twice.
        fflush(stdout);
        fflush(stderr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!freopen("out.txt", "w", stdout) || !freopen("err.txt", "w", stderr)) _exit(3);
            AmbitLibrary *library = ambit_library_load("bad.so", &shared_table());
            fflush(stdout);
            fflush(stderr);
            // _exit skips destructors, so the child does not delete the scratch directory its
            // parent still needs. It skips stdio's flushing as well, hence the two calls above.
            // Status 0 means refused, 2 loaded and 3 that the redirection failed.
            _exit(library == nullptr ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        // The exit status has a meaning only after a normal exit; -1 makes a death by signal fail
        // here too.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
        std::vector<char> out = read_all("out.txt"), err = read_all("err.txt");
        EXPECT_EQ(std::string(out.begin(), out.end()), "Ambit ERROR: library bad.so not found.\n");
        std::string reason(err.begin(), err.end());
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(reason.rfind("./bad.so: ", 0), 0u) << reason;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
}

TEST(LibraryLoad, TheLoadersOwnReasonGoesToStandardError) {
    ScratchDirectory scratch;
    // touch writes one byte, so the file opens but is too short to hold a header.
    scratch.touch("empty.so");  // no ELF header: refused before the loader
    CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ambit_library_load("gone.so", &shared_table()), nullptr);
    EXPECT_EQ(ambit_library_load("empty.so", &shared_table()), nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(
        GetCapturedStdout(),
        "Ambit ERROR: library gone.so not found.\nAmbit ERROR: library empty.so not found.\n");
    EXPECT_NE(err.find("./gone.so: cannot open shared object file"), std::string::npos) << err;
    EXPECT_NE(err.find("./empty.so: not an ELF file\n"), std::string::npos) << err;
}
#endif
