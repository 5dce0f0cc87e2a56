// Setting and clearing environment variables in tests, on POSIX and Windows.
#pragma once

#include <stdlib.h>

inline void test_env_set(const char *name, const char *value) {
#ifdef _WIN32
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

inline void test_env_unset(const char *name) {
#ifdef _WIN32
    _putenv_s(name, "");  // an empty value removes the variable there
#else
    unsetenv(name);
#endif
}
