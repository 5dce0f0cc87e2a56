// Frame statistics of the robot's JSON report.
#include "robot_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

// Reduces a list of frame times to five figures and writes two such summaries, with a frame count,
// as one JSON object. The samples arrive by value, so sorting them leaves the caller's list in
// frame order; the median, p95, minimum and maximum are then read by position.
RobotSummary robot_summarize(std::vector<double> samples) {
    RobotSummary s;
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    size_t n = samples.size();
    s.mean = std::accumulate(samples.begin(), samples.end(), 0.0) / double(n);
    s.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    // Nearest rank: the smallest sample with at least 95 % of them at or below it.
    size_t rank = size_t(std::ceil(0.95 * double(n)));
    // With 20 samples the rank is 19, which is index 18 after the sort.
    s.p95 = samples[std::max<size_t>(rank, 1) - 1];
    s.min = samples.front();
    s.max = samples.back();
    return s;
}

namespace {

std::string robot_summary_json(const RobotSummary &s) {
    char text[256];
    snprintf(text, sizeof text,
             "{\"mean\": %.4f, \"median\": %.4f, \"p95\": %.4f, \"min\": %.4f, \"max\": %.4f}",
             s.mean, s.median, s.p95, s.min, s.max);
    return text;
}

}  // namespace

std::string robot_report_json(const std::vector<double> &cpu_ms,
                              const std::vector<double> &wall_ms) {
    // The frame count comes from cpu_ms alone.
    return "{\"frames\": " + std::to_string(cpu_ms.size()) +
           ", \"cpu_ms\": " + robot_summary_json(robot_summarize(cpu_ms)) +
           ", \"wall_ms\": " + robot_summary_json(robot_summarize(wall_ms)) + "}\n";
}
