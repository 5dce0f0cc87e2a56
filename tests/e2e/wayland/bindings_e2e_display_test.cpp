// The same programs on both Linux bindings, chosen with HATCH_PLATFORM: on
// X11 straight on a private Xvfb, on Wayland inside a private weston shown on
// that Xvfb (XTest into weston's window reaches the program as real Wayland
// input). platform_test's key lines and repeats, pointer, wheel and close; the gallery's
// text edit typed into, with the clipboard both ways against the other
// clients' tools (xclip, wl-copy / wl-paste); the layout editor's save; and,
// on Wayland, the editor's recovery file after the compositor was killed.
#include <gtest/gtest.h>

#include "e2e_process.h"
#include "e2e_program.h"
#include "private_weston.h"
#include "private_x_server.h"
#include "wait_until.h"
#include "x_window_title.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// One binding's display: the X server, and for Wayland the compositor on it.
class Session {
public:
    explicit Session(std::string binding) : binding_(std::move(binding)) {}
    bool wayland() const { return binding_ == "wayland"; }

    // Up for a program whose window is width x height.
    testing::AssertionResult start(int width, int height, int scale = 1) {
        if (!server_.start()) return testing::AssertionFailure() << "no X server";
        if (wayland() && !weston_.start(width, height, scale))
            return testing::AssertionFailure() << weston_.why();
        return testing::AssertionSuccess();
    }

    // A program to start on this binding; its window is found by its title
    // on X11 and is weston's output window on Wayland.
    std::unique_ptr<E2eProgram> program(const char *path, const char *title) {
        auto program =
            std::make_unique<E2eProgram>(path, wayland() ? PrivateWeston::kWindowTitle : title);
        program->set_env("HATCH_PLATFORM", binding_);
        if (wayland()) {
            program->set_env("WAYLAND_DISPLAY", weston_.socket());
            program->set_env("XDG_RUNTIME_DIR", weston_.runtime_dir());
        }
        return program;
    }

    const std::string &display() const { return server_.display(); }

    // Waits for the program's window and its first frames. On Wayland also
    // until weston has the pointer: one that has just started sometimes takes
    // no notice of the first moves into its window, so the mouse goes off and
    // back over the centre until weston draws its cursor there (the arrow's
    // black outline and white fill).
    testing::AssertionResult window_up(E2eProgram &program, int width, int height) {
        if (!program.wait_window(width, height))
            return testing::AssertionFailure() << "no window\n" << program.output();
        if (!program.wait_frames()) return testing::AssertionFailure() << "no frames";
        if (!wayland()) return testing::AssertionSuccess();
        auto [cx, cy] = program.root_of(0, 0);
        cx -= program.place().x;
        cy -= program.place().y;
        for (auto deadline = std::chrono::steady_clock::now() + 20s;
             std::chrono::steady_clock::now() < deadline;) {
            program.move_to(program.place().x + program.place().width + 20,
                            program.place().y + program.place().height + 20);
            program.move_to_pointer(0, 0);
            program.wait_frames(seen_frames());
            WindowImage image = program.capture();
            if (image.count(cx, cy, cx + 16, cy + 24, 0, 0, 0, 24) > 0 &&
                image.count(cx, cy, cx + 16, cy + 24, 255, 255, 255, 24) > 0)
                return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "weston did not take the pointer";
    }

    // Frames that show input sent now was handled. On X11 the program's own
    // swaps are counted (see E2eProgram::wait_frames); on Wayland weston's
    // repaints, and a frame or two the program drew before the input came
    // through the compositor may be among them.
    int seen_frames() const { return wayland() ? 6 : E2eProgram::kSeenFrames; }
    bool input_seen(E2eProgram &program, const std::string &script) {
        program.input(script);
        return program.wait_frames(seen_frames());
    }
    bool move_seen(E2eProgram &program, float x, float y) {
        program.move_to_pointer(x, y);
        return program.wait_frames(seen_frames());
    }
    PrivateWeston &weston() { return weston_; }

    // The other clients' clipboard tools: one that owns the text until the
    // end of the test, and one that reads it.
    std::unique_ptr<ChildProcess> clipboard_own(const std::string &text) {
        if (wayland())
            return std::make_unique<ChildProcess>(
                std::vector<std::string>{"wl-copy", "--foreground", text});
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{"xclip", "-quiet", "-selection", "clipboard", "-i"}, text);
    }
    std::string clipboard_read() {
        if (wayland()) return run_command({"wl-paste", "--no-newline"});
        return run_command({"xclip", "-o", "-selection", "clipboard"});
    }
    bool clipboard_becomes(const std::string &text) {
        return wait_until([&] { return clipboard_read() == text; }, 20s);
    }

private:
    std::string binding_;
    PrivateXServer server_;
    PrivateWeston weston_;
};

