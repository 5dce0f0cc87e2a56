// layout_editor as its own process, driven with real X input, on what keeps a
// user's work and what the selection does: keys typed into a panel field stay
// there; after a kill or a close with unsaved changes the next start offers
// the work in the window and restores it; a rubber band, Ctrl+C and Ctrl+V
// copy two widgets; arrows and align move the selection. The tests wait for
// frames and files, never for fixed times. With GALLERY_E2E_SHOTS set to a
// directory the frames they name are saved there.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "e2e_program.h"
#include "editor_export_read.h"
#include "editor_file.h"
#include "editor_model.h"
#include "private_x_server.h"
#include "wait_until.h"

namespace {

constexpr int kWidth = 1200, kHeight = 800;
constexpr uint kTextButton = 8;  // add popup item
// The "Name" row of a text button's panel (the panel sits at the window's centre).
constexpr float kNameRow[2] = {0.04f, 0.307f};
constexpr float kSave[2] = {-0.06f, -0.5f};
const auto kPatience = std::chrono::seconds(60);

// The records a save file holds, (x, y) of each.
std::vector<std::pair<float, float>> points_of(const std::string &file) {
    q_editor_layout_clear();
    std::vector<std::pair<float, float>> points;
    if (q_editor_load(file.c_str()))
        for (uint i = 0; i < q_editor_widget_count; i++)
            points.emplace_back(q_editor_widgets[i].pos[0], q_editor_widgets[i].pos[1]);
    q_editor_layout_clear();
    return points;
}

void expect_points(const std::vector<std::pair<float, float>> &got,
                   const std::vector<std::pair<float, float>> &want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_NEAR(got[i].first, want[i].first, 1e-4f) << i;
        EXPECT_NEAR(got[i].second, want[i].second, 1e-4f) << i;
    }
}

class EditorWork : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.start()); }

    void Start(E2eProgram &program) {
        ASSERT_TRUE(program.start(server_.display()));
        ASSERT_TRUE(program.wait_window(kWidth, kHeight)) << program.output();
        ASSERT_TRUE(program.wait_frames(10));  // the first frames compile the shaders
    }
    // Each press and release held for a frame, each move seen.
    void Drag(E2eProgram &program, int button, float x, float y, float tx, float ty) {
        const std::string b = std::to_string(button);
        ASSERT_TRUE(program.move_seen(x, y));
        ASSERT_TRUE(program.input_seen("+b" + b));
        for (int step = 1; step <= 8; step++)
            ASSERT_TRUE(
                program.move_seen(x + (tx - x) * float(step) / 8, y + (ty - y) * float(step) / 8));
        ASSERT_TRUE(program.input_seen("-b" + b));
    }
    void Click(E2eProgram &program, float x, float y) { Drag(program, 1, x, y, x, y); }
    void Add(E2eProgram &program, uint item, float x, float y) {
        const float angle = float(item) * 6.2831853f / 19.0f;
        Drag(program, 3, x, y, x + 0.2f * std::sin(angle), y + 0.2f * std::cos(angle));
    }
    // A key (X keysym name), with modifiers held around it.
    void Key(E2eProgram &program, const std::string &key, const std::string &held = "") {
        if (!held.empty()) ASSERT_TRUE(program.input_seen("+" + held));
        ASSERT_TRUE(program.input_seen("+" + key));
        ASSERT_TRUE(program.input_seen("-" + key));
        if (!held.empty()) ASSERT_TRUE(program.input_seen("-" + held));
    }
    std::string Export(E2eProgram &program) {
        std::remove((program.dir() + "/output.txt").c_str());
        EXPECT_TRUE(program.move_seen(0.9f, 0.6f));
        EXPECT_TRUE(program.input_seen("+b2"));
        EXPECT_TRUE(program.input_seen("-b2"));
        EXPECT_TRUE(program.wait_file("output.txt", "}\n"));
        return program.read_file("output.txt");
    }
    void RequesterAnswers(E2eProgram &program, const std::string &path) {
        ASSERT_TRUE(program.write_file("requester.sh", "#!/bin/sh\necho '" + path + "'\n", true));
        program.set_env("HATCH_REQUESTER", program.dir() + "/requester.sh");
    }
    void Shot(E2eProgram &program, const char *name) {
        ASSERT_TRUE(program.wait_frames(3));
        e2e_shot_save(program.capture(), name);
    }
    // Waits until the editor's recovery file holds count widgets.
    void RecoveryHolds(E2eProgram &program, uint count) {
        const std::string file = program.dir() + "/layout_editor.recovery";
        ASSERT_TRUE(wait_until([&] { return points_of(file).size() == count; }, kPatience))
            << program.output();
    }

    PrivateXServer server_;
    E2eProgram editor_{LAYOUT_EDITOR_PATH, "Quiver Editor"};
};

