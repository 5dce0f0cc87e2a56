/*
 * Turns kernel input records into logical button changes and axis values. The constructor picks
 * sticks and triggers from the device's capabilities; from then on feed() passes records to
 * set_key() and set_abs(), which update the stored state and report button changes to the sink
 * through press(). Sticks and triggers are not reported: value() computes them on demand from the
 * last raw readings. A resync uses the same two setters, so it corrects the same state that the
 * records build up.
 */
#include "gamepad_pad.h"

#include <algorithm>
#include <cmath>

namespace {

// Analogue triggers press the lower shoulder buttons with some hysteresis,
// so a trigger resting near the threshold does not chatter.
constexpr float trigger_press = 0.6f, trigger_release = 0.4f;

}  // namespace

GamepadButton gamepad_button_of_key(uint16_t key_code) {
    switch (key_code) {
        case BTN_SOUTH:
            return GP_FACE_A;
        case BTN_EAST:
            return GP_FACE_B;
        case BTN_C:
            return GP_FACE_C;
        // The kernel reports the buttons labelled X and Y as BTN_X and BTN_Y
        // (also named BTN_NORTH and BTN_WEST), whatever their position.
        case BTN_X:
            return GP_FACE_X;
        case BTN_Y:
            return GP_FACE_Y;
        case BTN_Z:
            return GP_FACE_Z;
        case BTN_TL:
            return GP_SHOULDER_L1;
        case BTN_TR:
            return GP_SHOULDER_R1;
        case BTN_TL2:
            return GP_SHOULDER_L2;
        case BTN_TR2:
            return GP_SHOULDER_R2;
        case BTN_THUMBL:
            return GP_THUMB_L;
        case BTN_THUMBR:
            return GP_THUMB_R;
        case BTN_SELECT:
            return GP_SELECT;
        case BTN_START:
            return GP_START;
        case BTN_MODE:
            return GP_MODE;
        case BTN_DPAD_UP:
            return GP_UP;
        case BTN_DPAD_DOWN:
            return GP_DOWN;
        case BTN_DPAD_LEFT:
            return GP_LEFT;
        case BTN_DPAD_RIGHT:
            return GP_RIGHT;
        default:
            return GP_NONE;
    }
}

// An axis with an empty range does not count, as the constructor would discard it. The keys tested
// stop at BTN_THUMBR, so d-pad keys alone are not enough.
bool gamepad_capabilities_are_gamepad(const GamepadCapabilities &caps) {
    bool buttons = false, axes = false;
    for (unsigned code = BTN_GAMEPAD; code <= BTN_THUMBR; code++) buttons |= caps.has_key[code];
    for (const GamepadAbs &a : caps.abs) axes |= a.present && a.maximum > a.minimum;
    return buttons && axes;
}

void gamepad_capabilities_recorded(GamepadCapabilities *caps) {
    *caps = GamepadCapabilities{};
    for (uint16_t code : {ABS_X, ABS_Y, ABS_RX, ABS_RY}) caps->abs[code] = {true, -32768, 32767, 0};
    for (uint16_t code : {ABS_Z, ABS_RZ}) caps->abs[code] = {true, 0, 255, 0};
    for (uint16_t code : {ABS_HAT0X, ABS_HAT0Y}) caps->abs[code] = {true, -1, 1, 0};
    for (unsigned code = BTN_GAMEPAD; code <= BTN_THUMBR; code++)
        caps->has_key[code] = code != BTN_TL2 && code != BTN_TR2;  // analogue triggers instead
}

