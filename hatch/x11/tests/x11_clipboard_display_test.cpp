// The clipboard against a real other client (xclip) on a private server:
// reading what it owns, serving what we own while messages are drained, and
// never hanging on an owner that does not answer.
#include "x11_test_support.h"

#include "e2e_process.h"
#include "trickling_owner.h"
#include "hatch.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Runs a reader to its end while the frame loop's drain serves our selection
// (on a thread of its own: the reader is waited for here, which uses no X).
// Returns its output, or "exit N" when it failed.
std::string run_serving(const std::vector<std::string> &args) {
    std::atomic<bool> done{false};
    std::thread drain([&done] {
        while (!done) {
            HMessage message;
            while (h_ws.message_next(&message)) {}
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::string output = run_command(args);
    done = true;
    drain.join();
    return output;
}

// Another client owning the clipboard with these bytes, until it is killed.
class OtherOwner {
public:
    OtherOwner(const std::string &data, const char *target = "UTF8_STRING")
        : child_({"xclip", "-quiet", "-selection", "clipboard", "-t", target, "-i"}, data) {
        EXPECT_TRUE(child_.started());
        // xclip takes the selection once its input has ended.
        Display *display = h_x11().display;
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline) {
            ::Window owner = XGetSelectionOwner(display, h_x11().clipboard);
            if (owner != None && owner != h_x11().helper) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

private:
    ChildProcess child_;
};

std::string take(char *text) {
    std::string copy = text ? text : "(null)";
    std::free(text);
    return copy;
}

TEST(X11Clipboard, ReadsTextThatAnotherClientOwns) {
    struct Case {
        const char *owned;
        const char *target;
        const char *read;
    } cases[] = {
        {"text from xclip", "UTF8_STRING", "text from xclip"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "UTF8_STRING", "caf\xE9 ?"},  // Latin-1 here, '?' beyond it
        {"caf\xE9", "STRING", "caf\xE9"},  // an owner that only speaks STRING
        {"", "UTF8_STRING", ""},
        {"\x89PNG not text", "image/png", "(null)"},
    };
    for (const Case &c : cases) {
        OtherOwner owner(c.owned, c.target);
        EXPECT_EQ(take(hatch_clipboard_get()), c.read) << c.owned << " as " << c.target;
    }
}

TEST(X11Clipboard, LargeTextTravelsBothWays) {
    // Beyond one request's size other owners send in pieces (INCR).
    std::string large(3 << 20, 'x');
    for (size_t i = 0; i < large.size(); i += 4096) large[i] = char('a' + (i / 4096) % 26);
    {
        OtherOwner owner(large);
        std::string read = take(hatch_clipboard_get());
        EXPECT_EQ(read.size(), large.size());
        EXPECT_TRUE(read == large);
    }
    ASSERT_TRUE(hatch_clipboard_set(large.c_str()));
    std::string served = run_serving({"xclip", "-o", "-selection", "clipboard"});
    EXPECT_EQ(served.size(), large.size());
    EXPECT_TRUE(served == large);
}

TEST(X11Clipboard, NoOwnerAndSilentOwnerGiveNullWithoutHanging) {
    Display *display = h_x11().display;
    XSetSelectionOwner(display, h_x11().clipboard, None, CurrentTime);
    EXPECT_EQ(hatch_clipboard_get(), nullptr);

    // An owner that never answers: its connection lives, nobody reads its events.
    Display *silent = XOpenDisplay(nullptr);
    ASSERT_NE(silent, nullptr);
    ::Window window = XCreateSimpleWindow(silent, DefaultRootWindow(silent), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(silent, XInternAtom(silent, "CLIPBOARD", False), window, CurrentTime);
    XSync(silent, False);
    auto start = Clock::now();
    EXPECT_EQ(hatch_clipboard_get(), nullptr);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    XCloseDisplay(silent);
}

TEST(X11Clipboard, AnOwnerThatTricklesPiecesIsCutOffByTheWholeReadsDeadline) {
    TricklingOwner owner;
    auto start = Clock::now();
    EXPECT_EQ(hatch_clipboard_get(), nullptr);
    auto took = Clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(350));
    EXPECT_LT(took, std::chrono::milliseconds(1000)) << owner.pieces_sent() << " pieces taken";
}

TEST(X11Clipboard, ServesOwnTextToOtherClientsWhileMessagesAreDrained) {
    ASSERT_TRUE(hatch_clipboard_set("Hey Boy hey girl caf\xE9"));
    struct Case {
        const char *target;
        const char *answer;
    } cases[] = {
        {"UTF8_STRING", "Hey Boy hey girl caf\xC3\xA9"},
        {"STRING", "Hey Boy hey girl caf\xE9"},
        {"TARGETS", "TARGETS\nUTF8_STRING\nSTRING\n"},
        {"image/png", "exit 1"},  // refused: the reader is told there is no such data
    };
    for (const Case &c : cases)
        EXPECT_EQ(run_serving({"xclip", "-o", "-selection", "clipboard", "-t", c.target}), c.answer)
            << c.target;
}

TEST(X11Clipboard, OwnTextComesBackAsFreshCopiesAndEmptyStaysEmpty) {
    ASSERT_TRUE(hatch_clipboard_set("own"));
    char *first = hatch_clipboard_get();
    char *second = hatch_clipboard_get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_STREQ(first, "own");
    std::free(first);
    std::free(second);

    ASSERT_TRUE(hatch_clipboard_set(""));
    EXPECT_EQ(take(hatch_clipboard_get()), "");
    EXPECT_EQ(run_serving({"xclip", "-o", "-selection", "clipboard"}), "");
    EXPECT_FALSE(hatch_clipboard_set(nullptr));
}

TEST(X11Clipboard, OwnershipOutlivesAWindowRebuildAndEndsWhenTheWindowCloses) {
    int format = h_ws.format_choose_classic(false);
    ASSERT_EQ(h_ws.window_create(320, 200, false, "Clipboard", format), H_WINDOW_OK);
    ASSERT_TRUE(hatch_clipboard_set("kept"));
    // A screen-mode change destroys and creates the window.
    ASSERT_EQ(h_ws.window_create(400, 300, false, "Clipboard", format), H_WINDOW_OK);
    EXPECT_EQ(run_serving({"xclip", "-o", "-selection", "clipboard"}), "kept");

    h_ws.default_proc(HMessage{H_WM_CLOSE, 0, 0, 0});
    EXPECT_FALSE(h_ws.window_exists());
    EXPECT_EQ(XGetSelectionOwner(h_x11().display, h_x11().clipboard), ::Window(None));
    EXPECT_EQ(hatch_clipboard_get(), nullptr);
}

}  // namespace
