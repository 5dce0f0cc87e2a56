#include "ambit.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#include <tlhelp32.h>
#endif

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

size_t thread_count() {
    size_t count = 0;
#ifdef _WIN32
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) count++;
    CloseHandle(snapshot);
#else
    for ([[maybe_unused]] const auto &task : std::filesystem::directory_iterator("/proc/self/task"))
        count++;
#endif
    return count;
}

// Waits (bounded) until only the threads counted before are left.
bool wait_for_thread_count(size_t count) {
    for (int i = 0; i < 5000 && thread_count() > count; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return thread_count() == count;
}

void mark(void *data) { static_cast<std::atomic<int> *>(data)->fetch_add(1); }

}  // namespace

TEST(Thread, RunsTheFunctionWithItsDataAndFreesTheStartRecord) {
    size_t before = thread_count();
    std::atomic<int> runs{0};
    ambit_thread_create(mark, &runs);
    ASSERT_TRUE(wait_for_thread_count(before));
    EXPECT_EQ(runs.load(), 1);
    // The thread is gone, so its start record must be too: the sanitizer
    // build's leak check at exit fails this test otherwise.
}

TEST(Mutex, IsRecursiveForTheHolderAndExcludesOthersUntilFullyReleased) {
    static AmbitMutex *mutex;  // mutexes are never destroyed
    mutex = ambit_mutex_create();
    ambit_mutex_lock(mutex);
    ambit_mutex_lock(mutex);  // must not deadlock
    std::atomic<bool> acquired{false};
    std::thread other([&] {
        ambit_mutex_lock(mutex);
        acquired = true;
        ambit_mutex_unlock(mutex);
    });
    ambit_mutex_unlock(mutex);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(acquired.load()) << "one lock is still held";
    ambit_mutex_unlock(mutex);
    other.join();
    EXPECT_TRUE(acquired.load());
}