class Bindings : public testing::TestWithParam<const char *> {
protected:
    Session session_{GetParam()};
};

std::vector<std::string> lines_starting(const std::string &text, const std::string &prefix) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

// ---- platform_test -------------------------------------------------------------------

// The pixels around the first button dot of the mouse pointer drawn at (x, y).
int dot_pixels(const E2eProgram &program, const WindowImage &image, float x, float y, uint8_t r,
               uint8_t g, uint8_t b) {
    auto [root_x, root_y] = program.root_of(x - 0.05f, y - 0.05f - 1.0f / 30);
    int cx = root_x - program.place().x, cy = root_y - program.place().y;
    int radius = program.place().width / 2 / 60 + 2;
    return image.count(cx - radius, cy - radius, cx + radius + 1, cy + radius + 1, r, g, b);
}

TEST_P(Bindings, PlatformTestKeysPointerWheelClipboardAndClose) {
    ASSERT_TRUE(session_.start(800, 600));
    auto program = session_.program(PLATFORM_TEST_PATH, "Hatch Opal Test Application");
    ASSERT_TRUE(program->start(session_.display()));
    ASSERT_TRUE(session_.window_up(*program, 800, 600));
    ASSERT_TRUE(program->wait_output("supports Clipboard\n")) << program->output();

    // The pointer: its dot follows the mouse, red while up and green while held.
    program->move_to_pointer(-0.4f, 0.2f);
    ASSERT_TRUE(program->wait_image([&](const WindowImage &image) {
        return dot_pixels(*program, image, -0.4f, 0.2f, 255, 0, 0) > 0;
    })) << "the pointer is not drawn under the mouse";
    program->input("+b1");
    ASSERT_TRUE(program->wait_image([&](const WindowImage &image) {
        return dot_pixels(*program, image, -0.4f, 0.2f, 0, 255, 0) > 0;
    })) << "the held button is not seen";
    program->input("-b1");
    ASSERT_TRUE(program->wait_image([&](const WindowImage &image) {
        return dot_pixels(*program, image, -0.4f, 0.2f, 0, 255, 0) == 0;
    })) << "the release is not seen";

    // Keys, a shortcut and a wheel step forward, each reaching the core in order.
    // A wheel step is a press in one frame and its release in the next, so
    // the second step waits for the first.
    program->input("+a -a +Control_L +z -z -Control_L +b4 -b4");
    ASSERT_TRUE(program->wait_output("Button release Scroll down\n")) << program->output();
    program->input("+b5 -b5");
    ASSERT_TRUE(program->wait_output("Button release Scroll up\n")) << program->output();
    EXPECT_EQ(lines_starting(program->output(), "Button "),
              (std::vector<std::string>{
                  "Button press A", "Button release A", "Button press Control", "Button press Undo",
                  "Button press Z", "Button release Z", "Button release Control",
                  "Button press Scroll down", "Button release Scroll down",
                  "Button press Scroll up", "Button release Scroll up"}));

    // A held key repeats its press (on Wayland the binding makes the repeats)
    // and is released once.
    program->input("+b");
    ASSERT_TRUE(wait_until(
        [&] { return lines_starting(program->output(), "Button press B").size() >= 3; }, 20s))
        << program->output();
    program->input("-b");
    ASSERT_TRUE(program->wait_output("Button release B\n")) << program->output();
    EXPECT_EQ(lines_starting(program->output(), "Button release B").size(), 1u);

    // What it put on the clipboard at start is there for the other clients.
    EXPECT_TRUE(session_.clipboard_becomes("Hey Boy hey girl")) << session_.clipboard_read();

    // Alt+F4 closes the window and the loop ends.
    program->input("+Alt_L +F4 -F4 -Alt_L");
    EXPECT_EQ(program->wait_exit(), 0) << program->output();
}

// ---- The gallery's text edit -----------------------------------------------------------

constexpr float kFieldX = -0.55f, kLineY = 0.7f - 0.22f - 0.1f + 0.008f;

