// Background panels without a display: the light rule, the geometry the
// panels build (seen through the draw observers and the batch), the elements
// they register and the placement gestures. The current matrix is a frustum
// in which the plane z = 0 of the model view projects to its own x, y.
#include "background_fixture.h"

namespace {

// ---- Lights ----------------------------------------------------------------------

TEST_F(Backgrounds, LightsDecayGlowAndRiseOncePerFrame) {
    struct Case {
        const char *what;
        uint set, button;
        float move;
        float expected;  // from 0.5 with dt 0.1
    } cases[] = {
        {"rest decays by 1 - 0.1 dt", QUIVER_BACKGROUND_LIGHTS_SURFACE, 99, 0, 0.5f * 0.99f},
        {"any button of the surface set", QUIVER_BACKGROUND_LIGHTS_SURFACE, 5, 0, 0.75f},
        {"first button of the image set", QUIVER_BACKGROUND_LIGHTS_IMAGE, 0, 0, 0.75f},
        {"other buttons do not drive the image set", QUIVER_BACKGROUND_LIGHTS_IMAGE, 5, 0,
         0.5f * 0.99f},
        {"motion glows towards a half", QUIVER_BACKGROUND_LIGHTS_SURFACE, 99, 0.002f, 0.5f},
        {"motion within 0.001 is rest", QUIVER_BACKGROUND_LIGHTS_SURFACE, 99, 0.0009f,
         0.5f * 0.99f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        q_background_state_reset();
        float *intensity = q_background_intensities(c.set);
        for (int k = 0; k < 6; k++) intensity[k] = 0.5f;
        next_frame();
        pass(HAM_DRAW);
        pointers_[3] = {};
        if (c.button < 16) pointers_[3].button[c.button] = TRUE;
        pointers_[3].delta_pointer_y = c.move;
        EXPECT_TRUE(q_background_intensities_update(&input_, c.set));
        EXPECT_NEAR(intensity[3], c.expected, 1e-6);
        EXPECT_NEAR(intensity[2], 0.5f * 0.99f, 1e-6);  // the others rest
        // a second draw of the same frame (an image warp, draw_id 1) leaves them
        input_.draw_id = 1;
        EXPECT_FALSE(q_background_intensities_update(&input_, c.set));
        EXPECT_NEAR(intensity[3], c.expected, 1e-6);
        input_.draw_id = 0;
    }
    // held for long, the light reaches 1; the other set is its own
    next_frame();
    pointers_[3] = {};
    pointers_[3].button[2] = TRUE;
    for (int f = 0; f < 100; f++, next_frame())
        q_background_intensities_update(&input_, QUIVER_BACKGROUND_LIGHTS_SURFACE);
    EXPECT_GT(q_background_intensities(QUIVER_BACKGROUND_LIGHTS_SURFACE)[3], 0.999f);
    EXPECT_LT(q_background_intensities(QUIVER_BACKGROUND_LIGHTS_IMAGE)[3], 0.5f);
}

// ---- The folding card --------------------------------------------------------------

TEST_F(Backgrounds, CardGrowsOutOfItsFoldAndSpansItsWidthWhenShown) {
    const float x = -0.4f, y = -0.2f, width = 0.8f, height = 0.4f;
    struct Case {
        float timer;
        bool drawn;
        float left, right;  // x extent
    } cases[] = {
        {0.005f, false, 0, 0},
        {0.01f, false, 0, 0},
        // a fifth of the way, R = 0.5: a quarter of the width about the fold, gap 0.05
        {0.1f, true, x + 0.375f * width - 0.05f, x + 0.375f * width + 0.25f * width + 0.05f},
        {1.0f, true, x, x + width},
        {3.0f, true, x, x + width},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.timer);
        g_surfaces.clear();
        next_frame();
        pass(HAM_DRAW);
        quiver_background_square_draw(&input_, &ids[0], x, y, width, height, 0.5f, 0.1f, c.timer);
        EXPECT_EQ(registered(), c.drawn ? 2u : 0u);
        ASSERT_EQ(g_surfaces.size(), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        ASSERT_EQ(g_surfaces[0].size(), 12 * kFloats);
        Range xs;
        for (uint v = 0; v < 12; v++) {
            const float *p = &g_surfaces[0][v * kFloats];
            xs.add(p[0]);
            EXPECT_FLOAT_EQ(p[3], v < 6 ? -0.1f : 0.1f);  // the halves light differently
            EXPECT_FLOAT_EQ(p[5], 0.5f);
        }
        EXPECT_NEAR(xs.low, c.left, 1e-6);
        EXPECT_NEAR(xs.high, c.right, 1e-6);
    }
    // shown, both halves catch the pointer (the right quad winds the other way)
    for (float px : {-0.3f, 0.3f}) {
        next_frame();
        pass(HAM_EVENT);
        pointers_[0].pointer_x = px;
        pointers_[0].pointer_y = 0;
        pointers_[0].button[0] = TRUE;
        EXPECT_TRUE(
            quiver_background_square_draw(&input_, &ids[0], x, y, width, height, 0.5f, 0.1f, 1))
            << px;
        pointers_[0].button[0] = FALSE;
        EXPECT_FALSE(
            quiver_background_square_draw(&input_, &ids[0], x, y, width, height, 0.5f, 0.1f, 1));
        pass(HAM_DRAW);
        quiver_background_square_draw(&input_, &ids[0], x, y, width, height, 0.5f, 0.1f, 1);
    }
    // a null id draws and registers nothing
    next_frame();
    pass(HAM_DRAW);
    g_surfaces.clear();
    quiver_background_square_draw(&input_, nullptr, x, y, width, height, 0.5f, 0.1f, 1);
    EXPECT_EQ(g_surfaces.size(), 1u);
    EXPECT_EQ(registered(), 0u);
}

// ---- Free shapes and the batch ------------------------------------------------------

TEST_F(Backgrounds, ShapeSlidesInAlongItsFirstEdge) {
    // P0..P3: a 0.4 x 0.2 quad; K, L', M, N along P0->P1 and P3->P2
    const float p[8] = {-0.2f, -0.1f, 0.2f, -0.1f, 0.2f, 0.1f, -0.2f, 0.1f};
    struct Case {
        float timer, k, l;  // K and L' as fractions along P0->P1
    } cases[] = {{0.25f, 0.5f, 1.0f},
                 {0.1f, 0.5f, 0.7f},
                 {0.75f, 0.25f, 1.25f},
                 {1.0f, 0.0f, 1.0f},
                 {1.5f, 0.0f, 1.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.timer);
        next_frame();
        pass(HAM_DRAW);
        quiver_background_shape_draw(&input_, &ids[1], p[0], p[1], p[2], p[3], p[4], p[5], p[6],
                                     p[7], c.timer, 0.03f, -0.04f, nullptr, 0.6f);
        uint count;
        const float *batch = q_background_batch(&count);
        ASSERT_EQ(count, 6u);
        const float kx = -0.2f + 0.4f * c.k, lx = -0.2f + 0.4f * c.l;
        // triangles (K, L', M) and (K, M, N)
        const float expected[6][2] = {{kx, -0.1f}, {lx, -0.1f}, {lx, 0.1f},
                                      {kx, -0.1f}, {lx, 0.1f},  {kx, 0.1f}};
        for (int v = 0; v < 6; v++) {
            EXPECT_NEAR(batch[v * kFloats], expected[v][0], 1e-6) << v;
            EXPECT_NEAR(batch[v * kFloats + 1], expected[v][1], 1e-6) << v;
            EXPECT_EQ(batch[v * kFloats + 2], 0);
            EXPECT_FLOAT_EQ(batch[v * kFloats + 3], 0.03f);
            EXPECT_FLOAT_EQ(batch[v * kFloats + 4], -0.04f);
            EXPECT_FLOAT_EQ(batch[v * kFloats + 5], 0.6f);
        }
        ASSERT_EQ(registered(), 1u);
        const QElement &quad = last_element();
        EXPECT_NEAR(quad.geometry[0], kx, 1e-6);
        EXPECT_NEAR(quad.geometry[3], lx, 1e-6);
        g_surfaces.clear();
        quiver_background_polygon_flush(&input_);
        ASSERT_EQ(g_surfaces.size(), 1u);
        EXPECT_EQ(g_surfaces[0].size(), 6 * kFloats);
        EXPECT_EQ(q_background_batch_triangles(), 0u);
    }
}

TEST_F(Backgrounds, BatchDropsShapesBeyond128TrianglesAndRingsStopWhenFull) {
    next_frame();
    pass(HAM_DRAW);
    for (int s = 0; s < 70; s++)
        quiver_background_shape_draw(&input_, &ids[s % 2], 0, 0, 0.1f, 0, 0.1f, 0.1f, 0, 0.1f, 1, 0,
                                     0, nullptr, 1);
    EXPECT_EQ(q_background_batch_triangles(), 128u);
    EXPECT_EQ(registered(), 64u);  // dropped shapes register nothing
    // outside the draw pass nothing is batched
    quiver_background_polygon_flush(&input_);
    pass(HAM_EVENT);
    quiver_background_shape_draw(&input_, &ids[0], 0, 0, 0.1f, 0, 0.1f, 0.1f, 0, 0.1f, 1, 0, 0,
                                 nullptr, 1);
    quiver_background_ring_draw(&input_, 8, 0, 0, 1, 0);
    EXPECT_EQ(q_background_batch_triangles(), 0u);

    struct Case {
        uint shapes, segments, drawn_triangles;
    } cases[] = {
        {0, 8, 32},    // a ring alone
        {0, 40, 128},  // 32 segments fit
        {60, 8, 128},  // 120 triangles before: two segments, up to 124 before the last
        {61, 8, 126},  // 122 before: one segment
        {63, 8, 126},  // 126 before: none
        {64, 1, 128},  // full: none
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.shapes << " shapes, " << c.segments << " segments");
        next_frame();
        pass(HAM_DRAW);
        g_surfaces.clear();
        for (uint s = 0; s < c.shapes; s++)
            quiver_background_shape_draw(&input_, nullptr, 0, 0, 0.1f, 0, 0.1f, 0.1f, 0, 0.1f, 1, 0,
                                         0, nullptr, 1);
        quiver_background_ring_draw(&input_, c.segments, 0, 0, 1, 0);
        ASSERT_EQ(g_surfaces.size(), 1u);  // the ring flushed the batch
        EXPECT_EQ(g_surfaces[0].size(), c.drawn_triangles * 3 * kFloats);
        EXPECT_EQ(q_background_batch_triangles(), 0u);
        EXPECT_EQ(registered(), 0u);  // rings register nothing
    }
}

// ---- The ring --------------------------------------------------------------------------

double segment_area(const float *v) {
    double area = 0;
    for (int t = 0; t < 4; t++) {
        const float *a = v + (t * 3) * kFloats, *b = a + kFloats, *c = b + kFloats;
        area += std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1])) / 2;
    }
    return area;
}

