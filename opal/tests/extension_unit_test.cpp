#include "o_internal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace {

struct ExtensionCase {
    const char *extensions;
    const char *name;
    bool found;
};

class ExtensionFind : public testing::TestWithParam<ExtensionCase> {};

TEST_P(ExtensionFind, PlainSubstringSearch) {
    const ExtensionCase &c = GetParam();
    EXPECT_EQ(opal::extension_find(c.extensions, c.name), c.found ? TRUE : FALSE);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtensionFind,
    testing::Values(ExtensionCase{"GL_ARB_multitexture GL_ARB_shading_language_100 ",
                                  "GL_ARB_shading_language_100", true},
                    // a prefix of a longer advertised name counts as present
                    ExtensionCase{"GL_EXT_texture3D_extra GL_ARB_foo", "GL_EXT_texture3D", true},
                    ExtensionCase{"GL_ARB_multitexture", "GL_ARB_shading_language_100", false},
                    ExtensionCase{"", "GL_ARB_shading_language_100", false},
                    ExtensionCase{nullptr, "GL_ARB_shading_language_100", false},
                    ExtensionCase{"GL_ARB_multitexture", "", false},
                    ExtensionCase{"GL_ARB_multitexture", nullptr, false}));

// Without a current context GL gives no extension string, as a driver without
// any would: start-up refuses to run and says why on standard output.
TEST(StartUpDeathTest, NoExtensionStringEndsTheProcessWithTheShaderMessage) {
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            o_init(nullptr);
            std::printf("not reached\n");
        },
        testing::ExitedWithCode(1), "^OPAL Error: Shaders not supported\\.\n$");
}

}  // namespace
