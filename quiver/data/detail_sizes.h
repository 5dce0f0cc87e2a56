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

/* icon widths in pixels per eye class: class c < QUIVER_ICON_CONES for an
 * eye within cone c of QUIVER_ICON_CONE_DEGREES (and not a narrower one) at
 * least QUIVER_ICON_FRONT_DISTANCE icon widths away, class QUIVER_ICON_CONES
 * for any other; 0: never (level 0, full detail, has no limit and 0 here; a
 * front level is never drawn for an eye outside its cone) */
#define QUIVER_ICON_EYE_CLASSES (QUIVER_ICON_CONES + 1)
extern const float quiver_icon_level_sizes[QUIVER_ICON_EYE_CLASSES][QUIVER_ICON_LEVELS]
                                          [QUIVER_ICON_COUNT];
/* cap heights in pixels of the font's levels 1 and on */
extern const float quiver_font_level_sizes[QUIVER_FONT_LEVELS];

#ifdef __cplusplus
}
#endif

#endif
