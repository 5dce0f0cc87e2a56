// A stand-in evdev device for tests: a pseudo-terminal in raw mode carries
// the records (the test writes them to the master side; the slave is the
// character device the plug-in opens), and the test program's own ioctl,
// exported so that it comes before the C library's for the plug-in too,
// answers the evdev queries on that device from the state held here. Other
// ioctls go to the C library.
#pragma once

#include <linux/input.h>

#include <string>

struct FakeEvdev {
    std::string name = "Test Pad";
    bool keys[KEY_CNT] = {};  // what it has
    bool held[KEY_CNT] = {};  // what is down now (EVIOCGKEY)
    input_absinfo abs[ABS_CNT] = {};
    bool has_abs[ABS_CNT] = {};

    // Opens the pseudo-terminal; path() is the device node then.
    bool open();
    void close();  // the device goes away: the reader sees a hang-up
    const std::string &path() const { return path_; }
    bool write(const std::string &bytes);
    ~FakeEvdev();

private:
    int master_ = -1, slave_ = -1;
    std::string path_;
};