GamepadPad::GamepadPad(const GamepadCapabilities &caps) {
    std::copy(caps.abs, caps.abs + ABS_CNT, abs_);
    for (GamepadAbs &a : abs_)
        if (a.maximum <= a.minimum) a.present = false;  // no range, no values
    auto has = [&](uint16_t code) { return abs_[code].present; };
    // Sticks start at mid-range so they read 0 before their first record: 0..255 starts at 127,
    // well inside the dead zone. Two large int32_t limits would overflow a 32-bit sum.
    for (unsigned code = 0; code < ABS_CNT; code++)
        raw_[code] = int32_t((int64_t(abs_[code].minimum) + abs_[code].maximum) / 2);  // any range

    // Appends an axis and returns its index. At most two sticks and two triggers are added, which
    // just fills GAMEPAD_MAX_AXES.
    auto add = [&](GamepadAxisKind kind, uint16_t x, uint16_t y, const char *name) {
        axes_[axis_count_++] = {kind, x, y, name};
        if (kind == GP_AXIS_TRIGGER) raw_[x] = abs_[x].minimum;  // triggers rest at the bottom
        return int(axis_count_ - 1);
    };
    if (has(ABS_X) && has(ABS_Y)) add(GP_AXIS_STICK, ABS_X, ABS_Y, "Left Stick");
    // Settled before the triggers are chosen, because Z and RZ can be the right stick or triggers,
    // but not both.
    bool z_is_stick = !(has(ABS_RX) && has(ABS_RY)) && has(ABS_Z) && has(ABS_RZ);
    if (has(ABS_RX) && has(ABS_RY))
        add(GP_AXIS_STICK, ABS_RX, ABS_RY, "Right Stick");
    else if (z_is_stick)
        add(GP_AXIS_STICK, ABS_Z, ABS_RZ, "Right Stick");

    const uint16_t left_choices[] = {ABS_Z, ABS_BRAKE, ABS_HAT2Y};
    const uint16_t right_choices[] = {ABS_RZ, ABS_GAS, ABS_HAT2X};
    for (unsigned i = 0; i < 3; i++) {
        if (i == 0 && z_is_stick) continue;
        if (trigger_left_ < 0 && has(left_choices[i]))
            trigger_left_ = add(GP_AXIS_TRIGGER, left_choices[i], 0, "Left Trigger");
    }
    for (unsigned i = 0; i < 3; i++) {
        if (i == 0 && z_is_stick) continue;
        if (trigger_right_ < 0 && has(right_choices[i]))
            trigger_right_ = add(GP_AXIS_TRIGGER, right_choices[i], 0, "Right Trigger");
    }
    // A device with its own L2 or R2 key reports the press itself; driving the same held_ entry
    // from the trigger too would let the two sources undo each other.
    analogue_l2_ = trigger_left_ >= 0 && !caps.has_key[BTN_TL2];
    analogue_r2_ = trigger_right_ >= 0 && !caps.has_key[BTN_TR2];
}

// Passes on only changes, so repeated states cause no duplicate events. GP_NONE is tested first
// because it lies outside held_ as an index. The state is stored before the call, so a sink that
// asks held() sees the new one.
void GamepadPad::press(GamepadButton button, bool down, Sink &sink) {
    if (button == GP_NONE || held_[button] == down) return;
    held_[button] = down;
    sink.button(button, down);
}

void GamepadPad::set_key(uint16_t code, bool down, Sink &sink) {
    press(gamepad_button_of_key(code), down, sink);
}

void GamepadPad::set_abs(uint16_t code, int32_t value, Sink &sink) {
    if (code >= ABS_CNT) return;
    raw_[code] = value;
    if (!abs_[code].present) return;
    if (code == ABS_HAT0X || code == ABS_HAT0Y) {
        float u = unit(code);
        GamepadButton negative = code == ABS_HAT0X ? GP_LEFT : GP_UP;  // the kernel's y is down
        GamepadButton positive = code == ABS_HAT0X ? GP_RIGHT : GP_DOWN;
        // Release first, so a rocker going straight across reports both.
        if (u >= -0.5f) press(negative, false, sink);
        if (u <= 0.5f) press(positive, false, sink);
        if (u < -0.5f) press(negative, true, sink);
        if (u > 0.5f) press(positive, true, sink);
        return;
    }
    // Between the two thresholds the button keeps its state. With a range of 0..255 and no flat
    // zone, 160 (0.63) presses, falling to 120 (0.47) changes nothing, and 100 (0.39) releases.
    for (int side = 0; side < 2; side++) {
        int index = side == 0 ? trigger_left_ : trigger_right_;
        bool analogue = side == 0 ? analogue_l2_ : analogue_r2_;
        if (index < 0 || !analogue || axes_[index].code_x != code) continue;
        GamepadButton button = side == 0 ? GP_SHOULDER_L2 : GP_SHOULDER_R2;
        float t = trigger_unit(code);
        if (t > trigger_press) press(button, true, sink);
        if (t < trigger_release) press(button, false, sink);
    }
}

void GamepadPad::feed(const input_event &record, Sink &sink) {
    if (record.type == EV_SYN) {
        if (record.code == SYN_DROPPED) dropping_ = true;
        // Later records are applied again at once, but whatever changed during the gap stays stale
        // until the caller resyncs.
        if (record.code == SYN_REPORT && dropping_) {
            dropping_ = false;
            resync_wanted_ = true;
        }
        return;
    }
    if (dropping_) return;
    // Value 2 is key autorepeat, which changes no state.
    if (record.type == EV_KEY && record.value != 2) set_key(record.code, record.value != 0, sink);
    if (record.type == EV_ABS) set_abs(record.code, record.value, sink);
}

