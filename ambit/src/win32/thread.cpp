// Detached threads (CreateThread) that run one function with one pointer.
#include "ambit.h"
#include "report.h"

#include <windows.h>

#include <cstdio>

namespace {

struct ThreadStart {
    void (*func)(void *data);
    void *data;
};

DWORD WINAPI thread_main(LPVOID argument) {
    ThreadStart *start = static_cast<ThreadStart *>(argument);
    start->func(start->data);
    delete start;  // the record belongs to the thread
    return 1;
}

}  // namespace

extern "C" void ambit_thread_create(void (*func)(void *data), void *data) {
    ThreadStart *start = new ThreadStart{func, data};
    HANDLE thread = CreateThread(nullptr, 0, thread_main, start, 0, nullptr);
    if (thread == nullptr) {
        delete start;
        ambit::report(stdout, "Ambit ERROR: thread not started (error %lu).\n", GetLastError());
        return;
    }
    CloseHandle(thread);  // detached: nobody waits for it
}
