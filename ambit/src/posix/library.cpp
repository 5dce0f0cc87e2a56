// Loading plug-in libraries and calling their entry point.
#include "ambit.h"
#include "report.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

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
#if defined(__x86_64__)
constexpr int kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr int kMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr int kMachine = EM_386;
#elif defined(__arm__)
constexpr int kMachine = EM_ARM;
#elif defined(__riscv)
constexpr int kMachine = EM_RISCV;
#else
constexpr int kMachine = EM_NONE;  // not checked
#endif

bool inside(uint64_t offset, uint64_t length, uint64_t size) {
    return offset <= size && length <= size - offset;
}

// The loader maps a candidate's segments straight from the file, so a cut
// file (a half-copied plug-in) faults inside it and takes the host down.
// What is cheap and sure is checked first: a shared object of this machine
// whose program headers and segments all lie inside the file. Returns why
// the file is refused, or null when the loader may have it; a file that
// cannot be opened is left to the loader, which says why.
const char *unloadable_reason(const char *file) {
    int fd = open(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // a FIFO must not wait for a writer
    if (fd < 0) return nullptr;
    struct stat info;
    const char *reason = nullptr;
    ElfW(Ehdr) header;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = "not a regular file";
    } else if (pread(fd, &header, sizeof header, 0) != ssize_t(sizeof header) ||
               std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
        reason = "not an ELF file";
    } else if (header.e_ident[EI_CLASS] != (sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32) ||
               header.e_ident[EI_DATA] !=
                   (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB) ||
               (kMachine != EM_NONE && header.e_machine != kMachine)) {
        reason = "an ELF file for another kind of machine";
    } else if (header.e_type != ET_DYN) {
        reason = "not a shared library";
    } else if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 ||
               !inside(header.e_phoff, uint64_t(header.e_phnum) * sizeof(ElfW(Phdr)),
                       uint64_t(info.st_size))) {
        reason = "its program headers lie outside the file (cut short?)";
    } else {
        std::vector<ElfW(Phdr)> segments(header.e_phnum);
        size_t bytes = segments.size() * sizeof(ElfW(Phdr));
        if (pread(fd, segments.data(), bytes, off_t(header.e_phoff)) != ssize_t(bytes))
            reason = "its program headers cannot be read";
        for (size_t i = 0; reason == nullptr && i < segments.size(); i++)
            if (!inside(segments[i].p_offset, segments[i].p_filesz, uint64_t(info.st_size)))
                reason = "a segment lies beyond the end of the file (cut short?)";
    }
    close(fd);
    return reason;
}

}  // namespace

extern "C" AmbitLibrary *ambit_library_load(const char *path, AmbitFunctionList *table) {
    // dlopen searches the system's library path for a name without a slash;
    // plug-ins come from the working directory only.
    std::string file =
        std::strchr(path, '/') != nullptr ? std::string(path) : "./" + std::string(path);
    // Why a file is skipped goes to standard error, the documented line to
    // standard output.
    if (const char *reason = unloadable_reason(file.c_str())) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), reason);
        std::printf("Ambit ERROR: library %s not found.\n", path);
        return nullptr;
    }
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