TEST_P(Bindings, GalleryTextEditTypesPastesAndCopies) {
    ASSERT_TRUE(session_.start(1000, 700));
    auto program = session_.program(WIDGET_GALLERY_PATH, "Widget Gallery");
    program->set_env("GALLERY_PAGE", "Text edit");
    ASSERT_TRUE(program->start(session_.display()));
    ASSERT_TRUE(session_.window_up(*program, 1000, 700));
    ASSERT_TRUE(program->wait_output("page Text edit\n")) << program->output();

    // A click into the line edit, then typing.
    ASSERT_TRUE(session_.move_seen(*program, kFieldX + 0.01f, kLineY));
    ASSERT_TRUE(session_.input_seen(*program, "+b1"));
    ASSERT_TRUE(session_.input_seen(*program, "-b1"));
    program->move_to_pointer(0.5f, -0.6f);
    program->input("+h -h +e -e +l -l +l -l +o -o");
    ASSERT_TRUE(program->wait_output("line hello\n")) << program->output();

    // Ctrl+V pastes what another client owns.
    auto owner = session_.clipboard_own(" and more");
    ASSERT_TRUE(owner->started());
    ASSERT_TRUE(session_.clipboard_becomes(" and more"));
    program->input("+Control_L +v -v -Control_L");
    ASSERT_TRUE(program->wait_output("line hello and more\n")) << program->output();

    // A drag over the whole line selects it; Ctrl+C hands it to the other clients.
    ASSERT_TRUE(session_.move_seen(*program, kFieldX + 0.002f, kLineY));
    ASSERT_TRUE(session_.input_seen(*program, "+b1"));
    ASSERT_TRUE(session_.move_seen(*program, kFieldX + 0.59f, kLineY));
    ASSERT_TRUE(session_.input_seen(*program, "-b1"));
    program->input("+Control_L +c -c -Control_L");
    EXPECT_TRUE(session_.clipboard_becomes("hello and more")) << session_.clipboard_read();
    EXPECT_TRUE(program->running());
}

// ---- The layout editor ------------------------------------------------------------------

constexpr int kEditorWidth = 1200, kEditorHeight = 800;

// The add popup's text button: a right drag 0.2 from (x, y) towards item 8 of 19.
void add_text_button(Session &session, E2eProgram &program, float x, float y) {
    const float angle = 8 * 6.2831853f / 19.0f;
    ASSERT_TRUE(session.move_seen(program, x, y));
    ASSERT_TRUE(session.input_seen(program, "+b3"));
    for (int step = 1; step <= 8; step++)
        ASSERT_TRUE(session.move_seen(program, x + 0.2f * std::sin(angle) * float(step) / 8,
                                      y + 0.2f * std::cos(angle) * float(step) / 8));
    ASSERT_TRUE(session.input_seen(program, "-b3"));
}

void click(Session &session, E2eProgram &program, float x, float y) {
    ASSERT_TRUE(session.move_seen(program, x, y));
    ASSERT_TRUE(session.input_seen(program, "+b1"));
    ASSERT_TRUE(session.input_seen(program, "-b1"));
}

// The requester answers with this file of the working directory.
void requester_answers(E2eProgram &program, const std::string &name) {
    ASSERT_TRUE(program.write_file("requester.sh",
                                   "#!/bin/sh\necho '" + program.dir() + "/" + name + "'\n", true));
    program.set_env("HATCH_REQUESTER", program.dir() + "/requester.sh");
}

TEST_P(Bindings, LayoutEditorSavesThroughTheRequester) {
    ASSERT_TRUE(session_.start(kEditorWidth, kEditorHeight));
    auto editor = session_.program(LAYOUT_EDITOR_PATH, "Quiver Editor");
    requester_answers(*editor, "one.layout");
    ASSERT_TRUE(editor->start(session_.display()));
    ASSERT_TRUE(session_.window_up(*editor, kEditorWidth, kEditorHeight));
    add_text_button(session_, *editor, -0.2f, 0.3f);
    ASSERT_TRUE(wait_until([&] { return editor->file_exists("layout_editor.recovery"); }, 20s))
        << "the add made no unsaved change";
    click(session_, *editor, -0.06f, -0.5f);  // Save
    ASSERT_TRUE(wait_until([&] { return editor->read_file("one.layout").size() >= 22; }, 20s))
        << editor->output();
    const std::string saved = editor->read_file("one.layout");
    EXPECT_EQ(saved.substr(0, 22), std::string("\x04\0\0\0\x01widget count\0\0\0\0\x01", 22));
    // Saved, nothing is unsaved: the recovery file goes.
    EXPECT_TRUE(wait_until([&] { return !editor->file_exists("layout_editor.recovery"); }, 20s));
}

INSTANTIATE_TEST_SUITE_P(OnBoth, Bindings, testing::Values("x11", "wayland"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param);
                         });

// On an output of scale 2 the program draws at the output's pixels: its
// window is 800 x 600 pixels (400 x 300 in the compositor's units), a line
// of the frame is one pixel wide, not two, and the pointer lands under the mouse.
TEST(WaylandOnly, PlatformTestAtOutputScaleTwoDrawsAndPointsInPixels) {
    Session session("wayland");
    ASSERT_TRUE(session.start(800, 600, 2));
    auto program = session.program(PLATFORM_TEST_PATH, "Hatch Opal Test Application");
    ASSERT_TRUE(program->start(session.display()));
    ASSERT_TRUE(session.window_up(*program, 800, 600));
    // The frame's left edge at x = -0.96: rows of the middle half, each with
    // exactly one white pixel around column 16.
    ASSERT_TRUE(program->wait_image([](const WindowImage &image) {
        for (int y = 150; y < 450; y += 10)
            if (image.count(8, y, 24, y + 1, 255, 255, 255, 24) != 1) return false;
        return true;
    })) << "the frame is not drawn one pixel wide";
    program->move_to_pointer(0.3f, -0.2f);
    program->input("+b1");
    EXPECT_TRUE(program->wait_image([&](const WindowImage &image) {
        return dot_pixels(*program, image, 0.3f, -0.2f, 0, 255, 0) > 0;
    })) << "the pointer is not under the mouse";
    program->input("-b1");
}

