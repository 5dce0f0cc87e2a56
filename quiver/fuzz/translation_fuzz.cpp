// Arbitrary bytes as the translation file: no crash, no leak, no read out of
// bounds. A line that starts with '@' names an application string: "@Quit>x"
// is fed as "<id=N>x" with N the id of "Quit", so that lookups hit entries.
// Every lookup must give a terminated text without '$' and of at most 4094
// characters, reading the same file again must change no translation (the
// first entry of an id wins), and an entry appended afterwards is found.
#include "quiver.h"

#include "q_translation.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kNamesMax = 32;
constexpr size_t kTextMax = 4094;  // what a 4095-character line can carry after '>'

void read_file(const std::string &bytes) {
    // fmemopen refuses an empty buffer on some C libraries; an empty file adds nothing.
    if (bytes.empty()) return;
    FILE *file = fmemopen(const_cast<char *>(bytes.data()), bytes.size(), "r");
    if (file == nullptr) abort();
    q_translation_read(file);
    std::fclose(file);
}

// The file to read, with each "@name" line start replaced by "<id=N"; the
// names go to names.
std::string file_of(const uint8_t *data, size_t size, std::vector<std::string> *names) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    std::string file;
    size_t start = 0;
    while (start < size) {
        size_t end = input.find('\n', start);
        end = end == std::string::npos ? size : end + 1;
        if (input[start] == '@') {
            size_t name_end = input.find_first_of(" >\r\n", start + 1);
            if (name_end == std::string::npos || name_end > end) name_end = end;
            std::string name = input.substr(start + 1, name_end - start - 1);
            file += "<id=" + std::to_string(quiver_translation_id(name.c_str()));
            file.append(input, name_end, end - name_end);
            if (names->size() < kNamesMax) names->push_back(name);
        } else {
            file.append(input, start, end - start);
        }
        start = end;
    }
    return file;
}

const char *checked_translate(const std::string &text) {
    const char *found = quiver_translate(text.c_str());
    if (found == nullptr) abort();
    if (found != text.c_str() &&
        (std::strlen(found) > kTextMax || std::strchr(found, '$') != nullptr))
        abort();
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    q_translation_clear();
    std::vector<std::string> names;
    const std::string file = file_of(data, size, &names);
    read_file(file);

    std::vector<const char *> first;
    for (const std::string &name : names) first.push_back(checked_translate(name));
    read_file(file);
    for (size_t i = 0; i < names.size(); i++)
        if (checked_translate(names[i]) != first[i]) abort();

    const std::string probe = "fuzz probe";
    read_file("\n<id=" + std::to_string(quiver_translation_id(probe.c_str())) + ">found");
    if (checked_translate(probe) == probe.c_str()) abort();

    q_translation_clear();
    return 0;
}
