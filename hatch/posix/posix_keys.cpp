// Keysyms to the Win32 virtual key codes that the button table uses. X11 and
// xkbcommon share the keysym numbers, so both Linux bindings use this table.
#include "h_posix.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <iterator>

namespace {

struct KeyMapping {
    uint32_t keysym;
    uint32_t vk;
};

// Sorted by keysym for the binary search. Letters, digits and F-keys are ranges
// handled in code.
constexpr KeyMapping kKeys[] = {
    {XKB_KEY_space, 32},
    {XKB_KEY_apostrophe, 222},    // VK_OEM_7
    {XKB_KEY_comma, 188},         // VK_OEM_COMMA
    {XKB_KEY_minus, 189},         // VK_OEM_MINUS
    {XKB_KEY_period, 190},        // VK_OEM_PERIOD
    {XKB_KEY_slash, 191},         // VK_OEM_2
    {XKB_KEY_semicolon, 186},     // VK_OEM_1
    {XKB_KEY_less, 226},          // VK_OEM_102, the extra key of ISO keyboards
    {XKB_KEY_equal, 187},         // VK_OEM_PLUS
    {XKB_KEY_bracketleft, 219},   // VK_OEM_4
    {XKB_KEY_backslash, 220},     // VK_OEM_5
    {XKB_KEY_bracketright, 221},  // VK_OEM_6
    {XKB_KEY_grave, 192},         // VK_OEM_3
    {XKB_KEY_ISO_Level3_Shift, 18},
    {XKB_KEY_ISO_Left_Tab, 9},
    {XKB_KEY_BackSpace, 8},
    {XKB_KEY_Tab, 9},
    {XKB_KEY_Clear, 12},
    {XKB_KEY_Return, 13},
    {XKB_KEY_Pause, 19},
    {XKB_KEY_Scroll_Lock, 145},
    {XKB_KEY_Sys_Req, 44},
    {XKB_KEY_Escape, 27},
    {XKB_KEY_Home, 36},
    {XKB_KEY_Left, 37},
    {XKB_KEY_Up, 38},
    {XKB_KEY_Right, 39},
    {XKB_KEY_Down, 40},
    {XKB_KEY_Prior, 33},
    {XKB_KEY_Next, 34},
    {XKB_KEY_End, 35},
    {XKB_KEY_Select, 41},
    {XKB_KEY_Print, 44},  // VK_SNAPSHOT
    {XKB_KEY_Execute, 43},
    {XKB_KEY_Insert, 45},
    {XKB_KEY_Menu, 93},  // VK_APPS
    {XKB_KEY_Cancel, 3},
    {XKB_KEY_Help, 47},
    {XKB_KEY_Break, 3},  // VK_CANCEL: Control+Pause, as Win32's Ctrl+Break
    {XKB_KEY_Num_Lock, 144},
    {XKB_KEY_KP_Space, 32},
    {XKB_KEY_KP_Tab, 9},
    {XKB_KEY_KP_Enter, 13},
    {XKB_KEY_KP_Home, 36},
    {XKB_KEY_KP_Left, 37},
    {XKB_KEY_KP_Up, 38},
    {XKB_KEY_KP_Right, 39},
    {XKB_KEY_KP_Down, 40},
    {XKB_KEY_KP_Prior, 33},
    {XKB_KEY_KP_Next, 34},
    {XKB_KEY_KP_End, 35},
    {XKB_KEY_KP_Begin, 12},  // VK_CLEAR, as the keypad 5 without Num Lock
    {XKB_KEY_KP_Insert, 45},
    {XKB_KEY_KP_Delete, 46},
    {XKB_KEY_KP_Multiply, 106},
    {XKB_KEY_KP_Add, 107},
    {XKB_KEY_KP_Separator, 108},
    {XKB_KEY_KP_Subtract, 109},
    {XKB_KEY_KP_Decimal, 110},
    {XKB_KEY_KP_Divide, 111},
    {XKB_KEY_Shift_L, 16},
    {XKB_KEY_Shift_R, 16},
    {XKB_KEY_Control_L, 17},
    {XKB_KEY_Control_R, 17},
    {XKB_KEY_Caps_Lock, 20},
    {XKB_KEY_Meta_L, 18},
    {XKB_KEY_Meta_R, 18},
    {XKB_KEY_Alt_L, 18},
    {XKB_KEY_Alt_R, 18},
    {XKB_KEY_Super_L, 91},  // VK_LWIN
    {XKB_KEY_Super_R, 92},  // VK_RWIN
    {XKB_KEY_Delete, 46},
};

static_assert(std::is_sorted(std::begin(kKeys), std::end(kKeys),
                             [](const KeyMapping &a, const KeyMapping &b) {
                                 return a.keysym < b.keysym;
                             }));

bool is_keypad(uint32_t keysym) { return keysym >= XKB_KEY_KP_Space && keysym <= XKB_KEY_KP_9; }

}  // namespace

uint32_t h_virtual_key(uint32_t keysym, uint32_t state_keysym) {
    // The unshifted symbol names the key, as a Win32 key code does; keypad keys
    // follow Num Lock (digits with it, cursor keys without).
    if (is_keypad(keysym) && is_keypad(state_keysym)) keysym = state_keysym;
    // Control turns Pause into Break, which Win32 reports as VK_CANCEL ("Cancel").
    if (state_keysym == XKB_KEY_Break) keysym = state_keysym;

    if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z) return uint32_t(keysym - XKB_KEY_a + 'A');
    if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) return uint32_t(keysym);
    if (keysym >= XKB_KEY_0 && keysym <= XKB_KEY_9) return uint32_t(keysym);
    if (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9)
        return uint32_t(keysym - XKB_KEY_KP_0 + 96);
    if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F24) return uint32_t(keysym - XKB_KEY_F1 + 112);

    const KeyMapping *end = std::end(kKeys);
    const KeyMapping *found = std::lower_bound(
        std::begin(kKeys), end, keysym,
        [](const KeyMapping &mapping, uint32_t key) { return mapping.keysym < key; });
    return found != end && found->keysym == keysym ? found->vk : 0;
}
