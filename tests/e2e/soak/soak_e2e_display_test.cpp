// Soak: random real X input for a long stretch — pointer motion, buttons 1-7
// (the wheels among them), keys alone and with modifiers, window resizes,
// focus changes and clipboard requests — sent to a program through XTest and
// plain X requests. Throughout, the program must stay alive and keep drawing
// (its window keeps getting damage), and at the end it must close when asked
// and have reported nothing: no sanitizer report, no new error line.
//
// SOAK_EVENTS sets the number of events per program (default 3000, the short
// form of the suite; tests/e2e/soak/run_soak.sh runs 100,000 on a build with
// AddressSanitizer and UBSan), SOAK_SEED the random seed (default 1), and
// SOAK_SCREENSHOTS a directory for a screenshot of each program after its input.
#include <gtest/gtest.h>

#include "e2e_process.h"
#include "e2e_program.h"
#include "private_x_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

unsigned long env_number(const char *name, unsigned long fallback) {
    const char *text = getenv(name);
    return text && *text ? std::strtoul(text, nullptr, 10) : fallback;
}

// What a run found wrong, empty when nothing.
struct Finding {
    std::string text;
    explicit operator bool() const { return !text.empty(); }
};

// Lines that say something went wrong: sanitizer reports and error messages.
std::vector<std::string> report_lines(const std::string &text) {
    static const char *const markers[] = {"AddressSanitizer", "LeakSanitizer",
                                          "runtime error:", "Error", "ERROR"};
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        for (const char *marker : markers)
            if (line.find(marker) != std::string::npos) {
                lines.push_back(line);
                break;
            }
    return lines;
}

