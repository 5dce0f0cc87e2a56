// layout_editor as a user meets it, its own process on a private Xvfb: real X
// input through XTest (the add popup on the right button, handle drags,
// Delete, Ctrl+Z / Ctrl+Y, the middle button), the file requester answered
// through HATCH_REQUESTER, a SIGKILL after an unsaved change, and the robot
// plug-in. The layout is read back from what the editor writes: output.txt
// (the middle button's export) and save files. With GALLERY_E2E_SHOTS set to
// a directory, the frames the tests name are saved there as PNG files.
#include <gtest/gtest.h>

#include "e2e_program.h"
#include "editor_export_read.h"
#include "editor_file.h"
#include "editor_model.h"
#include "private_x_server.h"
#include "wait_until.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 1200, kHeight = 800;
constexpr uint kTextButton = 8, kIconButton = 10;  // add popup items

// At least ms, and frames drawn after that: however slow the frames, they
// have handled the input and ended what animates over that time.
void settle(E2eProgram &program, int ms) {
    EXPECT_TRUE(program.wait_animation(ms)) << "no frames drawn";
}

class LayoutEditor : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.start()); }

    void Start(E2eProgram &program) {
        ASSERT_TRUE(program.start(server_.display()));
        ASSERT_TRUE(program.wait_window(kWidth, kHeight)) << program.output();
        EXPECT_TRUE(program.wait_frames()) << "no frames drawn";  // the first compile the shaders
    }

    // Presses button (1 left, 2 middle, 3 right) at (x, y), moves to (tx, ty)
    // in steps, releases.
    void Drag(E2eProgram &program, int button, float x, float y, float tx, float ty) {
        const std::string b = std::to_string(button);
        program.move_to_pointer(x, y);
        settle(program, 300);
        program.input("+b" + b);
        settle(program, 300);
        for (int step = 1; step <= 8; step++) {
            program.move_to_pointer(x + (tx - x) * float(step) / 8, y + (ty - y) * float(step) / 8);
            settle(program, 60);
        }
        settle(program, 300);
        program.input("-b" + b);
        settle(program, 400);
    }
    void Click(E2eProgram &program, float x, float y) { Drag(program, 1, x, y, x, y); }
    // The add popup: right-drag 0.2 from (x, y) towards the item.
    void Add(E2eProgram &program, uint item, float x, float y) {
        const float angle = float(item) * 6.2831853f / 19.0f;
        Drag(program, 3, x, y, x + 0.2f * std::sin(angle), y + 0.2f * std::cos(angle));
        settle(program, 600);  // the popup closes
    }
    // The frame after the last export's middle click, as shown.
    void Shot(E2eProgram &program, const char *name) {
        settle(program, 400);
        e2e_shot_save(program.capture(), name);
    }
    void Keys(E2eProgram &program, const std::string &script) {
        program.input(script);
        settle(program, 500);
    }
    // A middle click; returns the export it wrote to output.txt.
    std::string Export(E2eProgram &program) {
        std::remove((program.dir() + "/output.txt").c_str());
        program.move_to_pointer(0.9f, 0.6f);
        settle(program, 200);
        program.input("+b2");
        settle(program, 400);
        program.input("-b2");
        EXPECT_TRUE(program.wait_file("output.txt", "}\n"));
        return program.read_file("output.txt");
    }
    // The requester answers with this file of the working directory.
    void RequesterAnswers(E2eProgram &program, const std::string &name) {
        ASSERT_TRUE(program.write_file(
            "requester.sh", "#!/bin/sh\necho '" + program.dir() + "/" + name + "'\n", true));
        program.set_env("HATCH_REQUESTER", program.dir() + "/requester.sh");
    }

    PrivateXServer server_;
    E2eProgram editor_{LAYOUT_EDITOR_PATH, "Quiver Editor"};
};

