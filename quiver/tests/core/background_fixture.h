// The fixture of the background panel tests without a display: the current
// matrix is a frustum in which the plane z = 0 of the model view projects to
// its own x, y; draw observers record the surfaces and images drawn.
#pragma once

#include "quiver.h"

#include "q_background.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

void h_buttons_build();  // the platform's button table, built here without hatch_init

namespace {

int ids[4];  // element ids are addresses; never dereferenced
constexpr uint kFloats = QUIVER_BACKGROUND_VERTEX_FLOATS;

std::vector<std::vector<float>> g_surfaces;  // vertices of each surface draw
struct ImageDraw {
    float model_view[16], uv[4];
};
std::vector<ImageDraw> g_images;

void record_surface(const float *v, uint count) { g_surfaces.emplace_back(v, v + count * kFloats); }
void record_image(const float *m, const float *uv) {
    ImageDraw d;
    std::copy(m, m + 16, d.model_view);
    std::copy(uv, uv + 4, d.uv);
    g_images.push_back(d);
}

struct Range {
    float low = 1e9f, high = -1e9f;
    void add(float v) { low = std::min(low, v), high = std::max(high, v); }
};

class Backgrounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() { h_buttons_build(); }
    void SetUp() override {
        quiver_element_init();
        q_background_state_reset();
        previous_ = o_matrix_get();
        o_matrix_identity(&matrix_);
        o_matrix_frustum(&matrix_, -1, 1, -0.75f, 0.75f, 1, 100);
        o_matrix_translate(&matrix_, 0, 0, -1);
        o_matrix_set(&matrix_);
        input_.pointers = pointers_;
        input_.pointer_count = 1;
        input_.user_count = 2;
        input_.delta_time = 0.1;
        input_.frame_number = next_frame_;
        next_frame_ += 1000;
        g_surfaces.clear();
        g_images.clear();
        q_background_surface_observer_set(record_surface);
        q_background_image_observer_set(record_image);
    }
    void TearDown() override {
        q_background_surface_observer_set(nullptr);
        q_background_image_observer_set(nullptr);
        o_matrix_set(previous_);
    }
    // A draw pass starts the frame's element list with a point far outside,
    // so that a frame in which a panel registers nothing has a list of its own.
    void pass(HActionMode mode) {
        input_.mode = mode;
        const float far_away[3] = {5, 5, 0};
        if (mode == HAM_DRAW) quiver_element_add_point(&input_, &sentinel_, 0, far_away);
    }
    void next_frame() {
        input_.frame_number++;
        input_.button_event_count = 0;
        for (HPointer &p : pointers_) {
            std::copy(p.button, p.button + 16, p.last_button);
            p.delta_pointer_x = p.delta_pointer_y = 0;
        }
    }
    const QElement &last_element() {
        uint count;
        const QElement *list = quiver_element_list_get(&count);
        return list[count - 1];
    }
    // Elements the panels registered in this frame's draw pass.
    uint registered() {
        uint count, panels = 0;
        const QElement *list = quiver_element_list_get(&count);
        for (uint i = 0; i < count; i++) panels += list[i].id != &sentinel_;
        return panels;
    }
    void move(uint pointer, float x, float y) {
        HPointer &p = pointers_[pointer];
        p.delta_pointer_x = x - p.pointer_x;
        p.delta_pointer_y = y - p.pointer_y;
        p.pointer_x = x;
        p.pointer_y = y;
    }
    void press(uint pointer, uint button, bool down) {
        HPointer &p = pointers_[pointer];
        p.button[button] = down;
        if (down) {
            p.click_pointer_x[button] = p.pointer_x;
            p.click_pointer_y[button] = p.pointer_y;
        }
    }
    void button_event(uint index, bool state, uint user = 0) {
        input_.button_event[input_.button_event_count++] = {hatch_buttons[index].code, uint(-1),
                                                            state, user};
    }

    static inline uint next_frame_ = 5000;
    int sentinel_ = 0;
    OMatrix matrix_;
    OMatrix *previous_ = nullptr;
    HPointer pointers_[256] = {};
    HInputState input_ = {};
};

class Gestures : public Backgrounds {
protected:
    // A frame: the event pass (gestures on the panel), then the draw pass that
    // registers the panel, a 1 x 1 shape under the placement matrix.
    void frame() {
        pass(HAM_EVENT);
        quiver_background_shape_matrix_interact(&input_, &ids[3], m_);
        pass(HAM_DRAW);
        o_matrix_push(nullptr);
        o_matrix_matrix_mult(nullptr, m_);
        quiver_background_shape_draw(&input_, &ids[3], -0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f,
                                     0.5f, 1, 0, 0, nullptr, 1);
        quiver_background_polygon_flush(&input_);
        o_matrix_pop(nullptr);
        next_frame();
    }
    void grab(uint pointer, float x, float y, uint button = 0) {
        move(pointer, x, y);
        frame();  // registered
        press(pointer, button, true);
        frame();  // grabbed at the end of this event pass
    }
    // Pointers 1 and 2 of user 1 grab the panel at (0.05, 0.05) and (0.15, 0.05).
    void pinch_grab() {
        input_.pointer_count = 3;
        pointers_[1].user_id = pointers_[2].user_id = 1;
        grab(1, 0.05f, 0.05f);
        grab(2, 0.15f, 0.05f);
    }
    float m_[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0.1f, 0.05f, 0, 1};
};

}  // namespace
