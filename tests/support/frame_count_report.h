// The text report of the preloaded frame counter (frame_counter/): its
// "name number" lines as a table, for tests that start a count by writing
// "frame_count.start" and read "frame_count.txt" once it appears.
#pragma once

#include <map>
#include <sstream>
#include <string>

inline std::map<std::string, long> frame_count_totals(const std::string &report) {
    std::map<std::string, long> totals;
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name;
        long value;
        if (fields >> name >> value) totals[name] = value;
    }
    return totals;
}
