// The robot plug-in in the working directory of the event program, under a
// private Xvfb: what its script types and clicks arrives as the program's
// button events and pointer changes, its screenshot shows the frame, and it
// ends the process with a report of the frame times.
#include <gtest/gtest.h>

#include "private_x_server.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The event program started in a fresh directory holding the robot and a script.
class RobotRun : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start());
        char pattern[] = "/tmp/robot_e2e_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::copy_file(ROBOT_PATH, dir_ / "robot.so");
    }

    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        fs::remove_all(dir_);
    }

    void Run(const std::string& script) {
        std::ofstream(dir_ / "robot_script.txt") << script;
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            if (chdir(dir_.c_str()) != 0)
                _exit(127);
            execl(HATCH_EVENTS_PATH, "hatch_events", static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    // The exit code once the program ended by itself; -1 when it still runs after patience.
    int WaitExit(std::chrono::seconds patience) {
        auto deadline = Clock::now() + patience;
        while (Clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    bool WaitOutput(const std::string& text) {
        auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline) {
            if (Output().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::string Output() { return read_file(dir_ / "my_stdout.txt"); }

    // The frame numbers of output lines that contain text, in order.
    std::vector<unsigned> FramesOf(const std::string& text) {
        std::vector<unsigned> frames;
        std::istringstream in(Output());
        for (std::string line; std::getline(in, line);)
            if (line.find(text) != std::string::npos)
                frames.push_back(unsigned(std::stoul(line)));
        return frames;
    }

    PrivateXServer server_;
    fs::path dir_;
    pid_t pid_ = -1;
};

constexpr const char* kNoKeyData = "character 4294967295";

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
    ASSERT_EQ(WaitExit(std::chrono::seconds(60)), 0) << Output();
    std::string out = Output();

    // wait takes frames 0-2, each typed character one frame: key down, character, key up.
    EXPECT_EQ(FramesOf("button press \"H\" code 72 user 0 " + std::string(kNoKeyData)),
              std::vector<unsigned>{3}) << out;
    EXPECT_EQ(FramesOf("char 104 user 0"), std::vector<unsigned>{3}) << out;
    EXPECT_EQ(FramesOf("button release \"H\" code 72"), std::vector<unsigned>{3}) << out;
    EXPECT_EQ(FramesOf("char 105 user 0"), std::vector<unsigned>{4}) << out;
    EXPECT_NE(out.find("3 button press \"H\" code 72 user 0 character 4294967295\n"
                       "3 char 104 user 0\n"
                       "3 button release \"H\" code 72 user 0 character 4294967295\n"),
              std::string::npos) << out;
    // key: press and release in the same frame.
    EXPECT_EQ(FramesOf("button press \"Return\" code 13"), std::vector<unsigned>{5}) << out;
    EXPECT_EQ(FramesOf("button release \"Return\" code 13"), std::vector<unsigned>{5}) << out;

    // The robot's own pointer (slot 1, user 0): moved, pressed, released, then gliding.
    EXPECT_NE(out.find("6 pointer 1 \"robot\" x 0.50000 y 0.25000 buttons 000\n"), std::string::npos) << out;
    EXPECT_NE(out.find("7 pointer 1 \"robot\" x 0.50000 y 0.25000 buttons 100\n"), std::string::npos) << out;
    EXPECT_NE(out.find("8 pointer 1 \"robot\" x 0.50000 y 0.25000 buttons 000\n"), std::string::npos) << out;
    EXPECT_NE(out.find("9 pointer 1 \"robot\" x 0.25000 y 0.18750 buttons 000\n"), std::string::npos) << out;
    EXPECT_NE(out.find("12 pointer 1 \"robot\" x -0.50000 y 0.00000 buttons 000\n"), std::string::npos) << out;

    // The screenshot is the program's frame: its clear colour, window-sized.
    EXPECT_NE(out.find("Robot: saved shot.png (800x600)\n"), std::string::npos) << out;
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load((dir_ / "shot.png").c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    const unsigned char* centre = pixels + (300 * 800 + 400) * 3;
    EXPECT_NEAR(centre[0], 26, 3);  // red 0.1: no mouse button of slot 0 held
    EXPECT_NEAR(centre[2], 64, 3);  // blue 0.25
    stbi_image_free(pixels);
    EXPECT_FALSE(fs::exists(dir_ / "shot.png.tmp"));

    // 14 frames of commands; the next frame reports and ends the process.
    std::string report = read_file(dir_ / "run.json");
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
    EXPECT_NE(out.find("Robot: done after 14 frames; report in run.json\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("window closed"), std::string::npos) << "the robot, not the window, ended it";
}

TEST_F(RobotRun, AMalformedLineIsReportedAndTheProgramKeepsRunning) {
    Run("wait 2\nkey Return\nfly away\n");
    ASSERT_TRUE(WaitOutput("Robot: robot_script.txt line 3: unknown command 'fly'; the robot stays idle.\n"))
        << Output();
    EXPECT_EQ(WaitExit(std::chrono::seconds(2)), -1) << Output();
    // Nothing of the script ran.
    EXPECT_EQ(Output().find("Return"), std::string::npos) << Output();
    EXPECT_FALSE(fs::exists(dir_ / "robot_report.json"));
}

}  // namespace
