// Manipulators run frame by frame on the fake window system (see
// widgets/widget_frames.h) before a tilted and turned camera five units away.
// The test scripts the mouse, a second pointer and a gamepad user, and reads
// back the value, the result of each pass and where the handles were drawn.
#pragma once

#include "q_manipulator.h"
#include "widgets/widget_frames.h"

#include <cmath>
#include <vector>

struct DrawnIcon {
    uint icon;
    float view[3];  // the icon's origin in view space
    bool colored;
    float width;    // the icon's size times the length of its frame's x axis
    float top[16];  // the frame it was drawn in
    float at[3];    // its position in that frame
};

class ManipulatorFrames : public WidgetFrames {
protected:
    void SetUp() override {
        WidgetFrames::SetUp();
        camera_set(20, -30);
        icons().clear();
        q_manipulator_icon_observer_set(observe);
        h_fake().counter = 0;
    }
    void TearDown() override {
        q_manipulator_icon_observer_set(nullptr);
        WidgetFrames::TearDown();
    }

    // The camera: tilted down by tilt degrees, turned by turn about y.
    void camera_set(float tilt, float turn) {
        const float a = float(kHeight) / float(kWidth);
        o_matrix_identity(&camera);
        o_matrix_frustum(&camera, -0.05f, 0.05f, -0.05f * a, 0.05f * a, 0.05f, 100);
        o_matrix_translate(&camera, 0, 0, -5);
        o_matrix_rotate(&camera, tilt, 1, 0, 0);
        o_matrix_rotate(&camera, turn, 0, 1, 0);
    }

    // Frames of 1/60 s, so timers and easing see time pass.
    void Tick(int count = 1) {
        for (int i = 0; i < count; i++) {
            h_fake().counter += 1000000000ull / 60;
            Frame();
        }
    }

    void screen(const float *p, float *s) { ASSERT_LT(o_matrix_screen_position(&camera, p, s), 0); }
    float view_z(const float *p) { return o_matrix_screen_position(&camera, p, nullptr); }
    void MouseAt(const float *s, float dx = 0, float dy = 0) { MouseTo(s[0] + dx, s[1] + dy); }
    // Press over the screen point, a frame; then each step of motion a frame.
    void PressAt(const float *s) {
        MouseAt(s);
        MouseButton(true);
        Tick();
    }
    void Release() {
        MouseButton(false);
        Tick();
    }
    const HPointer &mouse() { return input()->pointers[0]; }

    // A gamepad user focused on (id, part), with a stick axis.
    uint user_add(void *id, uint part, const float *pos) {
        uint user = hatch_plugin_user_allocate();
        o_matrix_set(&camera);
        float geometry[16] = {};
        quiver_element_project(pos, geometry);
        quiver_element_user_focus_set(user, id, part, QUIVER_ELEMENT_POINT, geometry);
        stick_ = hatch_plugin_axis_allocate(user, "stick", 1, 2);
        return user;
    }
    void FaceA(uint user, bool down) {
        hatch_plugin_button_set(user, hatch_buttons[HATCH_BUTTON_FACE_A].code, down, uint(-1));
    }
    void Stick(float x, float y) { hatch_plugin_axis_set(stick_, x, y, 0); }

    static std::vector<DrawnIcon> &icons() {
        static std::vector<DrawnIcon> list;
        return list;
    }
    // The icons of the latest draw pass with this number.
    static std::vector<DrawnIcon> icons_of(uint icon) {
        std::vector<DrawnIcon> found;
        for (const DrawnIcon &d : icons())
            if (d.icon == icon) found.push_back(d);
        return found;
    }
    static float distance(const float *a, const float *b) {
        return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                         (a[2] - b[2]) * (a[2] - b[2]));
    }
    // The inverse of to_view for the camera's rigid view (rotation and translation).
    void to_object(const float *v, float *p) {
        const float *t = camera.stack[0];
        const float d[3] = {v[0] - t[12], v[1] - t[13], v[2] - t[14]};
        for (int c = 0; c < 3; c++)
            p[c] = t[4 * c] * d[0] + t[4 * c + 1] * d[1] + t[4 * c + 2] * d[2];
    }
    void to_view(const float *p, float *v) {
        const float *t = camera.stack[0];
        for (int r = 0; r < 3; r++)
            v[r] = t[r] * p[0] + t[4 + r] * p[1] + t[8 + r] * p[2] + t[12 + r];
    }

    // Results of the three passes of the latest frame, by HActionMode.
    boolean results[3] = {};
    void record(HInputState *in, boolean result) {
        results[in->mode] = result;
        if (in->mode == HAM_DRAW) draw_frame_ = in->frame_number;
    }
    bool all_results(bool expected) {
        return bool(results[0]) == expected && bool(results[1]) == expected &&
               bool(results[2]) == expected;
    }

    OMatrix camera;

private:
    static void observe(uint icon, const float *top, const float *p, float size,
                        const float *color) {
        static uint frame = uint(-1);
        HInputState *in = hatch_get_input_state();
        if (in->frame_number != frame) {
            frame = in->frame_number;
            icons().clear();
        }
        DrawnIcon d{icon,
                    {},
                    color != nullptr,
                    size * std::sqrt(top[0] * top[0] + top[1] * top[1] + top[2] * top[2]),
                    {},
                    {}};
        for (int r = 0; r < 3; r++)
            d.view[r] = top[r] * p[0] + top[4 + r] * p[1] + top[8 + r] * p[2] + top[12 + r];
        for (int k = 0; k < 16; k++) d.top[k] = top[k];
        for (int k = 0; k < 3; k++) d.at[k] = p[k];
        icons().push_back(d);
    }
    uint stick_ = 0;
    uint draw_frame_ = 0;
};
