/* Up to which size in pixels each level of detail of the icons and of the
 * font draws within the bound of full detail (measured on screen by
 * quiver/tools/detail_sizes.cpp into detail_sizes.cpp): drawn with 4x
 * multisampling, at most 2% of the pixels covered differ and none by more
 * than 64 of 255 in a channel. Above a level's size a finer level is drawn. */
#ifndef QUIVER_DETAIL_SIZES_H
#define QUIVER_DETAIL_SIZES_H

#include "font_glyphs.h"
#include "icon_meshes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* icon widths in pixels, facing the eye (within Q_OBJECT_FACING_DEGREES) and
 * turned any way; level 0 (full detail) has no limit and 0 here */
extern const float quiver_icon_level_sizes[QUIVER_ICON_LEVELS][QUIVER_ICON_COUNT];
extern const float quiver_icon_level_sizes_turned[QUIVER_ICON_LEVELS][QUIVER_ICON_COUNT];
/* cap heights in pixels of the font's levels 1 and on */
extern const float quiver_font_level_sizes[QUIVER_FONT_LEVELS];

#ifdef __cplusplus
}
#endif

#endif