TEST_F(LayoutEditor, AddTwoDragOneUndoTwiceRedoOnce) {
    Start(editor_);
    Add(editor_, kTextButton, -0.4f, 0.2f);
    Add(editor_, kTextButton, 0.3f, 0.1f);
    using Points = std::vector<std::pair<float, float>>;
    ASSERT_EQ(text_buttons(Export(editor_)), (Points{{-0.4f, 0.2f}, {0.3f, 0.1f}}));
    // The second one's point handle, to (0.5, -0.1).
    Drag(editor_, 1, 0.3f, 0.1f, 0.5f, -0.1f);
    ASSERT_EQ(text_buttons(Export(editor_)), (Points{{-0.4f, 0.2f}, {0.5f, -0.1f}}));
    Shot(editor_, "layout_editor_dragged.png");
    Keys(editor_, "+Control_L +z -z -Control_L");
    EXPECT_EQ(text_buttons(Export(editor_)), (Points{{-0.4f, 0.2f}, {0.3f, 0.1f}}));
    Keys(editor_, "+Control_L +z -z -Control_L");
    EXPECT_EQ(text_buttons(Export(editor_)), (Points{{-0.4f, 0.2f}}));
    Shot(editor_, "layout_editor_undone_twice.png");
    Keys(editor_, "+Control_L +y -y -Control_L");
    EXPECT_EQ(text_buttons(Export(editor_)), (Points{{-0.4f, 0.2f}, {0.3f, 0.1f}}));
}

TEST_F(LayoutEditor, ReleasingNearThePressAddsNothingAndDeleteRemovesTheSelected) {
    Start(editor_);
    Drag(editor_, 3, 0.1f, 0.1f, 0.16f, 0.14f);  // 0.07 from the press
    settle(editor_, 600);
    EXPECT_EQ(text_buttons(Export(editor_)).size(), 0u);
    Add(editor_, kTextButton, -0.2f, 0.3f);
    Add(editor_, kIconButton, 0.4f, -0.2f);
    Add(editor_, kTextButton, 0.2f, 0.3f);
    // Dragging the first one's handle selects it; Delete moves the last into its place.
    Drag(editor_, 1, -0.2f, 0.3f, -0.3f, 0.3f);
    Keys(editor_, "+Delete -Delete");
    const std::string text = Export(editor_);
    EXPECT_EQ(text_buttons(text), (std::vector<std::pair<float, float>>{{0.2f, 0.3f}}));
    EXPECT_NE(text.find("quiver_widget_icon_button(input, &ids[0], 38, 0.400, -0.200"),
              std::string::npos)
        << text;
}

TEST_F(LayoutEditor, SaveAndLoadThroughTheRequester) {
    RequesterAnswers(editor_, "menu.layout");
    Start(editor_);
    Add(editor_, kTextButton, -0.2f, 0.3f);
    Add(editor_, kTextButton, 0.3f, 0.2f);
    Click(editor_, -0.06f, -0.5f);  // Save
    ASSERT_TRUE(
        wait_until([&] { return editor_.file_exists("menu.layout"); }, std::chrono::seconds(20)));
    const std::string saved = editor_.read_file("menu.layout");
    EXPECT_EQ(saved.substr(0, 18), std::string("\x04\0\0\0\x01widget count\0", 18));
    EXPECT_EQ(saved.substr(18, 4), std::string("\0\0\0\x02", 4));  // two widgets
    EXPECT_TRUE(editor_.wait_file("text_debug_copy.txt", "widget count"));
    Click(editor_, 0, -0.5f);  // Load appends the file
    ASSERT_TRUE(wait_until([&] { return text_buttons(Export(editor_)).size() == 4; },
                           std::chrono::seconds(20)))
        << editor_.output();
    EXPECT_EQ(text_buttons(Export(editor_)),
              (std::vector<std::pair<float, float>>{
                  {-0.2f, 0.3f}, {0.3f, 0.2f}, {-0.2f, 0.3f}, {0.3f, 0.2f}}));
    Shot(editor_, "layout_editor_loaded.png");
}

