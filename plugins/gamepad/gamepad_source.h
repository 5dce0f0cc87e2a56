// Where a controller's records come from: an evdev device node, a recorded
// file (played at the pace of its time stamps against the frame clock) or a
// FIFO (read as it arrives). All reads are non-blocking. Also the evdev
// queries (capabilities, name, current state) and the watch on /dev/input.
#pragma once

#include "gamepad_pad.h"

#include <linux/input.h>

#include <cstddef>
#include <cstdint>

enum class GamepadSourceKind { device, file, fifo };

enum class GamepadRead {
    record,     // *out holds a valid record
    malformed,  // *out holds a record that cannot be used; fault() says why
    wait,       // nothing more for now
    end,        // end of the file, or the FIFO's writer closed it
    truncated,  // like end, but the source stopped inside a record
    failed,     // the read failed (errno in error()); a device that went away
};

class GamepadReader {
public:
    GamepadReader() = default;
    GamepadReader(const GamepadReader &) = delete;
    GamepadReader &operator=(const GamepadReader &) = delete;
    ~GamepadReader() { close(); }

    // Opens path without blocking and tells what it is. False with errno set
    // when it cannot be opened or is neither a character device, a regular
    // file nor a FIFO (errno EINVAL).
    bool open(const char *path);
    void close();
    int fd() const { return fd_; }
    GamepadSourceKind kind() const { return kind_; }

    // The next record. A file's records come once playback_seconds (the
    // frame time since the source opened) has reached their time stamp
    // relative to the first record's.
    GamepadRead next(input_event *out, double playback_seconds);
    const char *fault() const { return fault_; }
    int error() const { return error_; }
    uint64_t records_read() const { return records_; }  // whole records so far, bad ones too
    size_t truncated_bytes() const { return truncated_; }

private:
    bool fill();  // false when nothing more could be read now

    int fd_ = -1;
    GamepadSourceKind kind_ = GamepadSourceKind::file;
    unsigned char buffer_[64 * sizeof(input_event)];
    size_t begin_ = 0, end_ = 0;
    bool at_end_ = false;
    int error_ = 0;
    const char *fault_ = nullptr;
    uint64_t records_ = 0;
    size_t truncated_ = 0;
    bool pending_ = false;  // a file's record read but not yet due
    input_event pending_record_{};
    bool have_start_ = false;
    double start_ = 0, last_due_ = 0;
};

// What an open evdev device offers; false when the queries fail.
bool gamepad_device_capabilities(int fd, GamepadCapabilities *caps);
// The device's name, "Game controller" when it gives none.
void gamepad_device_name(int fd, char *name, size_t size);
// Reads the device's keys and axes afresh into the pad (after dropped records).
void gamepad_device_resync(int fd, GamepadPad &pad, GamepadPad::Sink &sink);

// Notice of device nodes appearing, changing permission or going in a
// directory, through inotify, without blocking.
class GamepadWatch {
public:
    GamepadWatch() = default;
    GamepadWatch(const GamepadWatch &) = delete;
    GamepadWatch &operator=(const GamepadWatch &) = delete;
    ~GamepadWatch() { close(); }

    bool open(const char *directory);
    void close();
    bool active() const { return fd_ >= 0; }
    // Calls changed(context, name) for every "event*" entry created or
    // changed since the last call. False when the watch broke (the
    // directory went away); the caller falls back to rescanning.
    bool poll(void (*changed)(void *context, const char *name), void *context);

private:
    int fd_ = -1;
};