class SoakDriver {
public:
    SoakDriver(E2eProgram &program, unsigned seed) : program_(program), random_(seed) {
        display_ = program_.display();
        int error_base = 0;
        damage_ok_ = XDamageQueryExtension(display_, &damage_event_, &error_base);
        ::Window root = DefaultRootWindow(display_);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        decoy_ = XCreateWindow(display_, root, 0, 0, 4, 4, 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWOverrideRedirect, &attributes);
        XMapWindow(display_, decoy_);
        clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
        targets_ = {XInternAtom(display_, "UTF8_STRING", False), XA_STRING,
                    XInternAtom(display_, "TARGETS", False), XInternAtom(display_, "TEXT", False),
                    XInternAtom(display_, "image/png", False)};
        property_ = XInternAtom(display_, "SOAK_CLIPBOARD", False);
        int min_code = 0, max_code = 0;
        XDisplayKeycodes(display_, &min_code, &max_code);
        for (int code = min_code; code <= max_code; code++) {
            int per = 0;
            KeySym *syms = XGetKeyboardMapping(display_, KeyCode(code), 1, &per);
            if (syms && per > 0 && syms[0] != NoSymbol) keys_.push_back(KeyCode(code));
            if (syms) XFree(syms);
        }
        f4_ = XKeysymToKeycode(display_, XStringToKeysym("F4"));
        for (const char *name : {"Shift_L", "Control_L", "Alt_L", "Super_L", "ISO_Level3_Shift"})
            if (KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(name)))
                modifiers_.push_back(code);
        XSync(display_, False);
    }

    ~SoakDriver() {
        if (damage_) XDamageDestroy(display_, damage_);
        XDestroyWindow(display_, decoy_);
        XSync(display_, False);
    }

    bool damage_available() const { return damage_ok_; }

    // Finds the program's window again (a screen-mode change replaces it) and
    // watches it for damage.
    bool watch_window() {
        if (!program_.wait_window()) return false;
        place_ = program_.place();
        if (damage_) XDamageDestroy(display_, damage_);
        damage_ = XDamageCreate(display_, place_.window, XDamageReportRawRectangles);
        XSync(display_, False);
        return true;
    }

    // True when the program drew (its window got damage) within the patience.
    bool drew(std::chrono::milliseconds patience) {
        auto deadline = Clock::now() + patience;
        frames_ = 0;
        while (Clock::now() < deadline) {
            drain();
            if (frames_ > 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // One random event.
    void send_one() {
        unsigned roll = pick(100);
        if (roll < 40)
            motion();
        else if (roll < 60)
            button();
        else if (roll < 88)
            key();
        else if (roll < 92)
            resize();
        else if (roll < 96)
            focus();
        else
            clipboard_request();
    }

    // Lets go of everything still held.
    void release_all() {
        for (unsigned b : held_buttons_) XTestFakeButtonEvent(display_, b, False, CurrentTime);
        held_buttons_.clear();
        XSync(display_, False);
    }

private:
    unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(random_); }

    void drain() {
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (damage_ok_ && event.type == damage_event_ + XDamageNotify) {
                frames_++;
                XDamageSubtract(display_, damage_, None, None);
            }
        }
    }

    void motion() {
        // Mostly inside the window, sometimes just outside it.
        int x = place_.x - 40 + int(pick(unsigned(place_.width) + 80));
        int y = place_.y - 40 + int(pick(unsigned(place_.height) + 80));
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    }

    void button() {
        unsigned b = 1 + pick(7);
        if (b >= 4) {  // wheels: a press and a release, as a notch of the wheel
            XTestFakeButtonEvent(display_, b, True, CurrentTime);
            XTestFakeButtonEvent(display_, b, False, CurrentTime);
            return;
        }
        bool down = held_buttons_.count(b) == 0;
        XTestFakeButtonEvent(display_, b, down, CurrentTime);
        if (down)
            held_buttons_.insert(b);
        else
            held_buttons_.erase(b);
    }

    void key() {
        std::vector<KeyCode> with;
        if (!modifiers_.empty() && pick(10) < 3)
            for (unsigned n = 1 + pick(2); n > 0; n--)
                with.push_back(modifiers_[pick(unsigned(modifiers_.size()))]);
        KeyCode code = keys_[pick(unsigned(keys_.size()))];
        // Alt+F4 closes the window, as it should; so F4 goes alone.
        if (code == f4_) with.clear();
        for (KeyCode m : with) XTestFakeKeyEvent(display_, m, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        for (auto m = with.rbegin(); m != with.rend(); ++m)
            XTestFakeKeyEvent(display_, *m, False, CurrentTime);
    }

    void resize() {
        unsigned width = 64 + pick(1200), height = 48 + pick(960);
        XResizeWindow(display_, place_.window, width, height);
        place_.width = int(width);
        place_.height = int(height);
    }

    void focus() {
        ::Window to[] = {place_.window, decoy_, PointerRoot, place_.window};
        XSetInputFocus(display_, to[pick(4)], RevertToPointerRoot, CurrentTime);
    }

    void clipboard_request() {
        Atom target = targets_[pick(unsigned(targets_.size()))];
        XConvertSelection(display_, clipboard_, target, pick(4) == 0 ? None : property_, decoy_,
                          CurrentTime);
    }

    E2eProgram &program_;
    std::mt19937 random_;
    Display *display_ = nullptr;
    bool damage_ok_ = false;
    int damage_event_ = 0;
    Damage damage_ = 0;
    unsigned frames_ = 0;
    ::Window decoy_ = 0;
    WindowPlace place_;
    Atom clipboard_ = None, property_ = None;
    std::vector<Atom> targets_;
    std::vector<KeyCode> keys_, modifiers_;
    KeyCode f4_ = 0;
    std::set<unsigned> held_buttons_;
};

struct SoakTarget {
    const char *name;
    const char *path;
    const char *title;
};

void PrintTo(const SoakTarget &target, std::ostream *out) { *out << target.name; }

class Soak : public testing::TestWithParam<SoakTarget> {
protected:
    void SetUp() override { ASSERT_TRUE(server_.start()); }
    PrivateXServer server_;
};

TEST_P(Soak, RandomInputLeavesTheProgramAliveDrawingAndSilent) {
    const SoakTarget &target = GetParam();
    const unsigned long events = env_number("SOAK_EVENTS", 3000);
    const unsigned seed = unsigned(env_number("SOAK_SEED", 1));
    constexpr unsigned kBatch = 200;  // events between two checks that it still draws
    // Sanitizers (in a sanitized build) write their reports to files of their own.
    E2eProgram program(target.path, target.title);
    program.set_env("ASAN_OPTIONS", "log_path=sanitizer:detect_leaks=1");
    program.set_env("UBSAN_OPTIONS", "log_path=sanitizer:print_stacktrace=1");
    program.set_env("HATCH_REQUESTER", "/bin/false");  // every file requester is cancelled
    ASSERT_TRUE(program.start(server_.display()));
    SoakDriver driver(program, seed);
    ASSERT_TRUE(driver.damage_available());
    ASSERT_TRUE(driver.watch_window()) << program.output();
    ASSERT_TRUE(driver.drew(std::chrono::seconds(20))) << "no first frame";
    const std::vector<std::string> reported_at_start = report_lines(program.output());

    auto start = Clock::now();
    unsigned long sent = 0;
    Finding finding;
    while (sent < events && !finding) {
        for (unsigned i = 0; i < kBatch && sent < events; i++, sent++) driver.send_one();
        XSync(program.display(), False);
        // A screen-mode change may have replaced the window: look for it again.
        bool drawing = driver.drew(std::chrono::seconds(10)) ||
                       (driver.watch_window() && driver.drew(std::chrono::seconds(20)));
        if (!program.running())
            finding.text = "the program ended (exit code " + std::to_string(program.wait_exit()) +
                           ") after " + std::to_string(sent) + " events";
        else if (!drawing)
            finding.text = "the program stopped drawing after " + std::to_string(sent) + " events";
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    driver.release_all();
    char rate[160];
    snprintf(rate, sizeof rate, "%s: %lu events in %.1f s, %.0f events per second (seed %u)",
             target.name, sent, seconds, double(sent) / seconds, seed);
    std::printf("%s\n", rate);
    // The screen as the input left it, for a person to look at.
    if (const char *shots = getenv("SOAK_SCREENSHOTS"))
        run_command(
            {"import", "-window", "root", std::string(shots) + "/soak_" + target.name + ".png"});
    RecordProperty("events_per_second", int(double(sent) / seconds));
    EXPECT_FALSE(finding) << finding.text << "\nmy_stderr.txt:\n"
                          << program.read_file("my_stderr.txt") << "\nmy_stdout.txt:\n"
                          << program.output();

    if (program.running()) {
        ASSERT_TRUE(driver.watch_window());
        program.send_delete_window();
        EXPECT_EQ(program.wait_exit(), 0) << "it did not close when asked";
    }
    std::string sanitizer;
    for (const auto &entry : std::filesystem::directory_iterator(program.dir()))
        if (entry.path().filename().string().rfind("sanitizer", 0) == 0)
            sanitizer += program.read_file(entry.path().filename().string());
    EXPECT_EQ(sanitizer, "");
    std::vector<std::string> reported = report_lines(program.output());
    std::vector<std::string> err = report_lines(program.read_file("my_stderr.txt"));
    reported.insert(reported.end(), err.begin(), err.end());
    EXPECT_EQ(reported, reported_at_start) << program.output();
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Soak,
    testing::Values(SoakTarget{"platform_test", PLATFORM_TEST_PATH, "Hatch Opal Test Application"},
                    SoakTarget{"widget_gallery", WIDGET_GALLERY_PATH, "Widget Gallery"}),
    [](const testing::TestParamInfo<SoakTarget> &info) { return std::string(info.param.name); });

}  // namespace
