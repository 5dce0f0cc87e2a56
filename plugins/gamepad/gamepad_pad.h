// One game controller as the plug-in sees it, free of any file or host: its
// layout (which kernel axes make the sticks, triggers and d-pad), the state
// its event records build up, and the values and button changes that state
// gives. The plug-in feeds it records and hands the results to the platform.
#pragma once

#include <linux/input.h>

#include <cstdint>

// The logical buttons a controller produces, in the order of the plug-in's
// code table.
enum GamepadButton : uint8_t {
    GP_FACE_A,
    GP_FACE_B,
    GP_FACE_C,
    GP_FACE_X,
    GP_FACE_Y,
    GP_FACE_Z,
    GP_SHOULDER_L1,
    GP_SHOULDER_R1,
    GP_SHOULDER_L2,
    GP_SHOULDER_R2,
    GP_THUMB_L,
    GP_THUMB_R,
    GP_SELECT,
    GP_START,
    GP_MODE,
    GP_UP,
    GP_DOWN,
    GP_LEFT,
    GP_RIGHT,
    GP_BUTTON_COUNT,
    GP_NONE = 0xff
};

// The logical button of a kernel key code, GP_NONE for keys a controller
// does not use.
GamepadButton gamepad_button_of_key(uint16_t key_code);

// An absolute axis of the device with its range and flat zone.
struct GamepadAbs {
    bool present = false;
    int32_t minimum = 0, maximum = 0, flat = 0;
};

// What a device offers: its absolute axes and whether it has the digital
// lower shoulder buttons (without them the analogue triggers press them).
struct GamepadCapabilities {
    GamepadAbs abs[ABS_CNT];
    bool has_key[KEY_CNT] = {};
};

// True for a device with gamepad buttons and at least one absolute axis.
bool gamepad_capabilities_are_gamepad(const GamepadCapabilities &caps);

// What a recorded session (a file or FIFO of records) is taken to come
// from, since records carry no ranges: sticks X/Y and RX/RY in
// -32768..32767, triggers Z and RZ in 0..255, the d-pad as HAT0X/HAT0Y in
// -1..1, every gamepad button.
void gamepad_capabilities_recorded(GamepadCapabilities *caps);

enum GamepadAxisKind : uint8_t { GP_AXIS_STICK, GP_AXIS_TRIGGER };

// One axis the platform gets: a stick (two kernel axes) or a trigger (one).
struct GamepadAxis {
    GamepadAxisKind kind;
    uint16_t code_x, code_y;  // code_y only for sticks
    const char *name;
};

constexpr unsigned GAMEPAD_MAX_AXES = 4;

// Platform axis types: sticks are type 1 (the type stick readers look for),
// triggers type 2.
constexpr unsigned GAMEPAD_TYPE_STICK = 1, GAMEPAD_TYPE_TRIGGER = 2;

// Stick deflections inside this fraction of full scale read 0 (or the
// device's flat zone when that is larger).
constexpr float GAMEPAD_DEAD_ZONE = 0.15f;

class GamepadPad {
public:
    // Builds the layout: left stick X/Y; right stick RX/RY, or Z/RZ on a
    // device without RX/RY; triggers Z/RZ (when they are not the right
    // stick), else BRAKE/GAS, else HAT2Y/HAT2X; the d-pad from HAT0X/HAT0Y.
    explicit GamepadPad(const GamepadCapabilities &caps);

    unsigned axis_count() const { return axis_count_; }
    const GamepadAxis &axis(unsigned i) const { return axes_[i]; }

    // Receives the button changes a record causes.
    struct Sink {
        virtual void button(GamepadButton button, bool down) = 0;
        virtual ~Sink() = default;
    };

    // Applies one valid record. Records after a SYN_DROPPED are ignored up
    // to the next SYN_REPORT; from then resync_wanted() is true until the
    // caller has read the device's state afresh and called resync_done().
    void feed(const input_event &record, Sink &sink);
    bool resync_wanted() const { return resync_wanted_; }
    void resync_done() { resync_wanted_ = false; }

    // Sets the state of an axis or key directly (a resync from the device).
    void set_abs(uint16_t code, int32_t value, Sink &sink);
    void set_key(uint16_t code, bool down, Sink &sink);

    // The platform value of axis i: sticks x and y in -1..1 with y up and
    // the dead zone applied, triggers in 0..1 in x.
    void value(unsigned i, float out[2]) const;

    // Releases every held button (the device went away).
    void release_all(Sink &sink);
    bool held(GamepadButton button) const { return held_[button]; }

private:
    void press(GamepadButton button, bool down, Sink &sink);
    float unit(uint16_t code) const;  // -1..1 over the axis' range
    float trigger_unit(uint16_t code) const;

    GamepadAbs abs_[ABS_CNT];
    int32_t raw_[ABS_CNT] = {};
    bool held_[GP_BUTTON_COUNT] = {};
    GamepadAxis axes_[GAMEPAD_MAX_AXES] = {};
    unsigned axis_count_ = 0;
    int trigger_left_ = -1, trigger_right_ = -1;      // axis indices
    bool analogue_l2_ = false, analogue_r2_ = false;  // triggers press L2/R2
    bool dropping_ = false, resync_wanted_ = false;
};

// Why a record cannot be used, or nullptr when it can: an unknown type, a
// code beyond its type's range, a key value other than 0, 1 or 2, or a bad
// time stamp.
const char *gamepad_record_fault(const input_event &record);
