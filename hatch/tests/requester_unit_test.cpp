// File requesters over the fake window system's scripted dialogs: the
// confirmed path is handed over once, load turns '\' into '/', and answers that
// would be cut (empty, too long, a line break or a NUL inside) are refused
// with a message instead of naming another file.
#include <gtest/gtest.h>

#include "h_fake.h"
#include "hatch.h"
#include "stdout_capture.h"
#include "wait_until.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

class Requester : public testing::Test {
protected:
    void SetUp() override { h_fake_file_dialogs_reset(); }
    void TearDown() override { h_fake_file_dialogs_reset(); }

    // Waits until `count` dialogs were shown, then a little for their threads to finish.
    static void wait_shown(size_t count) {
        wait_until([&] { return h_fake_file_dialogs_shown().size() >= count; });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
};

TEST_F(Requester, NothingWaitsBeforeAnyDialog) {
    EXPECT_EQ(hatch_requester_save_get(), nullptr);
    EXPECT_EQ(hatch_requester_load_get(), nullptr);
}

TEST_F(Requester, ConfirmedPathIsHandedOverOnce) {
    const std::string longest = "/" + std::string(258, 'p');  // 259 bytes: still fits
    struct Case {
        bool save;
        std::string typed;
        std::string handed;
    } cases[] = {
        {false, "C:\\data\\a.txt", "C:/data/a.txt"},   // load turns '\' into '/'
        {true, "C:\\data\\a.txt", "C:\\data\\a.txt"},  // save keeps them
        {false, longest, longest},
        {true, "/a/tab\tand\rreturn.txt", "/a/tab\tand\rreturn.txt"},
    };
    size_t shown = 0;
    for (const Case &c : cases) {
        h_fake_file_dialog_answer({H_FILE_DIALOG_CHOSEN, c.typed});
        char *(*get)(void) = c.save ? hatch_requester_save_get : hatch_requester_load_get;
        c.save ? hatch_requester_save() : hatch_requester_load();
        EXPECT_EQ(poll_string(get), c.handed) << c.typed;
        ASSERT_EQ(h_fake_file_dialogs_shown().size(), ++shown);
        EXPECT_EQ(h_fake_file_dialogs_shown().back(), c.save ? "save" : "open");
        EXPECT_EQ(get(), nullptr);  // once only
        EXPECT_EQ(c.save ? hatch_requester_load_get() : hatch_requester_save_get(), nullptr);
    }
}

TEST_F(Requester, UnusableAnswersLeaveTheSlotEmptyAndSaySoWhereTheUserMustKnow) {
    struct Case {
        HFileDialogResult result;
        std::string answer;
        const char *message;  // "" when silent
    } cases[] = {
        {H_FILE_DIALOG_CANCELLED, "", ""},
        {H_FILE_DIALOG_FAILED, "", ""},  // the binding says why
        {H_FILE_DIALOG_CHOSEN, "", "HATCH Error: The file dialog program gave no path.\n"},
        {H_FILE_DIALOG_CHOSEN, "/" + std::string(259, 'p'),
         "HATCH Error: The chosen path is longer than 259 bytes; it was not taken.\n"},
        {H_FILE_DIALOG_CHOSEN, "/a/first\nsecond.txt",
         "HATCH Error: The chosen path holds a line break or a NUL byte; it was not taken.\n"},
        {H_FILE_DIALOG_CHOSEN, std::string("/a/first\0second.txt", 19),
         "HATCH Error: The chosen path holds a line break or a NUL byte; it was not taken.\n"},
        {H_FILE_DIALOG_CHOSEN, "/a/ends/in/a/break\n",
         "HATCH Error: The chosen path holds a line break or a NUL byte; it was not taken.\n"},
    };
    size_t shown = 0;
    for (const Case &c : cases) {
        h_fake_file_dialog_answer({c.result, c.answer});
        std::string said;
        {
            StdoutCapture out;
            hatch_requester_load();
            wait_shown(++shown);
            said = c.message[0] ? out.wait_line() : out.text();
        }
        EXPECT_EQ(said, c.message) << c.answer;
        EXPECT_EQ(hatch_requester_load_get(), nullptr) << c.answer;
    }
}

}  // namespace
