/*
 * Finds shader inputs by searching the source text for a keyword, matching the word after it
 * against a table of type names and copying the identifier that follows. One routine serves
 * attributes, uniforms and samplers, which differ only in the keyword, the range of type indices
 * and the list they fill. The five passes share one running total and one overflow flag, so the
 * limit holds for the three lists together and not for each list alone.
 */
#include "shader_scan.h"
#include "o_report.h"

#include <cstdio>
#include <cstring>

namespace opal {
namespace {

// A word's position is its type number, so the order must match the O_SHADER_ constants: a scan
// selects types by a range of indices and stores the index in the record. For example mat4 stands
// at 28, dmat4 at 37 and sampler1D at 38.
const char *const type_words[O_SHADER_TYPE_COUNT] = {"bool",
                                                     "vbool2",
                                                     "vbool3",
                                                     "vbool4",
                                                     "int",
                                                     "vint2",
                                                     "vint3",
                                                     "vint4",
                                                     "uint",
                                                     "vuint2",
                                                     "vuint3",
                                                     "vuint4",
                                                     "float",
                                                     "vec2",
                                                     "vec3",
                                                     "vec4",
                                                     "double",
                                                     "vdouble2",
                                                     "vdouble3",
                                                     "vdouble4",
                                                     "mat2",
                                                     "mat2x3",
                                                     "mat2x4",
                                                     "mat3x2",
                                                     "mat3",
                                                     "mat3x4",
                                                     "mat4x2",
                                                     "mat4x3",
                                                     "mat4",
                                                     "dmat2",
                                                     "dmat2x3",
                                                     "dmat2x4",
                                                     "dmat3x2",
                                                     "dmat3",
                                                     "dmat3x4",
                                                     "dmat4x2",
                                                     "dmat4x3",
                                                     "dmat4",
                                                     "sampler1D",
                                                     "sampler2D",
                                                     "sampler3D",
                                                     "samplerCube",
                                                     "sampler2DRect",
                                                     "sampler1DArray",
                                                     "sampler2DArray",
                                                     "samplerCubeArray",
                                                     "samplerBuffer",
                                                     "sampler2DMS",
                                                     "sampler2DMSArray"};

// Control characters and the space separate words; bytes above 127 do not.
bool is_blank(char c) { return c != '\0' && static_cast<unsigned char>(c) <= 32; }

// Stops at the end of the text by itself, because is_blank rejects the terminator.
const char *skip_blanks(const char *p) {
    while (is_blank(*p)) p++;
    return p;
}

// Where one kind of input goes and which types belong to it. The pointers lead into the caller's
// ShaderDeclarations, so two passes with the same Scan append to one list.
struct Scan {
    OShaderInput *records;
    uint *count;
    // Both ends are included.
    uint type_first, type_last;
};

// Finds every declaration after `keyword` whose type lies in the scan's range.
void scan_source(const char *source, const char *keyword, const Scan &scan, uint &total,
                 bool &overflowed) {
    // A missing source adds nothing, so the other one can still be scanned.
    if (source == nullptr) return;
    const size_t keyword_length = std::strlen(keyword);
    for (const char *at = std::strstr(source, keyword); at != nullptr;
         at = std::strstr(at + keyword_length, keyword)) {
        const char *p = at + keyword_length;
        // A keyword at the very end of the text leaves p on the terminator, and stepping over that
        // would read past the string.
        if (*p != '\0') p++;  // the one separator after the keyword, whatever it is
        p = skip_blanks(p);
        for (uint type = scan.type_first; type <= scan.type_last; type++) {
            // The blank after the word tells types with a common beginning apart. For "mat2x3 m"
            // the entry mat2 matches four characters, but an x follows, so the loop goes on to
            // mat2x3.
            const size_t word_length = std::strlen(type_words[type]);
            if (std::strncmp(p, type_words[type], word_length) != 0 || !is_blank(p[word_length]))
                continue;
            // Tested only after a type has matched, so a keyword of another kind never counts as
            // overflow. Each list has room for the whole limit, so bounding the total also bounds
            // every list.
            if (total >= O_SHADER_MAX_DECLARATIONS) {
                overflowed = true;
                break;
            }
            OShaderInput &record = scan.records[(*scan.count)++];
            total++;
            const char *id = skip_blanks(p + word_length);
            // The name ends at a blank, a semicolon or the end of the text, and is cut to leave
            // room for the terminator: "uniform vec4 color;" yields "color".
            uint length = 0;
            while (length < sizeof record.name - 1 && id[length] != '\0' && id[length] != ';' &&
                   !is_blank(id[length]))
                length++;
            std::memcpy(record.name, id, length);
            record.name[length] = '\0';
            record.type = type;
            record.value = 0;
            break;
        }
    }
}

}  // namespace

const char *shader_type_word(uint type) {
    return type < O_SHADER_TYPE_COUNT ? type_words[type] : nullptr;
}

void shader_declarations_scan(const char *vertex, const char *fragment, const char *name,
                              ShaderDeclarations &out) {
    // Resetting the counts lets a used structure be filled again; records beyond the new counts
    // keep their old contents.
    out.attribute_count = out.uniform_count = out.sampler_count = 0;
    out.overflowed = false;
    uint total = 0;
    const Scan attributes{out.attributes, &out.attribute_count, O_SHADER_BOOL, O_SHADER_VDOUBLE4};
    // The uniform range ends at 37 and the sampler range starts at 38, so a declaration lands in
    // just one of the two lists although both scans read the same text.
    const Scan uniforms{out.uniforms, &out.uniform_count, O_SHADER_BOOL, O_SHADER_DMAT4};
    const Scan samplers{out.samplers, &out.sampler_count, O_SHADER_SAMPLER1D,
                        O_SHADER_SAMPLER2DMSARRAY};
    // The order decides who gets the room: attributes come first and samplers last, so samplers
    // are the first to be dropped at the limit. It also fixes the indices, since o_shader_create
    // numbers attributes and sampler slots by their position in these lists.
    scan_source(vertex, "attribute", attributes, total, out.overflowed);
    scan_source(vertex, "uniform", uniforms, total, out.overflowed);
    scan_source(fragment, "uniform", uniforms, total, out.overflowed);
    scan_source(vertex, "uniform", samplers, total, out.overflowed);
    scan_source(fragment, "uniform", samplers, total, out.overflowed);
    // Reported once per call, however many declarations were dropped.
    if (out.overflowed)
        opal::report("OPAL Error: shader %s declares more than %u inputs; the rest are ignored.\n",
                     name != nullptr ? name : "", static_cast<uint>(O_SHADER_MAX_DECLARATIONS));
}

}  // namespace opal
