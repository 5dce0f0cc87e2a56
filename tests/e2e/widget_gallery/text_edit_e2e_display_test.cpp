// The widget gallery's text edit page under a private Xvfb, driven as a user
// drives it: a real click into the line edit and real typing through XTest
// put the text on screen and in the value; Ctrl+V pastes what xclip put on
// the clipboard and Ctrl+C hands a dragged selection to xclip; with the edit
// focused, a steady-state frame allocates nothing from our code, nor does a
// frame of pointer motion.
#include <gtest/gtest.h>

#include "e2e_process.h"
#include "gallery_e2e.h"

#include <X11/Xatom.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

constexpr const char *kTitle = "Widget Gallery";
// The page's line edit: its text origin, length and size in pointer space.
constexpr float kFieldX = -0.55f, kFieldLength = 0.6f, kTextSize = 0.016f;
constexpr float kLineY = 0.7f - 0.22f - 0.1f;
// The active colour of the page's edits (1, 0.85, 0.2).
constexpr uint8_t kActive[3] = {255, 217, 51};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // the sanitizer's runtime must come first: no LD_PRELOAD
#else
constexpr bool kSanitized = false;
#endif

class GalleryTextEdit : public testing::Test {
protected:
    void SetUp() override {
        if (!kSanitized) program_.set_env("LD_PRELOAD", FRAME_COUNTER_PATH);
        ASSERT_TRUE(gallery_start(server_, program_, "Text edit"));
    }

    void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    // The first button pressed at one point and released at another, each
    // step held until a frame has seen it.
    void Drag(float x0, float x1, float y) {
        EXPECT_TRUE(program_.move_seen(x0, y));
        EXPECT_TRUE(program_.input_seen("+b1"));
        EXPECT_TRUE(program_.move_seen(x1, y));
        EXPECT_TRUE(program_.input_seen("-b1"));
    }

    // A count of 120 frames by the frame counter (what while_counting does
    // runs all along): none of them with an allocation of our code.
    void ExpectNoAllocationOfOurs(const std::function<void(int)> &while_counting = nullptr) {
        long frames = -1, ours = -1;
        const std::string report = e2e_alloc_count(program_, &frames, &ours, while_counting);
        ASSERT_FALSE(report.empty()) << program_.output();
        EXPECT_EQ(frames, 120) << report;
        EXPECT_EQ(ours, 0) << report;
    }

    // Columns of the line edit's box holding text in the active colour:
    // the first and one past the last, or (0, 0) when none does.
    std::pair<int, int> ActiveColumns(const WindowImage &image) const {
        auto [left, top] = program_.root_of(kFieldX - 0.01f, kLineY + 0.04f);
        auto [right, bottom] = program_.root_of(kFieldX + kFieldLength, kLineY - 0.01f);
        int ox = program_.place().x, oy = program_.place().y;
        int first = 0, last = 0;
        for (int x = left - ox; x < right - ox; x++)
            if (image.count(x, top - oy, x + 1, bottom - oy, kActive[0], kActive[1], kActive[2],
                            24) > 0) {
                if (first == 0) first = x;
                last = x + 1;
            }
        return {first, last};
    }

    // Waits until the edit's active text spans more than width columns.
    bool WaitTextWiderThan(int width) {
        return program_.wait_image([&](const WindowImage &image) {
            auto [first, last] = ActiveColumns(image);
            return last - first > width;
        });
    }

    // Waits until another client owns the clipboard.
    bool WaitClipboardOwner() {
        Display *display = XOpenDisplay(server_.display().c_str());
        if (display == nullptr) return false;
        Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool owned = false;
        while (!(owned = XGetSelectionOwner(display, clipboard) != None) &&
               std::chrono::steady_clock::now() < deadline)
            Pause(5);
        XCloseDisplay(display);
        return owned;
    }

