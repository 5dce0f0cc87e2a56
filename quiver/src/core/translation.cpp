// The translation table: "<id=N>text" lines read once at start-up, looked up
// by the FNV-1a hash of the application string.
#include "quiver.h"
#include "q_translation.h"

#include "ambit_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace {

constexpr uint kLineMax = 4095;  // characters kept of one line; the rest is dropped
constexpr uint kFirstCapacity = 64;

struct Entry {
    char *text;
    uint id;
};

Entry *g_entries = nullptr;
uint g_count = 0;
uint g_capacity = 0;
std::unordered_map<uint, uint> g_by_id;  // id -> entry index

// "<id=" then decimal digits that fit 32 bits; anything else is not an entry.
bool parse_id(const char *line, uint *id) {
    if (std::strncmp(line, "<id=", 4) != 0) return false;
    const char *p = line + 4;
    if (*p < '0' || *p > '9') return false;
    uint64_t value = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        value = value * 10 + uint64_t(*p - '0');
        if (value > 0xFFFFFFFFull) return false;
    }
    *id = uint(value);
    return true;
}

void add_entry(const char *line, uint length) {
    uint id;
    if (!parse_id(line, &id)) return;
    const char *open = static_cast<const char *>(std::memchr(line, '>', length));
    if (open == nullptr || g_by_id.count(id) != 0) return;
    uint size = length - uint(open + 1 - line);
    char *text = static_cast<char *>(std::malloc(size + 1));
    if (text == nullptr) return;
    for (uint i = 0; i < size; i++) text[i] = open[1 + i] == '$' ? '\n' : open[1 + i];
    text[size] = 0;
    if (g_count == g_capacity) {
        // Doubling: a file of a million entries must not cost a million-fold copy.
        uint capacity = g_capacity == 0 ? kFirstCapacity : g_capacity * 2;
        Entry *grown =
            capacity > g_capacity
                ? static_cast<Entry *>(std::realloc(g_entries, size_t(capacity) * sizeof(Entry)))
                : nullptr;
        if (grown == nullptr) {
            std::free(text);
            return;
        }
        g_entries = grown;
        g_capacity = capacity;
    }
    g_entries[g_count] = {text, id};
    g_by_id.emplace(id, g_count);
    g_count++;
}

}  // namespace

extern "C" uint quiver_translation_id(const char *text) {
    uint hash = 2166136261u;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p != 0; p++) {
        hash ^= *p;
        hash *= 16777619u;
    }
    return hash;
}

void q_translation_read(FILE *file) {
    static char line[kLineMax + 1];
    for (;;) {
        uint length = 0;
        int c;
        while ((c = std::fgetc(file)) != EOF && c != '\n')
            if (length < kLineMax) line[length++] = char(c);
        // a file written on Windows keeps its carriage returns in text mode here
        if (length > 0 && line[length - 1] == '\r') length--;
        line[length] = 0;
        add_entry(line, length);
        if (c == EOF) break;
    }
}

extern "C" void quiver_translation_load(void) {
    const char *refusal = nullptr;
    FILE *file = ambit_file_read_open("quiver_language_translation.txt", "r", &refusal);
    if (file == nullptr) {
        if (refusal != nullptr)
            std::printf("quiver: quiver_language_translation.txt is %s; no translation is used\n",
                        refusal);
        return;
    }
    q_translation_read(file);
    std::fclose(file);
}

extern "C" const char *quiver_translate(const char *text) {
    if (text == nullptr || g_count == 0) return text;
    auto found = g_by_id.find(quiver_translation_id(text));
    return found == g_by_id.end() ? text : g_entries[found->second].text;
}

unsigned q_translation_capacity(void) { return g_capacity; }

void q_translation_clear(void) {
    for (uint i = 0; i < g_count; i++) std::free(g_entries[i].text);
    g_count = 0;
    g_by_id.clear();
}
