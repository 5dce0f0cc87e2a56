// The Linux build's bindings in the order tried: Wayland first (it declines
// quietly without WAYLAND_DISPLAY), then X11.
#include "h_posix.h"

const HWindowSystem *const h_window_systems[] = {&h_wayland_window_system, &h_x11_window_system,
                                                 nullptr};