TEST_F(EditorWork, DeleteTypedIntoTheNameFieldKeepsEveryWidget) {
    Start(editor_);
    Shot(editor_, "layout_editor_first_screen.png");
    Add(editor_, kTextButton, -0.7f, 0.3f);
    Add(editor_, kTextButton, -0.7f, 0.0f);
    Click(editor_, kNameRow[0], kNameRow[1]);
    Key(editor_, "End");
    Key(editor_, "BackSpace");
    Key(editor_, "Home");
    Key(editor_, "Delete");
    Key(editor_, "Left");
    const std::string text = Export(editor_);
    EXPECT_EQ(text_buttons(text).size(), 2u) << text;
    // The field took the keys: the second button's name lost its ends.
    EXPECT_NE(text.find("t = \"ext butto\";"), std::string::npos) << text;
}

TEST_F(EditorWork, AfterAKillTheNextStartOffersTheWorkAndReturnRestoresIt) {
    std::filesystem::create_directories(editor_.dir() + "/elsewhere");
    const std::string layout = editor_.dir() + "/elsewhere/first.layout";
    RequesterAnswers(editor_, layout);
    Start(editor_);
    Add(editor_, kTextButton, -0.7f, 0.3f);
    Click(editor_, kSave[0], kSave[1]);
    ASSERT_TRUE(editor_.wait_output("saved 1 widgets to " + layout)) << editor_.output();
    Add(editor_, kTextButton, 0.5f, 0.2f);
    RecoveryHolds(editor_, 2);
    editor_.kill_now();

    E2eProgram again{LAYOUT_EDITOR_PATH, "Quiver Editor"};
    ASSERT_TRUE(
        again.write_file("layout_editor.recovery", editor_.read_file("layout_editor.recovery")));
    Start(again);
    ASSERT_TRUE(again.wait_output("2 widgets")) << again.output();
    EXPECT_NE(again.output().find("for " + layout), std::string::npos) << again.output();
    Shot(again, "layout_editor_recovery_offered.png");
    Key(again, "Return");
    ASSERT_TRUE(again.wait_output("restored 2 widgets")) << again.output();
    expect_points(text_buttons(Export(again)), {{-0.7f, 0.3f}, {0.5f, 0.2f}});
    // The restored work is in this run's own recovery file before the old one goes.
    EXPECT_TRUE(
        wait_until([&] { return !again.file_exists("layout_editor.recovery.1"); }, kPatience));
    EXPECT_EQ(points_of(again.dir() + "/layout_editor.recovery").size(), 2u);
}