// Needs a present axis, since an empty range would divide by zero. Doubles hold the difference of
// any two int32_t limits exactly. For -32768..32767 the centre is -0.5 and half is 32767.5, so the
// ends map to -1 and 1.
float GamepadPad::unit(uint16_t code) const {
    const GamepadAbs &a = abs_[code];
    double centre = (double(a.minimum) + double(a.maximum)) / 2;
    double half = (double(a.maximum) - double(a.minimum)) / 2;
    return float(std::clamp((double(raw_[code]) - centre) / half, -1.0, 1.0));
}

// Cuts the flat zone off the bottom and stretches the rest back to 0..1. With 0..255 and a flat of
// 15, a reading of 15 gives 0, 135 gives 0.5 and 255 gives 1. Limiting flat to 0.5 keeps the
// divisor away from zero.
float GamepadPad::trigger_unit(uint16_t code) const {
    const GamepadAbs &a = abs_[code];
    double range = double(a.maximum) - double(a.minimum);
    double t = std::clamp((double(raw_[code]) - double(a.minimum)) / range, 0.0, 1.0);
    double flat = std::clamp(double(a.flat) / range, 0.0, 0.5);
    return float(t <= flat ? 0.0 : (t - flat) / (1.0 - flat));
}

void GamepadPad::value(unsigned i, float out[2]) const {
    out[0] = out[1] = 0;
    if (i >= axis_count_) return;
    const GamepadAxis &a = axes_[i];
    if (a.kind == GP_AXIS_TRIGGER) {
        out[0] = trigger_unit(a.code_x);
        return;
    }
    float x = unit(a.code_x), y = -unit(a.code_y);
    // A radial dead zone, with the rest of the travel stretched to reach 1
    // again and the corners of a square gate cut to the unit circle.
    float half = (float(abs_[a.code_x].maximum) - float(abs_[a.code_x].minimum)) / 2;
    // A flat of 8192 on a half range of 32767.5 gives 0.25 and replaces the default. The upper
    // limit of 0.9 keeps 1 - dead from reaching zero.
    float dead =
        std::clamp(std::max(GAMEPAD_DEAD_ZONE, float(abs_[a.code_x].flat) / half), 0.0f, 0.9f);
    float length = std::sqrt(x * x + y * y);
    // Also keeps a centred stick from dividing by a zero length.
    if (length <= dead) return;
    // A push of 0.575 along one axis becomes (0.575 - 0.15) / 0.85 = 0.5. A corner at 1, 1 has
    // length 1.41, is capped at 1 and gives about 0.71 on each axis.
    float scaled = std::min(1.0f, (length - dead) / (1.0f - dead));
    out[0] = std::clamp(x / length * scaled, -1.0f, 1.0f);
    out[1] = std::clamp(y / length * scaled, -1.0f, 1.0f);
}

// The sink hears only of buttons that were down; axis readings stay as they were.
void GamepadPad::release_all(Sink &sink) {
    for (unsigned b = 0; b < GP_BUTTON_COUNT; b++) press(GamepadButton(b), false, sink);
}

const char *gamepad_record_fault(const input_event &record) {
    if (record.input_event_sec < 0 || record.input_event_usec < 0 ||
        record.input_event_usec > 999999)
        return "bad time stamp";
    unsigned last_code = 0;
    switch (record.type) {
        case EV_SYN:
            last_code = SYN_MAX;
            break;
        case EV_KEY:
            last_code = KEY_MAX;
            break;
        case EV_REL:
            last_code = REL_MAX;
            break;
        case EV_ABS:
            last_code = ABS_MAX;
            break;
        case EV_MSC:
            last_code = MSC_MAX;
            break;
        case EV_SW:
            last_code = SW_MAX;
            break;
        case EV_LED:
            last_code = LED_MAX;
            break;
        case EV_SND:
            last_code = SND_MAX;
            break;
        case EV_REP:
            last_code = REP_MAX;
            break;
        case EV_FF:
            last_code = FF_MAX;
            break;
        case EV_PWR:
            // Any 16-bit code passes for this type.
            last_code = 0xffff;
            break;
        case EV_FF_STATUS:
            last_code = FF_STATUS_MAX;
            break;
        default:
            return "unknown event type";
    }
    if (record.code > last_code) return "code out of range";
    if (record.type == EV_KEY && (record.value < 0 || record.value > 2)) return "bad key value";
    return nullptr;
}
