// Per-frame timings of a robot run and their JSON report.
#pragma once

#include <string>
#include <vector>

struct RobotSummary {
    double mean = 0, median = 0, p95 = 0, min = 0, max = 0;
};

// Nearest-rank statistics of the samples (all zero without samples).
RobotSummary robot_summarize(std::vector<double> samples);

// {"frames": N, "cpu_ms": {...}, "wall_ms": {...}} with one sample per frame.
std::string robot_report_json(const std::vector<double> &cpu_ms,
                              const std::vector<double> &wall_ms);
