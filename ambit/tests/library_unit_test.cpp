#include "ambit.h"
#include "scratch_directory.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

#define LIB AMBIT_LIBRARY_NAME_TEXT

namespace {

// Whether the library of this file name in the working directory is loaded now.
bool library_loaded(const char *name) {
#ifdef _WIN32
    return GetModuleHandleA(name) != nullptr;
#else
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
int g_note_calls = 0;

void note_table(AmbitFunctionList *table) {
    g_noted_table = table;
    g_note_calls++;
}

// Like the host's table, it lives for the whole process (and the libraries with it).
AmbitFunctionList &shared_table() {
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
    EXPECT_EQ(GetCapturedStdout(), "");
    ASSERT_NE(library, nullptr);
    EXPECT_NE(library->handle, nullptr);
    EXPECT_EQ(library->table, &table);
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
    EXPECT_EQ(ambit_library_load(kSystemLibrary, &table), nullptr);
    EXPECT_EQ(GetCapturedStdout(),
              "Ambit ERROR: library " + std::string(kSystemLibrary) + " not found.\n");
}

TEST(LibraryLoad, LongNameCutBySearchFailsAsNotFound) {
    ScratchDirectory scratch;
    std::string long_name = std::string(67, 'p') + LIB;  // over 63 characters
    scratch.copy_in(AMBIT_TEST_PLUGIN, long_name);
    AmbitFunctionList &table = shared_table();
    char buffer[64];
    CaptureStdout();
    ASSERT_TRUE(ambit_file_find_nth(0, buffer));
    AmbitLibrary *library = ambit_library_load(buffer, &table);
    std::string cut(63, 'p');
    EXPECT_EQ(GetCapturedStdout(), "FOUND\nAmbit ERROR: library " + cut + " not found.\n");
    EXPECT_EQ(library, nullptr);
}
