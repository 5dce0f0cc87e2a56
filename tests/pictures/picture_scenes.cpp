/*
 * Lists the scenes and turns one of them into a picture. A scene is plain data: a program, an
 * environment variable with its value, a screen size and a pointer position. Rendering starts a
 * server, parks the pointer, fills the program's working directory and sets its environment, all
 * before the program starts. It then waits for the program to end by itself and loads the
 * screenshot left behind. Each failed step returns false with its own message.
 */
#include "picture_scenes.h"

#include "e2e_program.h"
#include "private_x_server.h"

#include <X11/Xlib.h>

#include <filesystem>

namespace {

// 40 frames of 1/20 s: two seconds of the program's time, so that every fade
// and fold the pages start with has ended.
constexpr const char *kFrameSeconds = "0.05";
// The file name is relative to the program's working directory, where picture_render looks for it
// after the exit.
constexpr const char *kScript = "wait 39\nscreenshot picture.png\n";

// Each name serves twice: unchanged as the value of GALLERY_PAGE, and through file_name_of in the
// scene's name. Renaming one therefore also changes which reference picture is looked up.
const char *const kGalleryPages[] = {
    "Start",   "Text edit", "Panels",       "Icons",      "Manipulators",
    "Buttons", "Popup",     "Icon widgets", "Navigation", "Many widgets",
    "Slider",  "Wheel",     "Select",       "Properties", "Boxes",
};
// The order matters: a mode is passed as its index here, "point" as 0 and "rotate" as 12, while
// the name only goes into the scene's name.
const char *const kDemoModes[] = {
    "point",         "pos_xyz",       "point_plane", "point_axis",      "point_vector",
    "normal",        "radius",        "scale",       "square_centered", "square_cornered",
    "cube_centered", "cube_cornered", "rotate",
};

// "Text edit" becomes "text_edit". The tests also use scene names as gtest parameter names, which
// may not contain spaces. The cast is needed because tolower is undefined for negative char
// values.
std::string file_name_of(std::string text) {
    for (char &c : text) c = c == ' ' ? '_' : char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool pointer_park(const std::string &display, int x, int y) {
    Display *d = XOpenDisplay(display.c_str());
    if (d == nullptr) return false;
    // With the root window as destination, x and y are absolute screen positions; XSync then waits
    // until the server has handled the move.
    XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, x, y);
    XSync(d, False);
    XCloseDisplay(d);
    return true;
}

}  // namespace

const std::vector<PictureScene> &picture_scenes() {
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const std::vector<PictureScene> scenes = [] {
        std::vector<PictureScene> list;
        // The gallery's 1000x700 window at the top left; the pointer off it.
        for (const char *page : kGalleryPages)
            list.push_back({"gallery_" + file_name_of(page), WIDGET_GALLERY_PATH, "Widget Gallery",
                            "GALLERY_PAGE", page, 1100, 800, 1080, 780});
        // The demo is fullscreen; the pointer in the corner away from its menu.
        int mode = 0;
        for (const char *name : kDemoModes)
            list.push_back({"demo_" + std::string(name), MANIPULATOR_DEMO_PATH,
                            "Quiver Manipulator Demo", "MANIPULATOR_DEMO_MODE",
                            std::to_string(mode++), 640, 480, 630, 10});
        return list;
    }();
    return scenes;
}

bool picture_render(const PictureScene &scene, const std::string &draw_path, Picture *picture,
                    std::string *error) {
    // Declared before the program, so it is destroyed after it: the display outlives its client on
    // every return path.
    PrivateXServer server;
    if (!server.start(std::to_string(scene.screen_width) + "x" +
                      std::to_string(scene.screen_height) + "x24")) {
        *error = "no private Xvfb";
        return false;
    }
    if (!pointer_park(server.display(), scene.pointer_x, scene.pointer_y)) {
        *error = "could not place the pointer";
        return false;
    }
    E2eProgram program(scene.program, scene.title);
    if (!program.copy_in(ROBOT_PATH, "robot.so") ||
        !program.write_file("robot_script.txt", kScript)) {
        *error = "could not prepare the working directory";
        return false;
    }
    program.set_env("HATCH_FRAME_CLOCK", kFrameSeconds);
    program.set_env(scene.variable, scene.value);
    if (!draw_path.empty()) program.set_env("QUIVER_DRAW", draw_path);
    if (!program.start(server.display())) {
        *error = "the program did not start";
        return false;
    }
    // A loaded machine draws slowly: a minute before giving up.
    int code = -1;
    // The work is in the condition: up to three waits, ending early once there is an exit code or
    // the program no longer runs.
    for (int i = 0; i < 3 && (code = program.wait_exit()) == -1 && program.running(); i++) {}
    // A program that never finished still has code -1 and fails here too; it is killed before its
    // output goes into the message.
    if (code != 0) {
        if (program.running()) program.kill_now();
        *error = "the program ended with " + std::to_string(code) + ":\n" + program.output();
        return false;
    }
    // An exit code of 0 doesn't prove that the script took its screenshot, so a missing file is an
    // error of its own.
    if (!picture_load(program.dir() + "/picture.png", picture)) {
        *error = "no screenshot:\n" + program.output();
        return false;
    }
    return true;
}

std::string picture_output_dir() {
    const std::string dir = std::filesystem::current_path().string() + "/picture_failures";
    // Succeeds when the directory already exists, so each failing test can call this.
    std::filesystem::create_directories(dir);
    return dir;
}
