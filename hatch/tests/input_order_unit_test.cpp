// Every press and release reaches a frame, in the order it came: a press and
// its release before one frame show as down in that frame and up in the
// next, for the mouse, touch points and plug-in pointers, with the keys that
// came between them kept in place.
#include "core_fixture.h"

#include <string>
#include <vector>

namespace {

// One input as the window system or a plug-in sends it.
struct In {
    enum Kind {
        MOUSE_DOWN,
        MOUSE_UP,
        RIGHT_DOWN,
        RIGHT_UP,
        MOVE,
        KEY_DOWN,
        KEY_UP,
        TOUCH,
        PEN,
        PEN_KEY
    };
    Kind kind;
    std::vector<HTouchPoint> touch = {};
    boolean pen = FALSE;  // PEN: the plug-in pointer's first button; PEN_KEY: the key's state
};

const In Ld{In::MOUSE_DOWN}, Lu{In::MOUSE_UP}, Rd{In::RIGHT_DOWN}, Ru{In::RIGHT_UP}, Mv{In::MOVE},
    Ad{In::KEY_DOWN}, Au{In::KEY_UP}, PenDown{In::PEN, {}, TRUE}, PenUp{In::PEN, {}, FALSE},
    PenAd{In::PEN_KEY, {}, TRUE}, PenAu{In::PEN_KEY, {}, FALSE};

In Touch(std::vector<HTouchPoint> points) { return In{In::TOUCH, std::move(points)}; }
HTouchPoint Down(uint32_t id) { return {40000, 30000, id, H_TOUCHEVENTF_DOWN}; }
HTouchPoint Up(uint32_t id) { return {40000, 30000, id, H_TOUCHEVENTF_UP}; }

uint g_pen = (uint)-1;

void Send(const In &in) {
    switch (in.kind) {
        case In::MOUSE_DOWN:
            h_fake_push(H_WM_LBUTTONDOWN);
            break;
        case In::MOUSE_UP:
            h_fake_push(H_WM_LBUTTONUP);
            break;
        case In::RIGHT_DOWN:
            h_fake_push(H_WM_RBUTTONDOWN);
            break;
        case In::RIGHT_UP:
            h_fake_push(H_WM_RBUTTONUP);
            break;
        case In::MOVE:
            h_fake().cursor_x += 40;
            h_fake_push(H_WM_MOUSEMOVE);
            break;
        case In::KEY_DOWN:
            h_fake_key('A', true);
            break;
        case In::KEY_UP:
            h_fake_key('A', false);
            break;
        case In::TOUCH:
            h_fake_touch(in.touch);
            break;
        case In::PEN:
            hatch_plugin_pointer_set(g_pen, 0.0f, 0.0f, &in.pen);
            break;
        case In::PEN_KEY:
            hatch_plugin_button_set(2, 'A', in.pen, 0);
            break;
    }
}

// What the event pass sees: "<slot>.<button><+ pressed, - released, = held>"
// for every pointer button that is or was down, then "A+" / "A-" for the keys.
std::string g_seen;
void Observe(HInputState *input, void *) {
    if (input->mode != HAM_EVENT) return;
    std::string seen;
    for (uint slot = 0; slot < input->pointer_count; slot++) {
        const HPointer &p = input->pointers[slot];
        for (uint b = 0; b < p.button_count; b++) {
            if (!p.button[b] && !p.last_button[b]) continue;
            char edge = p.button[b] && p.last_button[b] ? '=' : p.button[b] ? '+' : '-';
            seen += std::to_string(slot) + "." + std::to_string(b) + edge + " ";
        }
    }
    for (uint i = 0; i < input->button_event_count; i++) {
        const HButtonEvent &e = input->button_event[i];
        if (e.button == 'A') seen += std::string("A") + (e.state ? "+" : "-") + " ";
    }
    if (!seen.empty()) seen.pop_back();
    g_seen = seen;
}

}  // namespace

