// Detached threads that run one function with one pointer.
#include "ambit.h"
#include "report.h"

#include <pthread.h>

#include <cstdio>
#include <cstring>

namespace {

// Carries both pointers through the single argument of a pthread start function. It lives on the
// heap because ambit_thread_create may return before the new thread reads it.
struct ThreadStart {
    void (*func)(void *data);
    void *data;
};

void *thread_main(void *argument) {
    ThreadStart *start = static_cast<ThreadStart *>(argument);
    start->func(start->data);
    delete start;  // the record belongs to the thread
    return reinterpret_cast<void *>(1);
}

}  // namespace

extern "C" void ambit_thread_create(void (*func)(void *data), void *data) {
    ThreadStart *start = new ThreadStart{func, data};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    // On success the record is the new thread's to delete and must not be touched here again. The
    // error comes back as the result, not in errno.
    int error = pthread_create(&thread, &attributes, thread_main, start);
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        delete start;
        ambit::report(stdout, "Ambit ERROR: thread not started (%s).\n", std::strerror(error));
    }
}
