// Counts the program's operator new calls (the test and benchmark binaries
// that link allocation_counter.cpp replace the global operators).
#pragma once

long allocation_count();
