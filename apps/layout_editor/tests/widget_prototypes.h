/* The calling forms of the widgets that the export calls and quiver.h does not
 * declare yet (text button and button list, icon button, toggle and popup,
 * the three radial widgets), as those widgets are described. Force-included
 * by the export compile test so that the export of every type is checked
 * against them now; when quiver.h declares them this file goes, and the test
 * compiles against quiver.h alone (a declaration that differs from these
 * already fails to compile here). */
#ifndef LAYOUT_EDITOR_WIDGET_PROTOTYPES_H
#define LAYOUT_EDITOR_WIDGET_PROTOTYPES_H

#include "quiver.h"

boolean quiver_text_button(HInputState *input, void *id, float pos_x, float pos_y, float center,
                           float size, float spacing, const char *text, float red, float green,
                           float blue, float alpha, float red_active, float green_active,
                           float blue_active, float alpha_active);
uint quiver_text_button_list(HInputState *input, void *id, float pos_x, float pos_y, float center,
                             float size, float spacing, const char **texts, uint count, float red,
                             float green, float blue, float alpha, float red_active,
                             float green_active, float blue_active, float alpha_active);
boolean quiver_widget_icon_button(HInputState *input, void *id, uint icon, float pos_x, float pos_y,
                                  float scale, float timer, float *color);
boolean quiver_widget_icon_toggle(HInputState *input, void *id, boolean *state, uint icon,
                                  float pos_x, float pos_y, float scale, float timer);
boolean quiver_popup_detect_icon(HInputState *input, void *id, uint icon, float pos_x, float pos_y,
                                 float scale, float timer,
                                 void (*func)(HInputState *input, float time, void *user),
                                 void *user, boolean displace, void *unused);
boolean quiver_widget_slider_radial(HInputState *input, void *id, float *value, float pos_x,
                                    float pos_y, float scale, float size, float unused_a,
                                    float unused_b, float timer, float *color);
boolean quiver_widget_wheel_radial(HInputState *input, void *id, float *color, float pos_x,
                                   float pos_y, float scale, float size, float timer);
boolean quiver_widget_select_radial(HInputState *input, void *id, uint *selected,
                                    const char **labels, uint count, float pos_x, float pos_y,
                                    float scale, void *unused, float timer);

#endif
