// Pictures of a program's window and their comparison within a tolerance.
#pragma once

#include "e2e_program.h"

#include <cstdint>
#include <string>
#include <vector>

// A picture is a window's pixels: 8-bit RGB, rows from the top.
using Picture = WindowImage;

// False (and an empty picture) when the file is missing or not an image.
bool picture_load(const std::string &path, Picture *picture);
// Written through a temporary name and renamed: never half a file.
bool picture_save(const std::string &path, const Picture &picture);

// When two pictures count as the same. A pixel differs when one of its
// channels differs by more than `channel`; the pictures agree when at most
// `share` of the counted pixels differ and no channel anywhere differs by more
// than `most`. Counted are all pixels, or with `covered_only` the pixels that
// are not the background (the commonest colour) in one of the two: the pixels
// something was drawn on.
struct PictureTolerance {
    int channel = 0;
    double share = 0;
    int most = 0;
    bool covered_only = false;
};

struct PictureComparison {
    bool agree = false;
    bool same_size = false;
    long counted = 0, differing = 0;
    int most = 0;                  // the largest channel difference
    int most_x = -1, most_y = -1;  // where it is
    std::string summary;           // for failure messages
};

PictureComparison picture_compare(const Picture &expected, const Picture &actual,
                                  const PictureTolerance &tolerance);

// The expected picture dimmed to grey with every differing pixel (any channel
// more than `channel` apart) in full red: where two pictures part.
Picture picture_difference(const Picture &expected, const Picture &actual, int channel);
