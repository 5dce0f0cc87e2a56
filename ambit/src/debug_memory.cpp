// Guard check over the tracked allocations.
#include "debug_memory_table.h"
#include "report.h"

#include <cstdio>
#include <cstdlib>

namespace ambit_debug {

// A function-local static starts zeroed, so until something fills it record_count is 0 and the
// check reads no record at all.
Table &table() {
    static Table tracked{};
    return tracked;
}

}  // namespace ambit_debug

extern "C" boolean ambit_debug_memory_check(void) {
    const ambit_debug::Table &tracked = ambit_debug::table();
    for (uint32_t i = 0; i < tracked.record_count; i++) {
        const ambit_debug::Record &record = tracked.records[i];
        for (uint32_t j = 0; j < record.allocation_count; j++) {
            const ambit_debug::Allocation &allocation = record.allocations[j];
            // The size leaves out the guard: with size 16 the guard is bytes 16 to 47, so the
            // block must really hold size + 32 bytes.
            const unsigned char *guard =
                static_cast<const unsigned char *>(allocation.pointer) + allocation.size;
            for (size_t k = 0; k < ambit_debug::kGuardSize; k++) {
                if (guard[k] != ambit_debug::kGuardByte) {
                    // fatal does not return, so the first damaged byte in table order is the only
                    // one reported.
                    ambit::fatal("MEM ERROR: Overshoot at line %u in file %s\n", record.line,
                                 record.file);
                }
            }
        }
    }
    return FALSE;
}