TEST_F(Backgrounds, RingSegmentsOpenStaggeredByTheLargestProperDivisor) {
    // at timer 0.5 the phase is (i mod q) / q: segments with i mod q == 0 have not opened
    struct Case {
        uint n, q;
    } cases[] = {{1, 1}, {2, 1}, {3, 3}, {4, 2}, {6, 3}, {7, 7}, {8, 4}, {9, 3}, {12, 6}, {25, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        next_frame();
        pass(HAM_DRAW);
        g_surfaces.clear();
        quiver_background_ring_draw(&input_, c.n, 0.1f, 0.2f, 0.5f, 99);
        ASSERT_EQ(g_surfaces.size(), 1u);
        ASSERT_EQ(g_surfaces[0].size(), c.n * 12 * kFloats);
        for (uint i = 0; i < c.n; i++) {
            double area = segment_area(&g_surfaces[0][i * 12 * kFloats]);
            if (i % c.q == 0)
                EXPECT_LT(area, 1e-9) << "segment " << i;
            else
                EXPECT_GT(area, 1e-4) << "segment " << i;
        }
    }
}

TEST_F(Backgrounds, OpenRingSegmentIsAnAnnulusWithItsFoldRaised) {
    // fully open (phase 1): no shift, radii 2 r and 2 r + thickness, fold at depth 0.02
    const float cx = 0.1f, cy = -0.1f, radius = 0.05f, thickness = 0.15f;
    ASSERT_TRUE(q_background_ring_segment(cx, cy, -45, 90, radius, thickness, 1, 0, 0, 0.9f));
    uint count;
    const float *v = q_background_batch(&count);
    ASSERT_EQ(count, 12u);
    const float gap = 0.005f;  // the start and end edges stand back tangentially
    const float inner = std::hypot(2 * radius, gap),
                outer = std::hypot(2 * radius + thickness, gap);
    const float q = 0.05f * float(M_PI / 2) * 0.5f;  // the fold bulges by half of 0.05 u
    // vertex: radius from the centre, depth
    const float expected[12][2] = {{inner, 0},
                                   {2 * radius - q, 0.02f},
                                   {outer, 0},
                                   {outer, 0},
                                   {2 * radius + thickness + q, 0.02f},
                                   {2 * radius - q, 0.02f},
                                   {2 * radius - q, 0.02f},
                                   {outer, 0},
                                   {2 * radius + thickness + q, 0.02f},
                                   {2 * radius - q, 0.02f},
                                   {outer, 0},
                                   {inner, 0}};
    for (int i = 0; i < 12; i++) {
        const float *p = v + i * kFloats;
        EXPECT_NEAR(std::hypot(p[0] - cx, p[1] - cy), expected[i][0], 1e-5) << i;
        EXPECT_NEAR(p[2], expected[i][1], 1e-6) << i;
        EXPECT_FLOAT_EQ(p[5], 0.9f);
    }
    // the fold of a pointer-centred segment lies on its middle, straight up (+y)
    EXPECT_NEAR(v[1 * kFloats], cx, 1e-6);
    EXPECT_GT(v[1 * kFloats + 1], cy);
    // the halves light from opposite sides across the fold
    EXPECT_NEAR(v[3], -0.1f, 1e-6);
    EXPECT_NEAR(v[6 * kFloats + 3], 0.1f, 1e-6);
}

// ---- Images ----------------------------------------------------------------------------

TEST_F(Backgrounds, LargeImageFlipsInAsStaggeredTilesAndRegistersOnceShown) {
    const float x = -0.35f, y = -0.2f, width = 0.7f, height = 0.35f;
    next_frame();
    pass(HAM_DRAW);
    quiver_background_image_draw(&input_, &ids[2], x, y, width, height, 0.1f, 0.2f, 0.8f, 0.6f,
                                 0.5f, nullptr, uint(-1));
    EXPECT_EQ(registered(), 0u);
    // four columns: two rows in even ones; half, full, half in odd ones
    std::vector<std::vector<float>> columns(4);  // tile heights, bottom up
    for (const ImageDraw &d : g_images) {
        float centre_x = d.model_view[12];
        int column = int(std::floor((centre_x - x) / (width / 4)));
        ASSERT_GE(column, 0);
        ASSERT_LT(column, 4);
        EXPECT_NEAR(d.uv[0], 0.1f + 0.8f * column / 4, 1e-6);
        EXPECT_NEAR(d.uv[2], 0.8f / 4, 1e-6);
        columns[column].push_back(d.uv[3] / 0.6f * height);
    }
    const float tile = 0.175f;
    for (int c = 0; c < 4; c++) {
        SCOPED_TRACE(c);
        std::vector<float> expected = c % 2 == 0 ? std::vector<float>{tile, tile}
                                                 : std::vector<float>{tile / 2, tile, tile / 2};
        ASSERT_EQ(columns[c].size(), expected.size());
        for (size_t t = 0; t < expected.size(); t++) EXPECT_NEAR(columns[c][t], expected[t], 1e-5);
    }
    // shown: one quad, registered, scaled to the image
    g_images.clear();
    next_frame();
    quiver_background_image_draw(&input_, &ids[2], x, y, width, height, 0.1f, 0.2f, 0.8f, 0.6f, 1,
                                 nullptr, uint(-1));
    ASSERT_EQ(g_images.size(), 1u);
    EXPECT_NEAR(g_images[0].model_view[0], width, 1e-6);
    EXPECT_NEAR(g_images[0].model_view[5], height, 1e-6);
    EXPECT_NEAR(g_images[0].model_view[12], x + width / 2, 1e-6);
    ASSERT_EQ(registered(), 1u);
    const QElement &quad = last_element();
    EXPECT_NEAR(quad.geometry[0], x, 1e-6);
    EXPECT_NEAR(quad.geometry[7], y + height, 1e-6);
}

TEST_F(Backgrounds, ImagesOfAwkwardSizesTileIntoFewTilesAndStop) {
    next_frame();
    pass(HAM_DRAW);
    quiver_background_image_draw(&input_, &ids[2], 0, 0, 0.349f, 0.1f, 0, 0, 1, 1, 0.5f, nullptr,
                                 uint(-1));
    ASSERT_EQ(g_images.size(), 1u);
    EXPECT_EQ(registered(), 0u);
    // a negative width (corners given right to left) is one column, not billions
    g_images.clear();
    quiver_background_image_draw(&input_, &ids[2], 0.3f, 0, -0.3f, 0.7f, 0, 0, 1, 1, 0.5f, nullptr,
                                 uint(-1));
    EXPECT_EQ(g_images.size(), 4u);
    // small images never tile
    g_images.clear();
    quiver_background_image_draw(&input_, &ids[2], 0, 0, 0.3f, 0.3f, 0, 0, 1, 1, 0.5f, nullptr,
                                 uint(-1));
    EXPECT_EQ(g_images.size(), 1u);
    EXPECT_EQ(registered(), 1u);
}

// ---- Placement gestures ----------------------------------------------------------------

TEST_F(Gestures, DragMovesThePanelOnlyWhileTheGrabbingPointerHoldsIt) {
    // pressed beside the panel: no grab
    grab(0, 0.6f, 0.6f);
    move(0, 0.5f, 0.5f);
    frame();
    EXPECT_FLOAT_EQ(m_[12], 0.1f);
    press(0, 0, false);
    frame();
    // pressed on it: it follows
    grab(0, 0.2f, 0.1f);
    EXPECT_FLOAT_EQ(m_[12], 0.1f);  // the press frame itself does not move it
    move(0, 0.25f, 0.0f);
    frame();
    EXPECT_NEAR(m_[12], 0.15f, 1e-6);
    EXPECT_NEAR(m_[13], -0.05f, 1e-6);
    EXPECT_FLOAT_EQ(m_[0], 0.5f);
    // released: it stays
    press(0, 0, false);
    frame();
    move(0, 0.35f, 0.1f);
    frame();
    EXPECT_NEAR(m_[12], 0.15f, 1e-6);
}

TEST_F(Gestures, ScrollZoomsAboutTheGrabbingPointer) {
    struct Case {
        uint button;
        float h;
    } cases[] = {{HATCH_BUTTON_SCROLL_UP, 1.1f}, {HATCH_BUTTON_SCROLL_DOWN, 0.9f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.h);
        m_[0] = m_[5] = 0.5f, m_[10] = 1, m_[12] = 0.1f, m_[13] = 0.05f;
        grab(0, 0.2f, 0.1f);
        button_event(c.button, TRUE);
        button_event(c.button, FALSE);  // releases do not zoom
        frame();
        EXPECT_NEAR(m_[0], 0.5f * c.h, 1e-6);
        EXPECT_NEAR(m_[5], 0.5f * c.h, 1e-6);
        EXPECT_NEAR(m_[10], c.h, 1e-6);
        // the point under the pointer stays under it
        EXPECT_NEAR(m_[12], 0.2f + (0.1f - 0.2f) * c.h, 1e-6);
        EXPECT_NEAR(m_[13], 0.1f + (0.05f - 0.1f) * c.h, 1e-6);
        press(0, 0, false);
        frame();
    }
    // scrolling without a grab does nothing
    move(0, 0.2f, 0.1f);
    button_event(HATCH_BUTTON_SCROLL_UP, TRUE);
    frame();
    EXPECT_NEAR(m_[0], 0.45f, 1e-6);
}

TEST_F(Gestures, TwoPointersOfOneUserPinchAndTurnAboutTheirMidpoint) {
    pinch_grab();
    // apart to twice their distance about the midpoint (0.1, 0.05)
    move(1, 0.0f, 0.05f);
    move(2, 0.2f, 0.05f);
    frame();
    EXPECT_NEAR(m_[0], 1.0f, 1e-5);
    EXPECT_NEAR(m_[5], 1.0f, 1e-5);
    EXPECT_NEAR(m_[1], 0, 1e-6);
    EXPECT_NEAR(m_[4], 0, 1e-6);
    EXPECT_NEAR(m_[12], 0.1f, 1e-6);  // the midpoint stays
    EXPECT_NEAR(m_[13], 0.05f, 1e-6);
    // a quarter turn about the midpoint
    move(1, 0.1f, -0.05f);
    move(2, 0.1f, 0.15f);
    frame();
    EXPECT_NEAR(m_[0], 0, 1e-5);
    EXPECT_NEAR(m_[1], 1, 1e-5);
    EXPECT_NEAR(m_[4], -1, 1e-5);
    EXPECT_NEAR(m_[5], 0, 1e-5);
    // a second user's finger does not pinch: the first pointer drags alone
    pointers_[2].user_id = 2;
    move(1, 0.2f, -0.05f);
    move(2, 0.1f, 0.35f);
    frame();
    EXPECT_NEAR(m_[12], 0.2f, 1e-6);
    EXPECT_NEAR(m_[1], 1, 1e-5);
}

TEST_F(Gestures, SecondButtonTurnsAboutItsPressPointThirdScales) {
    grab(0, 0.2f, 0.1f);
    press(0, 1, true);  // second button down at (0.2, 0.1)
    frame();
    move(0, 0.2f + float(M_PI) / 20, 0.1f);  // theta = 10 * delta = a quarter turn
    frame();
    // turned by -90 degrees: x axis to -y, translation about the pivot
    EXPECT_NEAR(m_[0], 0, 1e-5);
    EXPECT_NEAR(m_[1], -0.5f, 1e-5);
    EXPECT_NEAR(m_[4], 0.5f, 1e-5);
    EXPECT_NEAR(m_[5], 0, 1e-5);
    EXPECT_NEAR(m_[12], 0.2f - 0.05f, 1e-5);
    EXPECT_NEAR(m_[13], 0.1f + 0.1f, 1e-5);
    press(0, 1, false);
    press(0, 0, false);
    frame();

    float before[16];
    std::copy(m_, m_ + 16, before);
    grab(0, 0.15f, 0.2f);
    press(0, 2, true);
    frame();
    move(0, 0.25f, 0.2f);  // h = 1.1 about the press point (0.15, 0.2)
    frame();
    for (int e = 0; e < 12; e++) EXPECT_NEAR(m_[e], before[e] * 1.1f, 1e-5) << e;
    EXPECT_NEAR(m_[12], 0.15f + (before[12] - 0.15f) * 1.1f, 1e-5);
    EXPECT_NEAR(m_[13], 0.2f + (before[13] - 0.2f) * 1.1f, 1e-5);
}

TEST_F(Gestures, GamepadUserMovesTheFocusedPanelWithTheStickWhileHoldingFaceA) {
    HAxis axes[2] = {};
    axes[0] = {{0.9f, 0.9f, 0}, 1, 1, "trigger", 1};  // one value: not a stick
    axes[1] = {{0.5f, -1.0f, 0}, 2, 1, "stick", 1};
    input_.axes = axes;
    input_.axis_count = 2;
    const float centre[3] = {0, 0, 0};
    quiver_element_user_focus_set(1, &ids[3], 0, QUIVER_ELEMENT_POINT, centre);
    frame();
    EXPECT_FLOAT_EQ(m_[12], 0.1f);  // not held
    button_event(HATCH_BUTTON_FACE_A, TRUE, 1);
    frame();
    EXPECT_NEAR(m_[12], 0.1f + 0.05f, 1e-6);  // axis x dt
    EXPECT_NEAR(m_[13], 0.05f - 0.1f, 1e-6);
    frame();  // held: keeps moving
    EXPECT_NEAR(m_[12], 0.2f, 1e-6);
    button_event(HATCH_BUTTON_FACE_A, FALSE, 1);
    frame();
    EXPECT_NEAR(m_[12], 0.2f, 1e-6);
    // Face A of another user, or with the focus elsewhere, does nothing
    button_event(HATCH_BUTTON_FACE_A, TRUE, 0);
    frame();
    quiver_element_user_focus_set(1, &ids[0], 0, QUIVER_ELEMENT_POINT, centre);
    button_event(HATCH_BUTTON_FACE_A, TRUE, 1);
    frame();
    frame();
    EXPECT_NEAR(m_[12], 0.2f, 1e-6);
    quiver_element_user_focus_set(1, nullptr, 0, QUIVER_ELEMENT_POINT, centre);
}

}  // namespace
