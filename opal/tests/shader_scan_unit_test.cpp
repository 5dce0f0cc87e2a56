// The declaration scan works on source text alone, so it is tested without GL.
#include "shader_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using opal::shader_declarations_scan;
using opal::ShaderDeclarations;

// One row of the table: two shader sources and the records the scan must produce from them. An
// empty expected string means that no record of that kind may be found, so each row also checks
// for unwanted matches.
struct ScanCase {
    const char *label;
    const char *vertex;
    const char *fragment;
    // Expected records as "name:type" joined by spaces, per kind.
    const char *attributes;
    const char *uniforms;
    const char *samplers;
};

// Flattens the first count records into one string, so a single comparison covers names, types,
// order and number. Two records give "a:sampler2D b:sampler2D"; a count of 0 gives "", which
// matches an empty expectation.
std::string join(const OShaderInput *inputs, uint count) {
    std::string s;
    for (uint i = 0; i < count; i++) {
        if (!s.empty()) s += ' ';
        s += std::string(inputs[i].name) + ":" + opal::shader_type_word(inputs[i].type);
    }
    return s;
}

class ShaderScan : public testing::TestWithParam<ScanCase> {};

TEST_P(ShaderScan, FindsDeclarationsInOrder) {
    const ScanCase &c = GetParam();
    ShaderDeclarations d;
    // Capture has to start before the scan, since the scan reports problems on stdout; every row
    // expects it to stay silent.
    testing::internal::CaptureStdout();
    shader_declarations_scan(c.vertex, c.fragment, "case", d);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(join(d.attributes, d.attribute_count), c.attributes);
    EXPECT_EQ(join(d.uniforms, d.uniform_count), c.uniforms);
    EXPECT_EQ(join(d.samplers, d.sampler_count), c.samplers);
}

// The label becomes the test name's suffix, so it must be unique and hold only letters, digits and
// underscores. In the cut identifier, 26 letters plus "01234" make the 31 characters that are
// kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShaderScan,
    testing::Values(ScanCase{"attributes_in_declaration_order",
                             "attribute vec3 vertex;attribute vec4 color;void main(){}", "",
                             "vertex:vec3 color:vec4", "", ""},
                    ScanCase{"whole_word_type_match", "uniform mat2x3 skew;uniform mat2 plain;", "",
                             "", "skew:mat2x3 plain:mat2", ""},
                    ScanCase{"identifier_cut_at_31",
                             "uniform float abcdefghijklmnopqrstuvwxyz0123456789ABCD;", "", "",
                             "abcdefghijklmnopqrstuvwxyz01234:float", ""},
                    ScanCase{"vertex_uniforms_then_fragment_and_duplicates_kept",
                             "uniform vec4 color;uniform sampler2D a;",
                             "uniform sampler2D b;uniform vec4 color;", "", "color:vec4 color:vec4",
                             "a:sampler2D b:sampler2D"},
                    ScanCase{"attributes_only_from_vertex_and_only_attribute_types",
                             "attribute mat4 m;attribute float f;", "attribute vec2 ignored;",
                             "f:float", "", ""},
                    ScanCase{"tabs_and_newlines_separate_and_glsl_vectors_are_not_words",
                             "uniform\tvec3\n\tpos ;uniform ivec2 n;uniform\n\nsamplerCube\tsky;",
                             "", "", "pos:vec3", "sky:samplerCube"},
                    ScanCase{"keyword_at_end_of_text", "uniform", "uniform vec4", "", "", ""}),
    [](const testing::TestParamInfo<ScanCase> &info) { return std::string(info.param.label); });

// The limit is shared by the kinds, not counted for each: 200 attributes and 100 uniforms make 300
// declarations, of which 256 are kept.
TEST(ShaderScanLimit, RefusesDeclarationsBeyond256WithMessage) {
    std::string vertex;
    for (int i = 0; i < 200; i++) vertex += "attribute float a" + std::to_string(i) + ";";
    std::string fragment;
    for (int i = 0; i < 100; i++) fragment += "uniform float u" + std::to_string(i) + ";";
    ShaderDeclarations d;
    testing::internal::CaptureStdout();
    shader_declarations_scan(vertex.c_str(), fragment.c_str(), "crowded", d);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(d.attribute_count, 200u);
    // The vertex text is scanned first and takes 200 places, which leaves 256 - 200 = 56 for the
    // fragment uniforms.
    EXPECT_EQ(d.uniform_count, 56u);
    // Index 55 holding u55 shows that the earliest declarations are kept and the later ones
    // dropped.
    EXPECT_STREQ(d.uniforms[55].name, "u55");
    EXPECT_TRUE(d.overflowed);
    // Comparing the whole output also proves that the message is printed once, although 44
    // declarations are refused.
    EXPECT_EQ(out,
              "OPAL Error: shader crowded declares more than 256 inputs; the rest are ignored.\n");
}

// Guards the boundary from the other side: filling the last place must neither set overflowed nor
// print the message.
TEST(ShaderScanLimit, ExactlyTheLimitIsAccepted) {
    std::string vertex;
    for (int i = 0; i < 256; i++) vertex += "uniform vec4 u" + std::to_string(i) + ";";
    ShaderDeclarations d;
    testing::internal::CaptureStdout();
    shader_declarations_scan(vertex.c_str(), "", "full", d);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(d.uniform_count, 256u);
    EXPECT_FALSE(d.overflowed);
}

}  // namespace
