// The widget gallery started on one page with gamepad.so in its working
// directory and a controller plugged in through a FIFO, for the tests of
// what a gamepad user does on the gallery's pages.
#pragma once

#include "gallery_page.h"
#include "gamepad_fifo.h"

#include <initializer_list>
#include <sstream>
#include <string>
class GamepadGallery : public GalleryPage {
protected:
    void Start(const std::string &page) {
        ASSERT_TRUE(pad_.make(program_, GAMEPAD_PATH));
        Open(page);
        program_.move_to_pointer(-0.9f, -0.6f);  // the mouse out of the way
        settle(300);
        user_ = pad_.plug_in(program_);
        ASSERT_GE(user_, 0) << program_.output();
    }
    // Waits for a report line of the page.
    void Expect(const std::string &line) {
        ASSERT_TRUE(program_.wait_output(line + "\n")) << "no \"" << line << "\"\n"
                                                       << program_.output();
    }
    // The page's report lines that start with one of the words, in order.
    std::string Reports(std::initializer_list<const char *> starts) const {
        std::istringstream lines(program_.output());
        std::string out;
        for (std::string line; std::getline(lines, line);)
            for (const char *start : starts)
                if (line.rfind(start, 0) == 0) out += line + "\n";
        return out;
    }
    std::string focus_line(const char *name) const {
        return "nav focus user " + std::to_string(user_) + " " + name;
    }

    // Pixels of the arrow's light grey dots in a box of pointer space.
    static int arrow(const WindowImage &image, float x0, float y0, float x1, float y1) {
        return count(image, x0, y0, x1, y1, 140, 140, 140, 60) -
               count(image, x0, y0, x1, y1, 204, 204, 204, 3);  // not a label's grey
    }
    // From the focus at the centre: right along y 0, up along x 0.
    static int arrow_right(const WindowImage &image) {
        return arrow(image, 0.03f, -0.03f, 0.3f, 0.03f);
    }
    static int arrow_up(const WindowImage &image) {
        return arrow(image, -0.03f, 0.03f, 0.03f, 0.3f);
    }

    GamepadFifo pad_;
    int user_ = -1;
};
