// The gamepad plug-in: finds game controllers among the evdev devices of
// /dev/input (watching it for new ones) or plays the event sources named in
// GAMEPAD_EVENT_SOURCE, gives each controller a user with its stick and
// trigger axes and turns its buttons into the platform's button events, all
// through the function table. See README.md.
#include "ambit.h"
#include "gamepad_pad.h"
#include "gamepad_source.h"
#include "hatch.h"
#include "plugin_table.h"

#include <dirent.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the plug-in takes from the function table.
struct GamepadHost {
    void (*callback_set_main)(HMainCallback func);
    uint (*user_allocate)(void);
    uint (*button_allocate)(uint index, const char *name);
    void (*button_set)(uint user_id, uint button, boolean state, uint character);
    uint (*axis_allocate)(uint user_id, const char *name, uint type, uint dimensions);
    void (*axis_set)(uint axis, float x, float y, float z);
    void (*axis_free)(uint axis);
};

template <typename F>
bool gamepad_lookup(const AmbitFunctionList *table, const char *name, F *out) {
    return plugin_table_lookup(table, name, out, "Gamepad", "; no controllers");
}

bool gamepad_host_get(const AmbitFunctionList *table, GamepadHost *h) {
    return gamepad_lookup(table, "hatch_plugin_callback_set_main", &h->callback_set_main) &&
           gamepad_lookup(table, "hatch_plugin_user_allocate", &h->user_allocate) &&
           gamepad_lookup(table, "hatch_plugin_button_allocate", &h->button_allocate) &&
           gamepad_lookup(table, "hatch_plugin_button_set", &h->button_set) &&
           gamepad_lookup(table, "hatch_plugin_axis_allocate", &h->axis_allocate) &&
           gamepad_lookup(table, "hatch_plugin_axis_set", &h->axis_set) &&
           gamepad_lookup(table, "hatch_plugin_axis_free", &h->axis_free);
}

const char *const gamepad_source_variable = "GAMEPAD_EVENT_SOURCE";
const char *const gamepad_directory_variable = "GAMEPAD_DEVICE_DIRECTORY";
constexpr uint gamepad_no_char = (uint)-1;            // buttons without a character
constexpr uint gamepad_none = (uint)-1;               // no axis, no code
constexpr unsigned gamepad_records_per_frame = 4096;  // a flood waits for the next frame
constexpr unsigned gamepad_fault_messages = 20;       // per source, then quiet
constexpr double gamepad_rescan_seconds = 3.0;        // without a watch on the directory

GamepadHost gamepad_host;
uint gamepad_codes[GP_BUTTON_COUNT];

// The platform code of each logical button: the predefined entries, and two
// of the plug-in's own for the buttons the table has no name for.
void gamepad_codes_get() {
    // In the order of GamepadButton.
    const uint index[] = {
        HATCH_BUTTON_FACE_A,         HATCH_BUTTON_FACE_B,
        HATCH_BUTTON_FACE_C,         HATCH_BUTTON_FACE_X,
        HATCH_BUTTON_FACE_Y,         HATCH_BUTTON_FACE_Z,
        HATCH_BUTTON_SHOLDER_LEFT_1, HATCH_BUTTON_SHOLDER_RIGHT_1,
        HATCH_BUTTON_SHOLDER_LEFT_2, HATCH_BUTTON_SHOLDER_RIGHT_2,
        HATCH_BUTTON_SHOLDER_LEFT_3, HATCH_BUTTON_SHOLDER_RIGHT_3,
        HATCH_BUTTON_SELECT,         HATCH_BUTTON_FIRST_FREE,
        HATCH_BUTTON_FIRST_FREE,     HATCH_BUTTON_UP,
        HATCH_BUTTON_DOWN,           HATCH_BUTTON_LEFT,
        HATCH_BUTTON_RIGHT,
    };
    static_assert(sizeof index / sizeof index[0] == GP_BUTTON_COUNT);
    for (unsigned b = 0; b < GP_BUTTON_COUNT; b++) {
        const char *name = b == GP_START ? "Start" : b == GP_MODE ? "Mode" : nullptr;
        gamepad_codes[b] = gamepad_host.button_allocate(index[b], name);
        if (gamepad_codes[b] == gamepad_none)
            printf("Gamepad: no free button for \"%s\"; it sends nothing.\n", name);
    }
}

// User ids the plug-in has taken; a controller plugged in later gets the
// first one no controller holds, so unplugging and plugging back keeps it.
struct GamepadUser {
    uint id;
    bool busy;
};
std::vector<GamepadUser> gamepad_users;

uint gamepad_user_take() {
    for (GamepadUser &u : gamepad_users)
        if (!u.busy) {
            u.busy = true;
            return u.id;
        }
    gamepad_users.push_back({gamepad_host.user_allocate(), true});
    return gamepad_users.back().id;
}

void gamepad_user_give_back(uint id) {
    for (GamepadUser &u : gamepad_users)
        if (u.id == id) u.busy = false;
}

