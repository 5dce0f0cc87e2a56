// A controller session written as the kernel's event records, the form the
// plug-in reads from a recorded file or a FIFO. Times are seconds from an
// arbitrary start, as a real recording's are.
#pragma once

#include <linux/input.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

struct GamepadRecording {
    std::vector<input_event> records;
    double base = 1000.0;  // recordings carry absolute stamps; playback is relative

    input_event &add(double t, uint16_t type, uint16_t code, int32_t value) {
        input_event e{};
        double stamp = base + t;
        e.input_event_sec = (time_t)stamp;
        e.input_event_usec = (suseconds_t)((stamp - double(e.input_event_sec)) * 1e6 + 0.5);
        if (e.input_event_usec >= 1000000) {
            e.input_event_sec++;
            e.input_event_usec -= 1000000;
        }
        e.type = type;
        e.code = code;
        e.value = value;
        records.push_back(e);
        return records.back();
    }
    void sync(double t) { add(t, EV_SYN, SYN_REPORT, 0); }
    // One packet: a record and its SYN_REPORT.
    void key(double t, uint16_t code, int32_t value) {
        add(t, EV_KEY, code, value);
        sync(t);
    }
    void abs(double t, uint16_t code, int32_t value) {
        add(t, EV_ABS, code, value);
        sync(t);
    }
    void stick(double t, uint16_t code_x, int32_t x, uint16_t code_y, int32_t y) {
        add(t, EV_ABS, code_x, x);
        add(t, EV_ABS, code_y, y);
        sync(t);
    }

    std::string bytes() const {
        return std::string(reinterpret_cast<const char *>(records.data()),
                           records.size() * sizeof(input_event));
    }
    bool write(const std::string &path, const std::string &tail = "") const {
        std::ofstream out(path, std::ios::binary);
        out << bytes() << tail;
        return bool(out);
    }
};
