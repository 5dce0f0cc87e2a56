// Recursive mutexes: a thread that holds one may lock it again.
#include "ambit.h"

#include <mutex>

struct AmbitMutex {
    std::recursive_mutex mutex;
};

extern "C" AmbitMutex *ambit_mutex_create(void) { return new AmbitMutex; }

extern "C" void ambit_mutex_lock(AmbitMutex *mutex) { mutex->mutex.lock(); }

extern "C" void ambit_mutex_unlock(AmbitMutex *mutex) { mutex->mutex.unlock(); }
