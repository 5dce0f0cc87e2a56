// A controller played live into a program: a FIFO in its working directory
// named in GAMEPAD_EVENT_SOURCE, to which the test writes each packet when it
// wants it to happen, so a slow frame cannot run a recording ahead of the
// test's checks. The controller plugs in with the first packet.
#pragma once

#include "e2e_program.h"
#include "gamepad_recording.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

class GamepadFifo {
public:
    ~GamepadFifo() { unplug(); }

    // Before the program starts: the FIFO, the plug-in and the variable.
    bool make(E2eProgram &program, const std::string &plugin_path) {
        program_ = &program;
        path_ = program.dir() + "/pad";
        program.set_env("GAMEPAD_EVENT_SOURCE", "pad");
        return mkfifo(path_.c_str(), 0600) == 0 && program.copy_in(plugin_path, "gamepad.so");
    }
    // Once the program runs: opens the writing end (the plug-in holds the
    // reading end from its start), plugs the controller in and returns its
    // user as the program reports it, or -1.
    int plug_in(const E2eProgram &program) {
        signal(SIGPIPE, SIG_IGN);  // a program that died fails the write, not the test
        for (int i = 0; i < 500 && fd_ < 0; i++) {
            fd_ = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd_ < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        GamepadRecording r;
        r.sync(0);
        if (!send(r) || !program.wait_output("Gamepad: Recorded controller (pad) is user "))
            return -1;
        const std::string out = program.output();
        unsigned user = 0;
        const size_t at = out.find("(pad) is user ");
        if (std::sscanf(out.c_str() + at, "(pad) is user %u", &user) != 1) return -1;
        return int(user);
    }

    // The left stick at (x, y) of -1..1, up positive (the kernel's y grows down).
    bool stick(float x, float y) {
        GamepadRecording r;
        r.stick(0, ABS_X, axis(x), ABS_Y, axis(-y));
        return send(r);
    }
    // The stick leaned so that the program reads (x, y): the plug-in's round
    // dead zone of 0.15 is stretched away, so the kernel value lies further out.
    bool stick_reading(float x, float y) {
        const float length = std::hypot(x, y);
        if (length == 0) return stick(0, 0);
        const float raw = (kDeadZone + length * (1 - kDeadZone)) / length;
        return stick(x * raw, y * raw);
    }
    bool button(uint16_t code, bool down) {
        GamepadRecording r;
        r.key(0, code, down ? 1 : 0);
        return send(r);
    }
    // Held until the program's frames have seen it down, however slow they are.
    bool tap(uint16_t code) {
        const bool down = button(code, true) && program_->wait_frames();
        return button(code, false) && down;
    }

    // The writer leaves: the controller is unplugged.
    void unplug() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    E2eProgram *program_ = nullptr;
    static constexpr float kDeadZone = 0.15f;
    static int32_t axis(float v) {
        return int32_t(std::lround(std::fmax(-1.0f, std::fmin(1.0f, v)) * 32767.0f));
    }
    bool send(const GamepadRecording &r) {
        const std::string bytes = r.bytes();
        return fd_ >= 0 && write(fd_, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    }

    std::string path_;
    int fd_ = -1;
};
