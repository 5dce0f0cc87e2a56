// Loading plug-in libraries (LoadLibraryW) and calling their entry point.
#include "ambit.h"
#include "report.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Loaded libraries stay for the life of the process (never destroyed, so
// they are still there when leak checks run at exit).
std::vector<AmbitLibrary *> &loaded_libraries() {
    static std::vector<AmbitLibrary *> *libraries = new std::vector<AmbitLibrary *>;
    return *libraries;
}

// The path as wide characters, one per byte (at most 1023).
std::wstring widen(const char *path) {
    std::wstring wide;
    for (const char *p = path; *p != '\0' && wide.size() < 1023; ++p)
        wide.push_back(wchar_t(static_cast<unsigned char>(*p)));
    return wide;
}
}  // namespace

extern "C" AmbitLibrary *ambit_library_load(const char *path, AmbitFunctionList *table) {
    // LoadLibrary searches the system's folders for a bare name, and takes a
    // library already loaded under the same name; plug-ins come from the
    // working directory only, so the file is named by its full path and must exist.
    bool bare = std::strchr(path, '/') == nullptr && std::strchr(path, '\\') == nullptr &&
                std::strchr(path, ':') == nullptr;
    std::wstring file = (bare ? L".\\" : L"") + widen(path);
    wchar_t full[MAX_PATH * 2];
    DWORD length = GetFullPathNameW(file.c_str(), MAX_PATH * 2, full, nullptr);
    HMODULE handle = nullptr;
    if (length > 0 && length < MAX_PATH * 2 && GetFileAttributesW(full) != INVALID_FILE_ATTRIBUTES)
        handle = LoadLibraryExW(full, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (handle == nullptr) {
        ambit::report(stderr, "LoadLibrary failed with error %lu\n", GetLastError());
        ambit::report(stdout, "Ambit ERROR: library %s not found.\n", path);
        return nullptr;
    }
    FARPROC entry = GetProcAddress(handle, "ambit_lib_main");
    if (entry == nullptr) {
        FreeLibrary(handle);
        ambit::report(stdout, "Ambit ERROR: ambit_lib_main not found in %s.\n", path);
        return nullptr;
    }
    AmbitLibrary *library = new AmbitLibrary;
    loaded_libraries().push_back(library);
    library->handle = reinterpret_cast<void *>(handle);
    library->table = table;
    library->main_result = reinterpret_cast<AmbitLibMain>(reinterpret_cast<void *>(entry))(table);
    return library;
}
