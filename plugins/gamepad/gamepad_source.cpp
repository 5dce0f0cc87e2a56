/*
 * Reads input records without blocking, queries evdev devices and watches a directory for new
 * ones. GamepadReader::next() takes records from a buffer that fill() tops up, checks each one,
 * and holds a recorded file's records back until they are due. The device functions work on an
 * open descriptor: one gathers the capabilities a pad is built from, another writes the current
 * state into the pad after records were lost. GamepadWatch works independently of the reader.
 */
#include "gamepad_source.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

bool GamepadReader::open(const char *path) {
    close();
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    if (fstat(fd, &info) != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return false;
    }
    if (S_ISCHR(info.st_mode))
        kind_ = GamepadSourceKind::device;
    else if (S_ISFIFO(info.st_mode))
        kind_ = GamepadSourceKind::fifo;
    else if (S_ISREG(info.st_mode))
        kind_ = GamepadSourceKind::file;
    else {
        ::close(fd);
        errno = EINVAL;
        return false;
    }
    fd_ = fd;
    begin_ = end_ = 0;
    at_end_ = pending_ = have_start_ = false;
    error_ = 0;
    records_ = 0;
    truncated_ = 0;
    return true;
}

void GamepadReader::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool GamepadReader::fill() {
    // Moving the unread bytes to the front leaves room behind them. next() calls this only with
    // less than one record buffered, so the read size is not zero and a result of 0 means the end
    // of the data.
    if (begin_ > 0) {
        std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    for (;;) {
        ssize_t got = read(fd_, buffer_ + end_, sizeof buffer_ - end_);
        if (got > 0) {
            end_ += size_t(got);
            return true;
        }
        if (got == 0) {
            at_end_ = true;
            return false;
        }
        if (errno == EINTR) continue;
        // Having no data yet is not an error: with error_ and at_end_ both unset, next() answers
        // wait.
        if (errno != EAGAIN && errno != EWOULDBLOCK) error_ = errno;
        return false;
    }
}

GamepadRead GamepadReader::next(input_event *out, double playback_seconds) {
    fault_ = nullptr;
    if (!pending_) {
        while (end_ - begin_ < sizeof(input_event)) {
            // Cleared on each try, so a FIFO that ended can deliver again once a new writer opens
            // it.
            at_end_ = false;
            if (fill()) continue;
            if (error_ != 0) return GamepadRead::failed;
            if (!at_end_) return GamepadRead::wait;
            // A FIFO keeps the bytes of a record cut short by its writer
            // closing only until it has said so.
            truncated_ = end_ - begin_;
            begin_ = end_ = 0;
            return truncated_ > 0 ? GamepadRead::truncated : GamepadRead::end;
        }
        // Copied because the byte buffer promises no alignment for an input_event.
        std::memcpy(&pending_record_, buffer_ + begin_, sizeof(input_event));
        begin_ += sizeof(input_event);
        records_++;
        // A bad record is already consumed and does not become pending, so the next call goes on
        // to the one after it.
        fault_ = gamepad_record_fault(pending_record_);
        if (fault_ != nullptr) {
            *out = pending_record_;
            return GamepadRead::malformed;
        }
        pending_ = true;
    }
    if (kind_ == GamepadSourceKind::file) {
        double stamp = double(pending_record_.input_event_sec) +
                       double(pending_record_.input_event_usec) / 1e6;
        if (!have_start_) {
            have_start_ = true;
            start_ = stamp;
        }
        // A stamp earlier than the one before plays at once, never backwards.
        double due = std::max(stamp - start_, last_due_);
        // pending_ stays set, so later calls test this same record again without reading.
        if (due > playback_seconds) return GamepadRead::wait;
        last_due_ = due;
    }
    pending_ = false;
    *out = pending_record_;
    return GamepadRead::record;
}

namespace {

constexpr size_t bits_per_long = sizeof(unsigned long) * 8;

// With 64-bit longs, bit 304 is bit 48 of word 4.
bool bit_set(const unsigned long *bits, unsigned bit) {
    return (bits[bit / bits_per_long] >> (bit % bits_per_long)) & 1;
}

}  // namespace

// A device lacking keys or axes returns true with empty capabilities, which
// gamepad_capabilities_are_gamepad() then refuses; false is kept for failed queries.
bool gamepad_device_capabilities(int fd, GamepadCapabilities *caps) {
    *caps = GamepadCapabilities{};
    unsigned long types[EV_CNT / bits_per_long + 1] = {};
    unsigned long keys[KEY_CNT / bits_per_long + 1] = {};
    unsigned long abs[ABS_CNT / bits_per_long + 1] = {};
    if (ioctl(fd, EVIOCGBIT(0, sizeof types), types) < 0) return false;
    if (!bit_set(types, EV_KEY) || !bit_set(types, EV_ABS)) return true;  // not a controller
    if (ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys) < 0) return false;
    if (ioctl(fd, EVIOCGBIT(EV_ABS, sizeof abs), abs) < 0) return false;
    for (unsigned code = 0; code < KEY_CNT; code++) caps->has_key[code] = bit_set(keys, code);
    for (unsigned code = 0; code < ABS_CNT; code++) {
        if (!bit_set(abs, code)) continue;
        input_absinfo info{};
        if (ioctl(fd, EVIOCGABS(code), &info) < 0) continue;
        caps->abs[code] = {true, info.minimum, info.maximum, info.flat};
    }
    return true;
}

