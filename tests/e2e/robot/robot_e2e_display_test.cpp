// The robot plug-in in the working directory of the event program, under a
// private Xvfb: what its script types and clicks arrives as the program's
// button events and pointer changes, its screenshot shows the frame, and it
// ends the process with a report of the frame times.
#include <gtest/gtest.h>

#include "e2e_program.h"
#include "private_x_server.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <filesystem>
#include <sstream>

namespace {

// The event program started in a fresh directory holding the robot and a script.
class RobotRun : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start());
        ASSERT_TRUE(program_.copy_in(ROBOT_PATH, "robot.so"));
    }

    void Run(const std::string &script) {
        ASSERT_TRUE(program_.write_file("robot_script.txt", script));
        ASSERT_TRUE(program_.start(server_.display()));
    }

    std::string Output() { return program_.output(); }

    // The frame numbers of output lines that contain text, in order.
    std::vector<unsigned> FramesOf(const std::string &text) {
        std::vector<unsigned> frames;
        std::istringstream in(Output());
        for (std::string line; std::getline(in, line);)
            if (line.find(text) != std::string::npos) frames.push_back(unsigned(std::stoul(line)));
        return frames;
    }

    PrivateXServer server_;
    E2eProgram program_{HATCH_EVENTS_PATH, "Hatch Events"};
};

constexpr const char *kNoKeyData = "character 4294967295";

TEST_F(RobotRun, TypesClicksTakesAScreenshotAndEndsWithAReport) {
    Run("# a short session\n"
        "wait 3\n"
        "type hi\n"
        "key Return\n"
        "move 0.5 0.25\n"
        "click\n"
        "move -0.5 0 4\n"
        "screenshot shot.png\n"
        "report run.json\n");
    ASSERT_EQ(program_.wait_exit(), 0) << Output();
    std::string out = Output();

    // wait takes frames 0-2, each typed character one frame: key down, character, key up.
    EXPECT_EQ(FramesOf("button press \"H\" code 72 user 0 " + std::string(kNoKeyData)),
              std::vector<unsigned>{3})
        << out;
    EXPECT_EQ(FramesOf("char 104 user 0"), std::vector<unsigned>{3}) << out;
    EXPECT_EQ(FramesOf("button release \"H\" code 72"), std::vector<unsigned>{3}) << out;
    EXPECT_EQ(FramesOf("char 105 user 0"), std::vector<unsigned>{4}) << out;
    EXPECT_NE(out.find("3 button press \"H\" code 72 user 0 character 4294967295\n"
                       "3 char 104 user 0\n"
                       "3 button release \"H\" code 72 user 0 character 4294967295\n"),
              std::string::npos)
        << out;
    // key: press and release in the same frame.
    EXPECT_EQ(FramesOf("button press \"Return\" code 13"), std::vector<unsigned>{5}) << out;
    EXPECT_EQ(FramesOf("button release \"Return\" code 13"), std::vector<unsigned>{5}) << out;

    // The robot's own pointer (slot 1, user 0): moved, pressed, released, then gliding.
    for (const char *line : {"6 pointer 1 \"robot\" x 0.50000 y 0.25000 buttons 000\n",
                             "7 pointer 1 \"robot\" x 0.50000 y 0.25000 buttons 100\n",
                             "8 pointer 1 \"robot\" x 0.50000 y 0.25000 buttons 000\n",
                             "9 pointer 1 \"robot\" x 0.25000 y 0.18750 buttons 000\n",
                             "12 pointer 1 \"robot\" x -0.50000 y 0.00000 buttons 000\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;

    // The screenshot is the program's frame: its clear colour, window-sized.
    EXPECT_NE(out.find("Robot: saved shot.png (800x600)\n"), std::string::npos) << out;
    int width = 0, height = 0, channels = 0;
    unsigned char *pixels =
        stbi_load((program_.dir() + "/shot.png").c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    const unsigned char *centre = pixels + (300 * 800 + 400) * 3;
    EXPECT_NEAR(centre[0], 26, 3);  // red 0.1: no mouse button of slot 0 held
    EXPECT_NEAR(centre[2], 64, 3);  // blue 0.25
    stbi_image_free(pixels);
    for (const auto &entry : std::filesystem::directory_iterator(program_.dir()))
        EXPECT_NE(entry.path().filename().string().rfind("shot.png.tmp", 0), 0u)
            << entry.path();  // no temporary left

    // 14 frames of commands; the next frame reports and ends the process.
    std::string report = program_.read_file("run.json");
    unsigned frames = 0;
    double mean = -1, median = -1, p95 = -1, min = -1, max = -1;
    ASSERT_EQ(sscanf(report.c_str(),
                     "{\"frames\": %u, \"cpu_ms\": {\"mean\": %lf, \"median\": %lf, \"p95\": %lf, "
                     "\"min\": %lf, \"max\": %lf}",
                     &frames, &mean, &median, &p95, &min, &max),
              6)
        << report;
    EXPECT_EQ(frames, 14u);
    EXPECT_GT(median, 0);
    EXPECT_LE(min, median);
    EXPECT_LE(median, p95);
    EXPECT_LE(p95, max);
    EXPECT_NE(report.find("\"wall_ms\": {\"mean\": "), std::string::npos) << report;
    EXPECT_NE(out.find("Robot: done after 14 frames; report in run.json\n"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("window closed"), std::string::npos)
        << "the robot, not the window, ended it";
}

TEST_F(RobotRun, AFileItCannotWriteEndsTheRunWithExitCodeOne) {
    struct Case {
        const char *blocked;  // a directory of this name stands in the file's way
        const char *message;
    } cases[] = {
        {"shot.png", "Robot: line 2: could not save shot.png.\n"},
        {"run.json", "Robot: done after 4 frames; could not write run.json\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.blocked);
        E2eProgram program(HATCH_EVENTS_PATH, "Hatch Events");
        ASSERT_TRUE(program.copy_in(ROBOT_PATH, "robot.so"));
        std::filesystem::create_directory(program.dir() + "/" + c.blocked);
        ASSERT_TRUE(program.write_file(
            "robot_script.txt",
            std::string("wait 3\n") +
                (std::string(c.blocked) == "shot.png" ? "screenshot shot.png\n" : "") +
                "key Return\nreport run.json\n"));
        ASSERT_TRUE(program.start(server_.display()));
        EXPECT_EQ(program.wait_exit(), 1) << program.output();
        std::string out = program.output();
        EXPECT_NE(out.find(std::string(c.message) + "Robot: stopped with exit code 1.\n"),
                  std::string::npos)
            << out;
        // A failed screenshot stops the script there.
        EXPECT_EQ(out.find("Return") == std::string::npos, std::string(c.blocked) == "shot.png")
            << out;
    }
}

TEST_F(RobotRun, AMalformedLineIsReportedAndTheProgramKeepsRunning) {
    Run("wait 2\nkey Return\nfly away\n");
    ASSERT_TRUE(program_.wait_output(
        "Robot: robot_script.txt line 3: unknown command 'fly'; the robot stays idle.\n"))
        << Output();
    // The program runs on as without a robot: it still takes a user's keys.
    ASSERT_TRUE(program_.wait_window()) << Output();
    program_.input("+a -a");
    EXPECT_TRUE(program_.wait_output("button release \"A\"")) << Output();
    EXPECT_TRUE(program_.running());
    // Nothing of the script ran.
    EXPECT_EQ(Output().find("Return"), std::string::npos) << Output();
    EXPECT_FALSE(program_.file_exists("robot_report.json"));
}

}  // namespace