    // A click into the line edit, the mouse then moved off every field.
    void ClickIntoTheLineEdit() {
        Drag(kFieldX + 0.01f, kFieldX + 0.01f, kLineY + kTextSize * 0.5f);
        program_.move_to_pointer(0.5f, -0.6f);
    }

    // Clicks into the empty line edit (editing starts on the press edge,
    // which the click holds until a frame has seen it) and types a letter.
    bool FocusLineEditAndType(const std::string &letter) {
        ClickIntoTheLineEdit();
        program_.input("+" + letter + " -" + letter);
        return program_.wait_output("line " + letter + "\n");
    }

    PrivateXServer server_;
    E2eProgram program_{WIDGET_GALLERY_PATH, kTitle};
};

TEST_F(GalleryTextEdit, ClickAndTypingPutTheTextOnScreenAndTheClipboardGoesBothWays) {
    // Not hovered and not edited: the placeholder is in the normal colour.
    ASSERT_TRUE(program_.move_seen(0.5f, -0.6f));
    auto [first, last] = ActiveColumns(program_.capture());
    EXPECT_EQ(last - first, 0);
    // Hovered, it is in the active colour.
    program_.move_to_pointer(kFieldX + 0.1f, kLineY + kTextSize * 0.5f);
    EXPECT_TRUE(WaitTextWiderThan(20));

    ASSERT_TRUE(FocusLineEditAndType("h")) << program_.output();
    program_.input("+e -e +l -l +l -l +o -o");
    ASSERT_TRUE(program_.wait_output("line hello\n")) << program_.output();
    ASSERT_TRUE(WaitTextWiderThan(10));
    auto [hello_first, hello_last] = ActiveColumns(program_.capture());
    EXPECT_LT(hello_first - (program_.root_of(kFieldX, 0).first - program_.place().x), 4);

    ChildProcess owner({"xclip", "-quiet", "-selection", "clipboard", "-i"}, " and more");
    ASSERT_TRUE(owner.started());
    ASSERT_TRUE(WaitClipboardOwner());
    program_.input("+Control_L +v -v -Control_L");
    ASSERT_TRUE(program_.wait_output("line hello and more\n")) << program_.output();
    EXPECT_TRUE(WaitTextWiderThan((hello_last - hello_first) * 2));

    // A drag over the whole text selects it; Ctrl+C gives it to other clients.
    Drag(kFieldX + 0.002f, kFieldX + kFieldLength - 0.01f, kLineY + kTextSize * 0.5f);
    program_.input("+Control_L +c -c -Control_L");
    std::string copied;
    for (int i = 0; i < 100 && copied != "hello and more"; i++) {
        Pause(50);
        copied = run_command({"xclip", "-o", "-selection", "clipboard"});
    }
    EXPECT_EQ(copied, "hello and more");
    ASSERT_TRUE(program_.input_seen("+Return -Return"));
    EXPECT_EQ(program_.output().find("line hello and more\nline"), std::string::npos)
        << program_.output();
}

TEST_F(GalleryTextEdit, AFocusedEditAllocatesNothingFromOurCodeInASteadyStateFrame) {
    if (kSanitized) GTEST_SKIP() << "the allocation counter cannot be preloaded beside ASan";
    ASSERT_TRUE(FocusLineEditAndType("a")) << program_.output();
    program_.input("+b -b");
    ASSERT_TRUE(program_.wait_output("line ab\n")) << program_.output();
    ExpectNoAllocationOfOurs();
}

// Every frame sees a new pointer position: the messages go through the queue
// one or more a frame, which must not grow or renew its storage.
TEST_F(GalleryTextEdit, PointerMotionAllocatesNothingFromOurCode) {
    if (kSanitized) GTEST_SKIP() << "the allocation counter cannot be preloaded beside ASan";
    ASSERT_TRUE(program_.move_seen(-0.8f, 0));
    ExpectNoAllocationOfOurs([&](int step) {
        program_.move_to_pointer(-0.8f + 0.001f * float(step % 1000), 0.1f * float(step % 3));
    });
}

}  // namespace
