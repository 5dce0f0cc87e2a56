// X keysyms to the Win32 virtual key codes that the button table uses.
#include "x11_internal.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <iterator>

namespace {

struct KeyMapping {
    KeySym keysym;
    uint32_t vk;
};

// Sorted by keysym for the binary search. Letters, digits and F-keys are ranges
// handled in code.
constexpr KeyMapping kKeys[] = {
    {XK_space, 32},
    {XK_apostrophe, 222},    // VK_OEM_7
    {XK_comma, 188},         // VK_OEM_COMMA
    {XK_minus, 189},         // VK_OEM_MINUS
    {XK_period, 190},        // VK_OEM_PERIOD
    {XK_slash, 191},         // VK_OEM_2
    {XK_semicolon, 186},     // VK_OEM_1
    {XK_less, 226},          // VK_OEM_102, the extra key of ISO keyboards
    {XK_equal, 187},         // VK_OEM_PLUS
    {XK_bracketleft, 219},   // VK_OEM_4
    {XK_backslash, 220},     // VK_OEM_5
    {XK_bracketright, 221},  // VK_OEM_6
    {XK_grave, 192},         // VK_OEM_3
    {XK_ISO_Level3_Shift, 18},
    {XK_ISO_Left_Tab, 9},
    {XK_BackSpace, 8},
    {XK_Tab, 9},
    {XK_Clear, 12},
    {XK_Return, 13},
    {XK_Pause, 19},
    {XK_Scroll_Lock, 145},
    {XK_Sys_Req, 44},
    {XK_Escape, 27},
    {XK_Home, 36},
    {XK_Left, 37},
    {XK_Up, 38},
    {XK_Right, 39},
    {XK_Down, 40},
    {XK_Prior, 33},
    {XK_Next, 34},
    {XK_End, 35},
    {XK_Select, 41},
    {XK_Print, 44},  // VK_SNAPSHOT
    {XK_Execute, 43},
    {XK_Insert, 45},
    {XK_Menu, 93},  // VK_APPS
    {XK_Cancel, 3},
    {XK_Help, 47},
    {XK_Break, 3},  // VK_CANCEL: Control+Pause, as Win32's Ctrl+Break
    {XK_Num_Lock, 144},
    {XK_KP_Space, 32},
    {XK_KP_Tab, 9},
    {XK_KP_Enter, 13},
    {XK_KP_Home, 36},
    {XK_KP_Left, 37},
    {XK_KP_Up, 38},
    {XK_KP_Right, 39},
    {XK_KP_Down, 40},
    {XK_KP_Prior, 33},
    {XK_KP_Next, 34},
    {XK_KP_End, 35},
    {XK_KP_Begin, 12},  // VK_CLEAR, as the keypad 5 without Num Lock
    {XK_KP_Insert, 45},
    {XK_KP_Delete, 46},
    {XK_KP_Multiply, 106},
    {XK_KP_Add, 107},
    {XK_KP_Separator, 108},
    {XK_KP_Subtract, 109},
    {XK_KP_Decimal, 110},
    {XK_KP_Divide, 111},
    {XK_Shift_L, 16},
    {XK_Shift_R, 16},
    {XK_Control_L, 17},
    {XK_Control_R, 17},
    {XK_Caps_Lock, 20},
    {XK_Meta_L, 18},
    {XK_Meta_R, 18},
    {XK_Alt_L, 18},
    {XK_Alt_R, 18},
    {XK_Super_L, 91},  // VK_LWIN
    {XK_Super_R, 92},  // VK_RWIN
    {XK_Delete, 46},
};

static_assert(std::is_sorted(std::begin(kKeys), std::end(kKeys),
                             [](const KeyMapping &a, const KeyMapping &b) {
                                 return a.keysym < b.keysym;
                             }));

bool is_keypad(KeySym keysym) { return keysym >= XK_KP_Space && keysym <= XK_KP_9; }

}  // namespace

uint32_t h_x11_virtual_key(XKeyEvent *event, KeySym state_keysym) {
    // The unshifted symbol names the key, as a Win32 key code does; keypad keys
    // follow Num Lock (digits with it, cursor keys without).
    KeySym keysym = XLookupKeysym(event, 0);
    if (is_keypad(keysym) && is_keypad(state_keysym)) keysym = state_keysym;
    // Control turns Pause into Break, which Win32 reports as VK_CANCEL ("Cancel").
    if (state_keysym == XK_Break) keysym = state_keysym;

    if (keysym >= XK_a && keysym <= XK_z) return uint32_t(keysym - XK_a + 'A');
    if (keysym >= XK_A && keysym <= XK_Z) return uint32_t(keysym);
    if (keysym >= XK_0 && keysym <= XK_9) return uint32_t(keysym);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return uint32_t(keysym - XK_KP_0 + 96);
    if (keysym >= XK_F1 && keysym <= XK_F24) return uint32_t(keysym - XK_F1 + 112);

    const KeyMapping *end = std::end(kKeys);
    const KeyMapping *found = std::lower_bound(
        std::begin(kKeys), end, keysym,
        [](const KeyMapping &mapping, KeySym key) { return mapping.keysym < key; });
    return found != end && found->keysym == keysym ? found->vk : 0;
}
