// The widget gallery started for an end-to-end test: under a private X
// server, on one page, its window up at the gallery's size and the page's
// report read.
#pragma once

#include <gtest/gtest.h>

#include "e2e_program.h"
#include "private_x_server.h"

constexpr int kGalleryWidth = 1000, kGalleryHeight = 700;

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