TEST_F(CoreTest, EveryPressAndReleaseReachesAFrameInOrder) {
    struct Case {
        const char *name;
        std::vector<std::vector<In>> frames;  // what arrives before each frame
        std::vector<std::string> seen;        // what each frame's event pass sees
    };
    // Slot 0 is the mouse, 1 the plug-in pen, touch points take 2 and up.
    const Case cases[] = {
        {"tap", {{Ld, Lu}, {}, {}}, {"0.0+", "0.0-", ""}},
        {"press and release in frames of their own", {{Ld}, {Lu}, {}}, {"0.0+", "0.0-", ""}},
        {"double tap", {{Ld, Lu, Ld, Lu}, {}, {}, {}, {}}, {"0.0+", "0.0-", "0.0+", "0.0-", ""}},
        {"release and press again while held",
         {{Ld}, {Lu, Ld}, {}, {}},
         {"0.0+", "0.0-", "0.0+", "0.0="}},
        {"press, move, release", {{Ld, Mv, Mv, Lu}, {}, {}}, {"0.0+", "0.0-", ""}},
        {"two buttons tapped together", {{Ld, Rd, Lu, Ru}, {}, {}}, {"0.0+ 0.1+", "0.0- 0.1-", ""}},
        {"taps on two touch points at once",
         {{Touch({Down(7), Down(9)}), Touch({Up(7), Up(9)})}, {}, {}},
         {"2.0+ 3.0+", "2.0- 3.0-", ""}},
        {"mouse and touch tapped together",
         {{Ld, Touch({Down(7)}), Lu, Touch({Up(7)})}, {}, {}},
         {"0.0+ 2.0+", "0.0- 2.0-", ""}},
        {"key and click interleaved", {{Ld, Ad, Lu, Au}, {}, {}}, {"0.0+ A+", "0.0- A-", ""}},
        {"key before the click stays first", {{Ad, Au, Ld, Lu}, {}}, {"0.0+ A+ A-", "0.0-"}},
        {"plug-in pointer tap", {{PenDown, PenUp}, {}, {}}, {"1.0+", "1.0-", ""}},
        {"plug-in double tap",
         {{PenDown, PenUp, PenDown, PenUp}, {}, {}, {}, {}},
         {"1.0+", "1.0-", "1.0+", "1.0-", ""}},
        {"plug-in key and tap interleaved",
         {{PenDown, PenAd, PenUp, PenAu}, {}, {}},
         {"1.0+ A+", "1.0- A-", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        h_fake_reset();
        h_fake().cursor_x = 400;
        h_fake().cursor_y = 300;
        Start();
        g_pen = hatch_plugin_pointer_allocate(2, 1, 0.0f, 0.0f, "pen");
        ASSERT_EQ(g_pen, 1u);
        ASSERT_TRUE(Frame());
        hatch_action_func_set(Observe, nullptr);
        std::vector<std::string> seen;
        for (const std::vector<In> &frame : c.frames) {
            for (const In &in : frame) Send(in);
            g_seen = "(no event pass)";
            ASSERT_TRUE(Frame());
            seen.push_back(g_seen);
        }
        EXPECT_EQ(seen, c.seen);
        hatch_action_func_set(nullptr, nullptr);
    }
}

TEST_F(CoreTest, ContinuousMotionIsNeverHeldBack) {
    // A high-rate mouse: hundreds of moves per frame with a click among them
    // still leave every frame with the latest cursor position.
    Start();
    ASSERT_TRUE(Frame());
    for (int frame = 0; frame < 4; frame++) {
        for (int i = 0; i < 200; i++) {
            h_fake().cursor_x = 400 + (i % 40);
            h_fake_push(H_WM_MOUSEMOVE);
            if (i == 100) h_fake_push(frame % 2 == 0 ? H_WM_LBUTTONDOWN : H_WM_LBUTTONUP);
        }
        ASSERT_TRUE(Frame());
        EXPECT_TRUE(h_fake().messages.empty());
        EXPECT_EQ(mouse().button[0], frame % 2 == 0);
        EXPECT_FLOAT_EQ(mouse().pointer_x, 39.0f / 400.0f);
    }
}
