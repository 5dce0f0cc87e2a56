/*
 * Fills function tables through ambit_function_list_add and checks the order of the entries, the
 * growth of their array, the copying of names and which entry a lookup returns. Both tests start
 * from a zeroed list and end with release, so whatever the list allocates has to suit the C
 * library's free.
 */
#include "ambit.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <string>

namespace {
// The usable size of a heap block.
size_t allocation_size(void *block) {
#ifdef _WIN32
    return _msize(block);
#else
    return malloc_usable_size(block);
#endif
}

// Tables live for the whole process in the system; tests give theirs back.
void release(AmbitFunctionList &list) {
    // The names go first, because they are reached through the array that the next line frees.
    for (uint32_t i = 0; i < list.count; i++) std::free(list.entries[i].name);
    std::free(list.entries);
}
}  // namespace

TEST(FunctionList, SeventeenAddsKeepOrderAndGrowToThirtyTwo) {
    AmbitFunctionList list{};
    static int targets[17];
    for (int i = 0; i < 17; i++) {
        std::string name = "entry_" + std::to_string(i);
        ambit_function_list_add(&list, &targets[i], name.c_str());
        name[0] = 'X';  // the table must hold its own copy
    }
    ASSERT_EQ(list.count, 17u);
    size_t entry_capacity = allocation_size(list.entries) / sizeof(AmbitFunctionEntry);
    // An allocator may round a block up, so the capacity is bounded, not matched: 32 entries must
    // fit, but not 48.
    EXPECT_GE(entry_capacity, 32u);
    EXPECT_LT(entry_capacity, 48u);
    for (int i = 0; i < 17; i++) {
        EXPECT_EQ(list.entries[i].function, &targets[i]);
        EXPECT_EQ(std::string(list.entries[i].name), "entry_" + std::to_string(i));
    }
    release(list);
}

TEST(FunctionList, FindGivesTheFirstEntryOfAName) {
    AmbitFunctionList list{};
    static int first, second, other;
    ambit_function_list_add(&list, &first, "set_main");
    ambit_function_list_add(&list, &other, "get_input");
    ambit_function_list_add(&list, &second, "set_main");
    EXPECT_EQ(ambit_function_list_find(&list, "set_main"), &first);
    EXPECT_EQ(ambit_function_list_find(&list, "get_input"), &other);
    EXPECT_EQ(ambit_function_list_find(&list, "missing"), nullptr);
    release(list);
}
