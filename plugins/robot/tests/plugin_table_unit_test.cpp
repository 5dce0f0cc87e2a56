// The plug-ins' table look-up: the first entry of a name wins, and a name
// the table lacks is said in the plug-in's words.
#include "ambit.h"
#include "plugin_table.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void first() {}
void second() {}
void again() {}

std::string g_said;
void say(const char *format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_said += text;
}

TEST(PluginTable, TheFirstEntryOfANameIsFoundAndAMissingOneIsSaid) {
    AmbitFunctionList table = {};
    ambit_function_list_add(&table, reinterpret_cast<void *>(first), "first");
    ambit_function_list_add(&table, reinterpret_cast<void *>(second), "second");
    ambit_function_list_add(&table, reinterpret_cast<void *>(again), "first");
    void (*found)() = nullptr;
    g_said.clear();
    EXPECT_TRUE(plugin_table_lookup(&table, "first", &found, "Robot", "", say));
    EXPECT_EQ(found, first);
    EXPECT_TRUE(plugin_table_lookup(&table, "second", &found, "Robot", "", say));
    EXPECT_EQ(found, second);
    EXPECT_EQ(g_said, "");
    EXPECT_FALSE(
        plugin_table_lookup(&table, "third", &found, "Robot", "; the robot stays idle", say));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(g_said, "Robot: the function table has no third; the robot stays idle.\n");
    EXPECT_EQ(plugin_table_find(&table, "firs"), nullptr);  // whole names only
    // A host's table lives as long as the process; the test gives its back.
    for (uint32_t i = 0; i < table.count; i++) std::free(table.entries[i].name);
    std::free(table.entries);
}

}  // namespace