struct GamepadEvents : GamepadPad::Sink {
    uint user = 0;
    void button(GamepadButton button, bool down) override {
        if (gamepad_codes[button] != gamepad_none)
            gamepad_host.button_set(user, gamepad_codes[button], down ? TRUE : FALSE,
                                    gamepad_no_char);
    }
};

struct GamepadQuiet : GamepadPad::Sink {
    void button(GamepadButton, bool) override {}
};

struct GamepadController {
    std::string path;
    GamepadReader reader;
    std::unique_ptr<GamepadPad> pad;  // while plugged in
    GamepadEvents events;
    uint axes[GAMEPAD_MAX_AXES];
    float shown[GAMEPAD_MAX_AXES][2];
    char name[128] = "";
    double playback = 0;  // frame time since a file source opened
    unsigned faults = 0;
    bool finished = false;  // closed for good; dropped after the frame
};

std::vector<std::unique_ptr<GamepadController>> gamepad_controllers;
GamepadWatch gamepad_watch;
bool gamepad_scanning = false;  // a directory of device nodes, not the environment's sources
std::string gamepad_device_directory = "/dev/input";
double gamepad_since_scan = 0;

void gamepad_plug(GamepadController &c, const GamepadCapabilities &caps) {
    c.pad = std::make_unique<GamepadPad>(caps);
    c.events.user = gamepad_user_take();
    for (unsigned i = 0; i < c.pad->axis_count(); i++) {
        const GamepadAxis &a = c.pad->axis(i);
        bool stick = a.kind == GP_AXIS_STICK;
        c.axes[i] = gamepad_host.axis_allocate(c.events.user, a.name,
                                               stick ? GAMEPAD_TYPE_STICK : GAMEPAD_TYPE_TRIGGER,
                                               stick ? 2 : 1);
        c.shown[i][0] = c.shown[i][1] = 0;
    }
    printf("Gamepad: %s (%s) is user %u with %u %s.\n", c.name, c.path.c_str(), c.events.user,
           c.pad->axis_count(), c.pad->axis_count() == 1 ? "axis" : "axes");
    fflush(stdout);
}

// The controller is gone: its buttons are let go, its axes read 0 (readers
// that look only at the user and type of a slot then see a stick at rest)
// and are freed, and its user waits for the next controller.
void gamepad_unplug(GamepadController &c, const char *why) {
    if (!c.pad) return;
    c.pad->release_all(c.events);
    for (unsigned i = 0; i < c.pad->axis_count(); i++) {
        gamepad_host.axis_set(c.axes[i], 0, 0, 0);
        gamepad_host.axis_free(c.axes[i]);
    }
    gamepad_user_give_back(c.events.user);
    printf("Gamepad: %s (%s, user %u) %s.\n", c.name, c.path.c_str(), c.events.user, why);
    fflush(stdout);
    c.pad.reset();
}

void gamepad_report_fault(GamepadController &c, const input_event &r, const char *fault) {
    if (c.faults < gamepad_fault_messages)
        printf("Gamepad: %s: record %llu is malformed (%s: type %u code %u value %d); skipped.\n",
               c.path.c_str(), (unsigned long long)c.reader.records_read(), fault, unsigned(r.type),
               unsigned(r.code), int(r.value));
    else if (c.faults == gamepad_fault_messages)
        printf("Gamepad: %s: further malformed records are skipped without a message.\n",
               c.path.c_str());
    fflush(stdout);
    c.faults++;
}

// Opens a device node (found in the directory, or named in the environment:
// from_source, which is told when it fails) and keeps it when it is a game
// controller; files and FIFOs always are.
void gamepad_device_try(const std::string &path, bool from_source) {
    for (const auto &c : gamepad_controllers)
        if (c->path == path && !c->finished) return;
    auto c = std::make_unique<GamepadController>();
    c->path = path;
    if (!c->reader.open(path.c_str())) {
        // Nodes this user may not read are the usual case while scanning.
        if (from_source)
            printf("Gamepad: cannot open the event source %s: %s.\n", path.c_str(),
                   errno == EINVAL ? "not a device, file or FIFO" : strerror(errno));
        return;
    }
    if (c->reader.kind() == GamepadSourceKind::device) {
        GamepadCapabilities caps;
        if (!gamepad_device_capabilities(c->reader.fd(), &caps) ||
            !gamepad_capabilities_are_gamepad(caps)) {
            if (from_source) printf("Gamepad: %s is not a game controller.\n", path.c_str());
            fflush(stdout);
            return;
        }
        gamepad_device_name(c->reader.fd(), c->name, sizeof c->name);
        gamepad_plug(*c, caps);
        GamepadQuiet quiet;  // what is held when it appears is no press
        gamepad_device_resync(c->reader.fd(), *c->pad, quiet);
    } else {
        std::snprintf(c->name, sizeof c->name, "Recorded controller");
        if (c->reader.kind() == GamepadSourceKind::file) {
            GamepadCapabilities caps;
            gamepad_capabilities_recorded(&caps);
            gamepad_plug(*c, caps);
        }
        // A FIFO's controller plugs in when its first record arrives.
    }
    gamepad_controllers.push_back(std::move(c));
}

