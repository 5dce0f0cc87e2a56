// Linked into every display test program: without an X display the program
// ends before its first test (before any test environment starts a server of
// its own) with the status the test runner reports as skipped, never passed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

class DisplayRequired : public testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const testing::UnitTest &) override {
        const char *display = std::getenv("DISPLAY");
        if (display != nullptr && display[0] != '\0') return;
        std::fprintf(stderr, "No X display (DISPLAY is not set): the display tests are skipped.\n");
        std::fflush(stderr);
        std::fflush(stdout);
        std::_Exit(PROJECT_SKIP_RETURN_CODE);
    }
};

// Listing the tests (at build time) does not start the program's run.
const bool g_display_required = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new DisplayRequired);
    return true;
}();

}  // namespace
