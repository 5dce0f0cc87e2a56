// Mutexes as critical sections, which a holding thread may enter again.
#include "ambit.h"

#include <windows.h>

struct AmbitMutex {
    CRITICAL_SECTION section;
};

extern "C" AmbitMutex *ambit_mutex_create(void) {
    AmbitMutex *mutex = new AmbitMutex;
    InitializeCriticalSection(&mutex->section);
    return mutex;
}

extern "C" void ambit_mutex_lock(AmbitMutex *mutex) { EnterCriticalSection(&mutex->section); }

extern "C" void ambit_mutex_unlock(AmbitMutex *mutex) { LeaveCriticalSection(&mutex->section); }