// Whether a window of the server's top level has this title.
bool x_toplevel_titled(const std::string &title) {
    Display *display = XOpenDisplay(nullptr);
    if (!display) return false;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    bool found = false;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        for (unsigned i = 0; i < count; i++)
            found = found || x_window_title(display, children[i]) == title;
    if (children) XFree(children);
    XCloseDisplay(display);
    return found;
}

// Not forced, a program takes Wayland where the compositor answers (it draws
// into weston and has no X window of its own) and X11 where it does not.
TEST(BindingChoice, WaylandWhenTheCompositorAnswersElseX11) {
    PrivateXServer server;
    ASSERT_TRUE(server.start());
    PrivateWeston weston;
    ASSERT_TRUE(weston.start(800, 600)) << weston.why();
    {
        E2eProgram program(PLATFORM_TEST_PATH, PrivateWeston::kWindowTitle);
        program.set_env("XDG_RUNTIME_DIR", weston.runtime_dir());
        program.set_env("WAYLAND_DISPLAY", weston.socket());
        ASSERT_TRUE(program.start(server.display()));
        ASSERT_TRUE(program.wait_window(800, 600));
        ASSERT_TRUE(program.wait_output("supports Clipboard\n")) << program.output();
        ASSERT_TRUE(program.wait_frames(10));
        EXPECT_FALSE(x_toplevel_titled("Hatch Opal Test Application"));
    }
    E2eProgram program(PLATFORM_TEST_PATH, "Hatch Opal Test Application");
    program.set_env("XDG_RUNTIME_DIR", weston.runtime_dir());
    program.set_env("WAYLAND_DISPLAY", "no-such-compositor");
    ASSERT_TRUE(program.start(server.display()));
    EXPECT_TRUE(program.wait_window(800, 600)) << program.output();
}

// The compositor going away ends the program with the reason, and the
// recovery file of the unsaved change loads in the next run.
TEST(WaylandOnly, LayoutEditorRecoveryAfterTheCompositorIsKilled) {
    std::string recovery;
    {
        Session session("wayland");
        ASSERT_TRUE(session.start(kEditorWidth, kEditorHeight));
        auto editor = session.program(LAYOUT_EDITOR_PATH, "Quiver Editor");
        ASSERT_TRUE(editor->start(session.display()));
        ASSERT_TRUE(session.window_up(*editor, kEditorWidth, kEditorHeight));
        add_text_button(session, *editor, -0.3f, 0.1f);
        ASSERT_TRUE(wait_until([&] { return editor->file_exists("layout_editor.recovery"); }, 20s));
        session.weston().kill_now();
        EXPECT_EQ(editor->wait_exit(), 1) << "a lost compositor is a failure";
        EXPECT_NE(
            editor->output().find("HATCH Error: The connection to the Wayland compositor was lost"),
            std::string::npos)
            << editor->output();
        recovery = editor->read_file("layout_editor.recovery");
        ASSERT_FALSE(recovery.empty());
    }
    Session session("wayland");
    ASSERT_TRUE(session.start(kEditorWidth, kEditorHeight));
    auto again = session.program(LAYOUT_EDITOR_PATH, "Quiver Editor");
    ASSERT_TRUE(again->write_file("layout_editor.recovery", recovery));
    requester_answers(*again, "layout_editor.recovery.1");
    ASSERT_TRUE(again->start(session.display()));
    ASSERT_TRUE(session.window_up(*again, kEditorWidth, kEditorHeight));
    EXPECT_TRUE(again->wait_output("earlier run are in layout_editor.recovery.1"))
        << again->output();
    click(session, *again, 0, -0.5f);  // Load
    // The middle button exports the layout to output.txt: the one text button is back.
    ASSERT_TRUE(wait_until(
        [&] {
            again->move_to_pointer(0.9f, 0.6f);
            session.input_seen(*again, "+b2");
            session.input_seen(*again, "-b2");
            return again->read_file("output.txt").find("quiver_text_button(input, t, -0.300") !=
                   std::string::npos;
        },
        20s))
        << again->read_file("output.txt");
}

}  // namespace