void gamepad_device_name(int fd, char *name, size_t size) {
    if (size == 0) return;
    // The result counts the bytes copied, including the final zero. A name too long for the buffer
    // arrives without one, so the last copied byte is overwritten to end the string.
    int got = ioctl(fd, EVIOCGNAME(size), name);
    if (got <= 0)
        std::snprintf(name, size, "Game controller");
    else
        name[std::min(size_t(got), size) - 1] = '\0';
}

// Goes through the pad's setters, so the sink hears only what differs from the held state. A
// failed query leaves the old values in place.
void gamepad_device_resync(int fd, GamepadPad &pad, GamepadPad::Sink &sink) {
    unsigned long keys[KEY_CNT / bits_per_long + 1] = {};
    if (ioctl(fd, EVIOCGKEY(sizeof keys), keys) >= 0)
        for (unsigned code = BTN_MISC; code < KEY_CNT; code++)
            if (gamepad_button_of_key(uint16_t(code)) != GP_NONE)
                pad.set_key(uint16_t(code), bit_set(keys, code), sink);
    for (unsigned code = 0; code < ABS_CNT; code++) {
        input_absinfo info{};
        if (ioctl(fd, EVIOCGABS(code), &info) >= 0) pad.set_abs(uint16_t(code), info.value, sink);
    }
    pad.resync_done();
}

bool GamepadWatch::open(const char *directory) {
    close();
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return false;
    // IN_ATTRIB matters because a node can appear before its permissions let it be opened.
    if (inotify_add_watch(fd_, directory, IN_CREATE | IN_ATTRIB | IN_MOVED_TO) < 0) {
        close();
        return false;
    }
    return true;
}

void GamepadWatch::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool GamepadWatch::poll(void (*changed)(void *context, const char *name), void *context) {
    if (fd_ < 0) return false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
            const inotify_event *e = reinterpret_cast<const inotify_event *>(buffer + at);
            // These mean the watch is gone; IN_IGNORED and IN_UNMOUNT come without being asked
            // for. Closing makes active() false.
            if (e->mask & (IN_IGNORED | IN_DELETE_SELF | IN_UNMOUNT)) {
                close();
                return false;
            }
            // Events about the directory itself carry no name.
            if (e->len > 0 && std::strncmp(e->name, "event", 5) == 0) changed(context, e->name);
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
}