TEST_F(LayoutEditor, AKillAfterAnUnsavedChangeLeavesARecoveryFileThatLoadsIntoTheSameLayout) {
    Start(editor_);
    Add(editor_, kTextButton, -0.3f, 0.1f);
    Add(editor_, kIconButton, 0.2f, 0.2f);
    const std::string before = Export(editor_);
    ASSERT_TRUE(wait_until([&] { return editor_.file_exists("layout_editor.recovery"); },
                           std::chrono::seconds(20)));
    settle(editor_, 6000);  // past the interval, so the second add is in it too
    editor_.kill_now();
    const std::string recovery = editor_.read_file("layout_editor.recovery");
    ASSERT_FALSE(recovery.empty());

    // The next run finds it, keeps it aside and says where; Load opens it.
    E2eProgram again{LAYOUT_EDITOR_PATH, "Quiver Editor"};
    ASSERT_TRUE(again.write_file("layout_editor.recovery", recovery));
    RequesterAnswers(again, "layout_editor.recovery.1");
    Start(again);
    EXPECT_TRUE(again.wait_output("earlier run are in layout_editor.recovery.1")) << again.output();
    Click(again, 0, -0.5f);  // Load
    ASSERT_TRUE(wait_until([&] { return Export(again) == before; }, std::chrono::seconds(20)))
        << Export(again) << "\n---\n"
        << before;
}

// The robot's pointer (slot 1) works the menu bar and the handles as the mouse
// does: it loads a file, drags a handle, deletes the widget and saves.
TEST_F(LayoutEditor, TheRobotLoadsDragsDeletesAndSaves) {
    q_editor_layout_clear();
    q_editor_widget_add(kTextButton, -0.4f, 0.2f);
    q_editor_widget_add(kTextButton, 0.2f, 0.3f);
    q_editor_widget_add(kTextButton, 0.4f, -0.1f);
    ASSERT_TRUE(q_editor_save_quiet((editor_.dir() + "/three.layout").c_str()));
    q_editor_layout_clear();
    ASSERT_TRUE(editor_.write_file("requester.sh",
                                   "#!/bin/sh\ncase \"$1\" in open) echo '" + editor_.dir() +
                                       "/three.layout';; *) echo '" + editor_.dir() +
                                       "/after.layout';; esac\n",
                                   true));
    editor_.set_env("HATCH_REQUESTER", editor_.dir() + "/requester.sh");
    ASSERT_TRUE(editor_.copy_in(ROBOT_PATH, "robot.so"));
    ASSERT_TRUE(editor_.write_file("robot_script.txt", R"(wait 30
move 0 -0.5 10
wait 10
click
wait 90
move -0.4 0.2 10
wait 10
press
move -0.3 0.0 20
wait 5
release
wait 10
key Delete
wait 10
move -0.06 -0.5 10
wait 10
click
wait 90
screenshot robot_saved.png
)"));
    Start(editor_);
    // Some 300 frames: slow ones when the machine is busy.
    ASSERT_TRUE(wait_until([&] { return !editor_.running(); }, std::chrono::seconds(180)))
        << editor_.output();
    EXPECT_EQ(editor_.wait_exit(), 0) << editor_.output();
    ASSERT_TRUE(editor_.file_exists("after.layout")) << editor_.output();
    ASSERT_TRUE(q_editor_load((editor_.dir() + "/after.layout").c_str()));
    // The dragged first widget went; the last took its place.
    ASSERT_EQ(q_editor_widget_count, 2u);
    EXPECT_NEAR(q_editor_widgets[0].pos[0], 0.4f, 1e-5f);
    EXPECT_NEAR(q_editor_widgets[0].pos[1], -0.1f, 1e-5f);
    EXPECT_NEAR(q_editor_widgets[1].pos[0], 0.2f, 1e-5f);
    q_editor_layout_clear();
    if (const char *shots = std::getenv("GALLERY_E2E_SHOTS"))
        std::system(("cp '" + editor_.dir() + "/robot_saved.png' '" + shots + "/'").c_str());
}

}  // namespace
