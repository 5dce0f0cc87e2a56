// The fixed frames the picture tests take: every page of the widget gallery
// and every mode of the manipulator demo, each drawn by its program on a
// private Xvfb with a fixed frame clock (HATCH_FRAME_CLOCK), the X pointer
// parked at a fixed spot before the program starts and the robot plug-in
// taking the screenshot after a fixed number of frames.
#pragma once

#include "picture.h"

#include <ostream>
#include <string>
#include <vector>

struct PictureScene {
    std::string name;      // file name of its reference picture, without .png
    std::string program;   // path of the program
    std::string title;     // its window's title
    std::string variable;  // the environment variable that picks the page or mode
    std::string value;
    int screen_width, screen_height;  // of the private server
    int pointer_x, pointer_y;         // root position of the X pointer
};

// The table: gallery pages first, then the demo's modes 0 to 12.
const std::vector<PictureScene> &picture_scenes();

// Draws the scene's fixed frame with QUIVER_DRAW=draw_path (empty: unset)
// into picture; false with the reason in error when it could not.
bool picture_render(const PictureScene &scene, const std::string &draw_path, Picture *picture,
                    std::string *error);

// Where failing tests write what they saw and the difference image.
std::string picture_output_dir();

// gtest prints a parameter through this.
inline void PrintTo(const PictureScene &scene, std::ostream *out) { *out << scene.name; }

// How many samples a pixel of the programs' windows really takes (their
// format asks for 4; a driver may draw with fewer): measured by a probe window
// on a private server like the scenes'. -1 with the reason in error.
int picture_window_samples(std::string *error);
