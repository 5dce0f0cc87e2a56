// The widget gallery started for an end-to-end test: under a private X
// server, on one page, its window up at the gallery's size and the page's
// report read.
#pragma once

#include <gtest/gtest.h>

#include "e2e_program.h"
#include "private_x_server.h"

constexpr int kGalleryWidth = 1000, kGalleryHeight = 700;

// The page tabs as gallery.cpp lays them out: two rows of equal cells across
// the window, the pages in the order of pages.cpp. The middle of tab i's name
// in pointer space.
constexpr int kGalleryPageCount = 15, kGalleryTabColumns = (kGalleryPageCount + 1) / 2;
constexpr float kGalleryTabTop = 0.06f, kGalleryTabStep = 0.05f;
// The pages in tab order, as pages.cpp lists them.
inline const char *const kGalleryPages[kGalleryPageCount] = {
    "Start",   "Text edit", "Panels",       "Icons",      "Manipulators",
    "Buttons", "Popup",     "Icon widgets", "Navigation", "Many widgets",
    "Slider",  "Wheel",     "Select",       "Properties", "Boxes"};
inline float gallery_tab_x(int i) {
    return -1.0f + 2.0f / kGalleryTabColumns * (float(i % kGalleryTabColumns) + 0.5f);
}
inline float gallery_tab_y(int i) {
    const float aspect = float(kGalleryHeight) / kGalleryWidth;
    return aspect - kGalleryTabTop - kGalleryTabStep * float(i / kGalleryTabColumns) + 0.008f;
}

// Starts the server and the program (its files and environment already
// given) on the page, and waits until its frames are being drawn (the page
// is reported before the first one).
inline testing::AssertionResult gallery_start(PrivateXServer &server, E2eProgram &program,
                                              const std::string &page) {
    if (!server.start()) return testing::AssertionFailure() << "no X server";
    program.set_env("GALLERY_PAGE", page);
    if (!program.start(server.display())) return testing::AssertionFailure() << "not started";
    if (!program.wait_window(kGalleryWidth, kGalleryHeight))
        return testing::AssertionFailure() << "no window\n" << program.output();
    if (!program.wait_output("page " + page + "\n"))
        return testing::AssertionFailure() << "no page " << page << "\n" << program.output();
    if (!program.wait_frames()) return testing::AssertionFailure() << "no frames drawn";
    return testing::AssertionSuccess();
}
