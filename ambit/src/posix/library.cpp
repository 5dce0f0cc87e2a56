// Loading plug-in libraries and calling their entry point.
#include "ambit.h"
#include "report.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Loaded libraries stay for the life of the process; the loader keeps them
// whether or not its callers hold on to the records (never destroyed, so
// they are still there when leak checks run at exit).
std::vector<AmbitLibrary *> &loaded_libraries() {
    static std::vector<AmbitLibrary *> *libraries = new std::vector<AmbitLibrary *>;
    return *libraries;
}
}  // namespace

extern "C" AmbitLibrary *ambit_library_load(const char *path, AmbitFunctionList *table) {
    // dlopen searches the system's library path for a name without a slash;
    // plug-ins come from the working directory only.
    std::string file =
        std::strchr(path, '/') != nullptr ? std::string(path) : "./" + std::string(path);
    void *handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        ambit::report(stderr, "%s\n", dlerror());
        ambit::report(stdout, "Ambit ERROR: library %s not found.\n", path);
        return nullptr;
    }
    void *entry = dlsym(handle, "ambit_lib_main");
    if (entry == nullptr) {
        dlclose(handle);
        ambit::report(stdout, "Ambit ERROR: ambit_lib_main not found in %s.\n", path);
        return nullptr;
    }
    AmbitLibrary *library = new AmbitLibrary;
    loaded_libraries().push_back(library);
    library->handle = handle;
    library->table = table;
    library->main_result = reinterpret_cast<AmbitLibMain>(entry)(table);
    return library;
}