TEST_F(EditorWork, ClosingWithUnsavedChangesKeepsThemForAClickOnRestore) {
    Start(editor_);
    Add(editor_, kTextButton, -0.7f, 0.3f);
    Add(editor_, kTextButton, 0.5f, 0.1f);
    editor_.send_delete_window();
    editor_.wait_exit();
    EXPECT_NE(editor_.output().find("closed with unsaved changes; they are kept in "
                                    "layout_editor.recovery"),
              std::string::npos)
        << editor_.output();
    ASSERT_EQ(points_of(editor_.dir() + "/layout_editor.recovery").size(), 2u);

    E2eProgram again{LAYOUT_EDITOR_PATH, "Quiver Editor"};
    ASSERT_TRUE(
        again.write_file("layout_editor.recovery", editor_.read_file("layout_editor.recovery")));
    Start(again);
    ASSERT_TRUE(again.wait_output("2 widgets")) << again.output();
    // "Restore" on the first offer's line, under the hint and the heading.
    Click(again, -0.965f, 0.6667f - 0.04f - 0.042f - 0.028f + 0.004f);
    ASSERT_TRUE(again.wait_output("restored 2 widgets")) << again.output();
    expect_points(text_buttons(Export(again)), {{-0.7f, 0.3f}, {0.5f, 0.1f}});
}

TEST_F(EditorWork, ARubberBandCopyAndPasteMakeFourAndArrowsAndAlignMoveThePasted) {
    const std::string layout = editor_.dir() + "/four.layout";
    RequesterAnswers(editor_, layout);
    Start(editor_);
    Add(editor_, kTextButton, -0.7f, 0.3f);
    Add(editor_, kTextButton, -0.6f, 0.1f);
    ASSERT_TRUE(editor_.input_seen("+Shift_L"));
    Drag(editor_, 1, -0.85f, 0.4f, -0.4f, 0.0f);
    ASSERT_TRUE(editor_.input_seen("-Shift_L"));
    Key(editor_, "c", "Control_L");
    ASSERT_TRUE(editor_.wait_output("copied 2 widgets")) << editor_.output();
    Key(editor_, "v", "Control_L");
    ASSERT_TRUE(editor_.wait_output("pasted 2 widgets")) << editor_.output();
    Click(editor_, kSave[0], kSave[1]);
    ASSERT_TRUE(editor_.wait_output("saved 4 widgets")) << editor_.output();
    expect_points(points_of(layout),
                  {{-0.7f, 0.3f}, {-0.6f, 0.1f}, {-0.66f, 0.26f}, {-0.56f, 0.06f}});
    // The pasted two are the selection: one grid step right, then lined up on the left.
    Key(editor_, "Right");
    Key(editor_, "l");
    Click(editor_, kSave[0], kSave[1]);
    const std::vector<std::pair<float, float>> moved = {
        {-0.7f, 0.3f}, {-0.6f, 0.1f}, {-0.64f, 0.26f}, {-0.64f, 0.06f}};
    ASSERT_TRUE(wait_until(
        [&] {
            auto got = points_of(layout);
            if (got.size() != moved.size()) return false;
            for (size_t i = 0; i < got.size(); i++)
                if (std::fabs(got[i].first - moved[i].first) > 1e-4f ||
                    std::fabs(got[i].second - moved[i].second) > 1e-4f)
                    return false;
            return true;
        },
        kPatience))
        << editor_.output();
    // A third joins them with Shift+click on its text.
    ASSERT_TRUE(editor_.input_seen("+Shift_L"));
    Click(editor_, -0.67f, 0.303f);
    ASSERT_TRUE(editor_.input_seen("-Shift_L"));
    Shot(editor_, "layout_editor_selection_of_three.png");
}

TEST_F(EditorWork, AFailedSaveIsSaidOnTheStatusLine) {
    RequesterAnswers(editor_, editor_.dir() + "/no/such/dir/x.layout");
    Start(editor_);
    Add(editor_, kTextButton, -0.7f, 0.3f);
    Click(editor_, kSave[0], kSave[1]);
    ASSERT_TRUE(editor_.wait_output("the layout was not saved")) << editor_.output();
    // The status line, bottom left, shows it: light yellow text where the grid was.
    ASSERT_TRUE(editor_.wait_image([](const WindowImage &image) {
        return image.count(0, image.height - 30, image.width / 2, image.height, 255, 242, 153, 60) >
               30;
    }));
    Shot(editor_, "layout_editor_failed_save.png");
}

}  // namespace
