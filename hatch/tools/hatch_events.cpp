// hatch_events: opens the platform's window and writes, frame by frame, every
// button event, character and pointer change to standard output (which
// hatch_init sends to my_stdout.txt). A person can watch it, and the
// end-to-end tests read it back.
//
// Lines, all starting with the frame number:
//   <frame> button press|release "<name>" code <code> user <user> character <c>
//   <frame> char <code> user <user>
//   <frame> pointer <slot> "<name>" x <x> y <y> buttons <0/1 per button>
#include "hatch.h"
#include "tool_options.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

namespace {

void print_events(const HInputState *input) {
    for (uint i = 0; i < input->button_event_count; ++i) {
        const HButtonEvent &e = input->button_event[i];
        if (e.button == uint(-1)) {
            std::printf("%u char %u user %u\n", input->frame_number, e.character, e.user_id);
            continue;
        }
        char name[64] = "?";
        hatch_button_get_name(e.user_id, e.button, name, sizeof name);
        std::printf("%u button %s \"%s\" code %u user %u character %u\n", input->frame_number,
                    e.state ? "press" : "release", name, e.button, e.user_id, e.character);
    }
}

bool buttons_changed(const HPointer &p) {
    for (uint b = 0; b < p.button_count && b < 16; ++b)
        if (p.button[b] != p.last_button[b]) return true;
    return false;
}

void print_pointers(const HInputState *input) {
    for (uint i = 0; i < input->pointer_count; ++i) {
        const HPointer &p = input->pointers[i];
        if (p.delta_pointer_x == 0.0f && p.delta_pointer_y == 0.0f && !buttons_changed(p)) continue;
        std::printf("%u pointer %u \"%s\" x %.5f y %.5f buttons ", input->frame_number, i, p.name,
                    p.pointer_x, p.pointer_y);
        for (uint b = 0; b < p.button_count && b < 16; ++b) std::putchar(p.button[b] ? '1' : '0');
        std::putchar('\n');
    }
}

void action(HInputState *input, void *) {
    switch (input->mode) {
        case HAM_EVENT:
            print_events(input);
            print_pointers(input);
            break;
        case HAM_DRAW: {
            // A held mouse button lights the window up, so a person sees input arrive.
            bool held = input->pointers[0].button[0] || input->pointers[0].button[1] ||
                        input->pointers[0].button[2];
            float pulse = 0.5f + 0.5f * float(std::sin(input->minute_time * 6.2831853 * 60.0));
            glClearColor(held ? 0.9f : 0.1f, 0.15f + 0.1f * pulse, 0.25f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            break;
        }
        case HAM_MAIN:
            std::fflush(stdout);
            break;
    }
}

}  // namespace

int main(int argc, char **argv) {
    const ToolUsage tool = {
        "hatch_events",
        "",
        "Opens a bare window and prints, frame by frame, every button event,\n"
        "character and pointer change to my_stdout.txt in the working folder.\n",
        0,
        0,
        nullptr};
    if (int status = tool_options_check(tool, argc, argv); status >= 0) return status;
    hatch_init(0, argc, argv, 800, 600, 0, FALSE, "Hatch Events");
    hatch_action_func_set(action, nullptr);
    hatch_launch_main_loop();
    std::printf("window closed after %u frames\n", hatch_get_input_state()->frame_number);
    std::fflush(stdout);
    return 0;
}
