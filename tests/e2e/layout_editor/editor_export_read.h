// What the layout editor's end-to-end tests read back from an export.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// (x, y) of every text button in an export, in list order.
inline std::vector<std::pair<float, float>> text_buttons(const std::string &text) {
    std::vector<std::pair<float, float>> found;
    const std::string key = "quiver_text_button(input, t, ";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        float x = 0, y = 0;
        if (std::sscanf(text.c_str() + at + key.size(), "%f, %f", &x, &y) == 2)
            found.emplace_back(x, y);
    }
    return found;
}
