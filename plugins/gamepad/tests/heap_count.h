// Counts the process's heap allocations (malloc, calloc, realloc, and so
// operator new) while counting is on. The test program exports these
// functions, so the plug-in's allocations are counted too. Not available
// beside AddressSanitizer, which owns the allocator.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define GAMEPAD_HEAP_COUNT 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAMEPAD_HEAP_COUNT 0
#endif
#endif
#ifndef GAMEPAD_HEAP_COUNT
#define GAMEPAD_HEAP_COUNT 1
#endif

void heap_count_start();
// Allocations since heap_count_start.
long heap_count_stop();
