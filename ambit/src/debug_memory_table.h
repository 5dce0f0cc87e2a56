// The table a tracking allocator would fill: one record per allocation site.
// No allocator fills it yet; the check and the tests use it directly.
#pragma once

#include "ambit.h"

namespace ambit_debug {

constexpr uint kMaxRecords = 1024;
constexpr size_t kGuardSize = 32;
constexpr unsigned char kGuardByte = 0x84;

struct Allocation {
    void *pointer;
    size_t size;
};

struct Record {
    uint32_t line;
    char file[256];
    Allocation *allocations;
    uint32_t allocation_count;
};

struct Table {
    Record records[kMaxRecords];
    uint32_t record_count;
};

Table &table();

}  // namespace ambit_debug