void gamepad_scan_directory() {
    DIR *dir = opendir(gamepad_device_directory.c_str());
    if (dir == nullptr) return;
    while (dirent *e = readdir(dir))
        if (std::strncmp(e->d_name, "event", 5) == 0)
            gamepad_device_try(gamepad_device_directory + "/" + e->d_name, false);
    closedir(dir);
}

void gamepad_node_changed(void *, const char *name) {
    gamepad_device_try(gamepad_device_directory + "/" + name, false);
}

// Reads what the controller has for this frame, without blocking.
void gamepad_controller_read(GamepadController &c, double delta_time) {
    c.playback += delta_time;
    for (unsigned n = 0; n < gamepad_records_per_frame; n++) {
        input_event r;
        GamepadRead got = c.reader.next(&r, c.playback);
        if (got == GamepadRead::wait) break;
        if (got == GamepadRead::malformed) {
            gamepad_report_fault(c, r, c.reader.fault());
            continue;
        }
        if (got == GamepadRead::record) {
            if (!c.pad) {  // a FIFO's writer began
                GamepadCapabilities caps;
                gamepad_capabilities_recorded(&caps);
                gamepad_plug(c, caps);
            }
            c.pad->feed(r, c.events);
            if (c.pad->resync_wanted() && c.reader.kind() == GamepadSourceKind::device)
                gamepad_device_resync(c.reader.fd(), *c.pad, c.events);
            c.pad->resync_done();
            continue;
        }
        if (got == GamepadRead::truncated) {
            printf("Gamepad: %s ends inside a record (%zu of %zu bytes); skipped.\n",
                   c.path.c_str(), c.reader.truncated_bytes(), sizeof(input_event));
            fflush(stdout);
        }
        int error = c.reader.error();
        if (c.reader.kind() == GamepadSourceKind::fifo && got != GamepadRead::failed) {
            gamepad_unplug(c, "was unplugged (its writer closed the FIFO)");  // waits for the next
        } else {
            // A device pulled out fails with ENODEV (a terminal-like node
            // hangs up); any other failure ends the controller as well.
            char why[160];
            if (c.reader.kind() == GamepadSourceKind::file && got != GamepadRead::failed)
                std::snprintf(why, sizeof why, "was unplugged (end of the recording)");
            else if (got != GamepadRead::failed || error == ENODEV || error == EIO)
                std::snprintf(why, sizeof why, "was unplugged");
            else
                std::snprintf(why, sizeof why, "could not be read (%s)", strerror(error));
            gamepad_unplug(c, why);
            c.finished = true;
        }
        break;
    }
    if (!c.pad) return;
    for (unsigned i = 0; i < c.pad->axis_count(); i++) {
        float v[2];
        c.pad->value(i, v);
        if (v[0] == c.shown[i][0] && v[1] == c.shown[i][1]) continue;
        gamepad_host.axis_set(c.axes[i], v[0], v[1], 0);
        c.shown[i][0] = v[0];
        c.shown[i][1] = v[1];
    }
}

void gamepad_main(HInputState *input) {
    if (gamepad_scanning) {
        if (gamepad_watch.active()) {
            if (!gamepad_watch.poll(gamepad_node_changed, nullptr)) gamepad_since_scan = 0;
        } else if ((gamepad_since_scan += input->delta_time) >= gamepad_rescan_seconds) {
            gamepad_since_scan = 0;
            gamepad_watch.open(gamepad_device_directory.c_str());
            gamepad_scan_directory();
        }
    }
    for (auto &c : gamepad_controllers) gamepad_controller_read(*c, input->delta_time);
    for (size_t i = 0; i < gamepad_controllers.size();)
        if (gamepad_controllers[i]->finished)
            gamepad_controllers.erase(gamepad_controllers.begin() + long(i));
        else
            i++;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void *ambit_lib_main(AmbitFunctionList *table) {
    // A host that starts again in the same process (as tests do) may load
    // this very library a second time: begin from nothing.
    gamepad_controllers.clear();
    gamepad_users.clear();
    gamepad_watch.close();
    gamepad_scanning = false;
    gamepad_since_scan = 0;
    if (!gamepad_host_get(table, &gamepad_host)) return nullptr;
    gamepad_codes_get();
    if (const char *sources = std::getenv(gamepad_source_variable); sources && *sources) {
        // Paths separated by ':' stand for one controller each.
        std::string list = sources;
        for (size_t at = 0; at <= list.size();) {
            size_t end = list.find(':', at);
            if (end == std::string::npos) end = list.size();
            if (end > at) gamepad_device_try(list.substr(at, end - at), true);
            at = end + 1;
        }
    } else {
        const char *directory = std::getenv(gamepad_directory_variable);
        gamepad_device_directory = directory && *directory ? directory : "/dev/input";
        gamepad_scanning = true;
        gamepad_watch.open(gamepad_device_directory.c_str());
        gamepad_scan_directory();
    }
    gamepad_host.callback_set_main(gamepad_main);
    return nullptr;
}
