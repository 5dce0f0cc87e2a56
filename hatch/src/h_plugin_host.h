// Shared between the plug-in host's own files (plugin_host.cpp,
// plugin_table.cpp, image_warp.cpp); the rest of the core uses h_internal.h.
#pragma once

#include "h_internal.h"

// The one function table every plug-in receives.
AmbitFunctionList *h_plugin_table();
// Empties the image-warp list and forgets the start-up warp count.
void h_image_warp_list_clear();
