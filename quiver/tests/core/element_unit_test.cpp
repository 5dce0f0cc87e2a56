// Element registration and hit-testing, without a display: the current
// matrix is a known frustum in which a point at z = -1 projects to its own x, y.
#include "quiver.h"

#include "element_reference.h"
#include "q_element_resolve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

int ids[16];  // element ids are addresses; these are never dereferenced

// Each test runs the same cycle on one shared input_: draw() opens a pass, the helpers register
// elements, event() places pointer 0, and under() asks what it is over. Registration has to come
// between draw() and event(). The first query of an event pass settles the answer, so pointers
// must be in place before it.
class Elements : public ::testing::Test {
protected:
    void SetUp() override {
        quiver_element_init();
        // matrix_ is a member and dies with the fixture, so the earlier current matrix is kept for
        // TearDown to put back.
        previous_ = o_matrix_get();
        o_matrix_identity(&matrix_);
        o_matrix_frustum(&matrix_, -1, 1, -0.75f, 0.75f, 1, 100);
        o_matrix_set(&matrix_);
        input_.pointers = pointers_;
        input_.pointer_count = 1;
        input_.user_count = 2;
        input_.frame_number = next_frame_;
        next_frame_ += 1000;  // far from the previous test's frames, so its list is stale
    }
    void TearDown() override { o_matrix_set(previous_); }

    // A draw pass of a new frame.
    void draw() {
        input_.frame_number++;
        input_.mode = HAM_DRAW;
    }
    // The event pass of the frame after the draw, with pointer 0 at (x, y).
    void event(float x, float y) {
        input_.frame_number++;
        input_.mode = HAM_EVENT;
        pointers_[0].pointer_x = x;
        pointers_[0].pointer_y = y;
    }
    void point(void *id, float x, float y, uint part = 0) {
        float p[3] = {x, y, -1};
        quiver_element_add_point(&input_, id, part, p);
    }
    void quad(void *id, float x0, float y0, float x1, float y1) {
        float a[3] = {x0, y0, -1}, b[3] = {x1, y0, -1}, c[3] = {x1, y1, -1}, d[3] = {x0, y1, -1};
        quiver_element_add_quad(&input_, id, a, b, c, d);
    }
    void *under(uint pointer = 0, uint *part = nullptr) {
        return quiver_element_pointer_id(&input_, pointer, part);
    }
    uint element_count() {
        uint count;
        quiver_element_list_get(&count);
        return count;
    }

    // Static because gtest builds a new fixture object for each test; a plain member would restart
    // at 1000 and reuse frame numbers.
    static inline uint next_frame_ = 1000;
    OMatrix matrix_;
    OMatrix *previous_ = nullptr;
    HPointer pointers_[256] = {};
    HInputState input_ = {};
};

TEST_F(Elements, ProjectionMatchesTheFrustum) {
    float in[3] = {0.3f, -0.2f, -1}, out[3];
    quiver_element_project(in, out);
    EXPECT_FLOAT_EQ(out[0], 0.3f);
    EXPECT_FLOAT_EQ(out[1], -0.2f);
    EXPECT_FLOAT_EQ(out[2], -1);
    // twice as far away is half as far from the centre; the model-view applies
    o_matrix_translate(&matrix_, 0, 0, -1);
    // matrix_ was changed in place with no second o_matrix_set, so the current matrix is used
    // through its pointer. The point is now at z = -2, giving 0.3 / 2 = 0.15.
    quiver_element_project(in, out);
    EXPECT_FLOAT_EQ(out[0], 0.15f);
    EXPECT_FLOAT_EQ(out[1], -0.1f);
    EXPECT_FLOAT_EQ(out[2], -2);
    // a narrower frustum magnifies
    o_matrix_frustum(&matrix_, -0.5f, 0.5f, -0.375f, 0.375f, 1, 100);
    // The translation still applies after the new frustum: 0.3 / 2 = 0.15, and half the width
    // doubles it back to 0.3. Without the translation the result would be 0.6.
    quiver_element_project(in, out);
    EXPECT_FLOAT_EQ(out[0], 0.3f);
}

// The reach is a circle, not a box. The diagonal 0.0134 is about 0.0190 away and hits, while
// 0.0145 is about 0.0205 away and misses although each axis alone is under 0.02.
TEST_F(Elements, PointIsReachedWithinTwoHundredths) {
    struct Case {
        float dx, dy;
        bool hit;
    } cases[] = {{0.019f, 0, true},  {0, -0.019f, true}, {-0.0134f, 0.0134f, true},
                 {0.021f, 0, false}, {0, 0.021f, false}, {0.0145f, -0.0145f, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        draw();
        point(&ids[0], 0.2f, 0.1f);
        event(0.2f + c.dx, 0.1f + c.dy);
        EXPECT_EQ(under(), c.hit ? &ids[0] : nullptr);
    }
}

TEST_F(Elements, LaterRegistrationWinsTiesAndPartsAreReported) {
    draw();
    point(&ids[0], -0.01f, 0, 4);
    point(&ids[1], 0.01f, 0, 5);
    point(&ids[2], 0.3f, 0, 6);
    event(0, 0);
    // 99 belongs to no element here, so reading 5 afterwards proves that the query wrote the part.
    uint part = 99;
    EXPECT_EQ(under(0, &part), &ids[1]);
    EXPECT_EQ(part, 5u);
    // the nearer one wins whatever the order
    draw();
    // The nearer point is registered first this time, so distance has to decide before order does:
    // 0.005 against 0.01.
    point(&ids[0], 0.005f, 0);
    point(&ids[1], 0.01f, 0);
    event(0, 0);
    EXPECT_EQ(under(), &ids[0]);
}

TEST_F(Elements, NullIdsRegisterNothing) {
    draw();
    point(&ids[0], 0, 0);
    point(nullptr, 0.5f, 0);
    float a[3] = {0, 0, -1};
    quiver_element_add_line(&input_, nullptr, 0, a, a);
    // Had this quad been registered, it would cover the pointer and remove the point at the
    // origin, so both checks below would fail.
    quad(nullptr, -1, -1, 1, 1);
    quiver_element_add_surface(&input_, nullptr);
    EXPECT_EQ(element_count(), 1u);
    event(0, 0);
    EXPECT_EQ(under(), &ids[0]);
}

TEST_F(Elements, QuadRemovesEarlierPointsInsideIt) {
    draw();
    point(&ids[1], 0.1f, 0.1f);  // inside
    point(&ids[2], 0.9f, 0.9f);  // outside
    point(&ids[3], 0.2f, 0.2f);  // inside, moved into the first slot and examined again
    // Removal fills the gap with the last entry. Dropping ids[1] from {1, 2, 3} gives {3, 2}, so
    // slot 0 must be tested again before moving on, or ids[3] would survive. Then {2} remains and
    // the quad is appended.
    quad(&ids[0], 0, 0, 0.5f, 0.5f);
    uint count;
    const QElement *list = quiver_element_list_get(&count);
    // An assert rather than an expect, since the lines below index both entries.
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(list[0].id, &ids[2]);
    EXPECT_EQ(list[1].id, &ids[0]);
    EXPECT_EQ(list[1].kind, uint(QUIVER_ELEMENT_QUAD));
    // The four corners take three floats each, indices 0 to 11, so the centre starts at 12: (0 +
    // 0.5) / 2 = 0.25.
    EXPECT_FLOAT_EQ(list[1].geometry[12], 0.25f);  // centre
    EXPECT_FLOAT_EQ(list[1].geometry[13], 0.25f);
    event(0.1f, 0.1f);
    EXPECT_EQ(under(), &ids[0]);
}

TEST_F(Elements, QuadHidesWhatCameBeforeButNotWhatComesAfter) {
    // A point just outside the panel survives the removal; a point after it
    // stays reachable over it.
    struct Case {
        const char *name;
        bool point_after;
        float x, y;
        int expected;
    } cases[] = {
        {"inside, within reach of the earlier point: the walk stops at the quad", false, 0.495f,
         0.25f, 0},
        {"outside the quad the earlier point is reachable", false, 0.52f, 0.25f, 1},
        {"a point after the quad wins within reach", true, 0.31f, 0.31f, 2},
        {"beyond its reach the quad", true, 0.33f, 0.3f, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        draw();
        // This point lies 0.01 outside the quad's edge, so it is not removed. A pointer at x =
        // 0.495 is only 0.015 from it, yet the quad answers, because the walk goes from the newest
        // element to the oldest and ends at a quad that contains the pointer.
        point(&ids[1], 0.51f, 0.25f);
        quad(&ids[0], 0, 0, 0.5f, 0.5f);
        // From here (0.31, 0.31) is about 0.014 away and within reach, while (0.33, 0.3) is 0.03
        // away and falls through to the quad.
        if (c.point_after) point(&ids[2], 0.3f, 0.3f);
        event(c.x, c.y);
        EXPECT_EQ(under(), &ids[c.expected]);
    }
}

// Between the ends the distance is taken at right angles to the line: (0.01, 0.019) hits although
// the end itself is 0.0215 away. Past an end it is the distance to that end: (-0.015, 0.012) is
// about 0.0192 away and hits, (-0.015, 0.015) is about 0.0212 away and misses.
TEST_F(Elements, LineIsHitAlongItsLengthAndBeyondItsEndsByTheNearerEnd) {
    struct Case {
        float x, y;
        bool hit;
    } cases[] = {{0.25f, 0.019f, true},  {0.25f, -0.019f, true},  {0.01f, 0.019f, true},
                 {0.49f, -0.019f, true}, {0.25f, 0.021f, false},  {0.519f, 0, true},
                 {0.521f, 0, false},     {-0.015f, 0.012f, true}, {-0.015f, 0.015f, false},
                 {0.51f, 0.018f, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        draw();
        float a[3] = {0, 0, -1}, b[3] = {0.5f, 0, -1};
        quiver_element_add_line(&input_, &ids[0], 3, a, b);
        event(c.x, c.y);
        EXPECT_EQ(under(), c.hit ? &ids[0] : nullptr);
    }
    // a line of no length (a handle seen end-on) is reached like the point it is
    for (float dx : {0.0f, 0.019f, 0.021f}) {
        SCOPED_TRACE(testing::Message() << "no length, " << dx);
        draw();
        float a[3] = {0.3f, 0.3f, -1};
        // Both ends are the same point, so the squared length is zero and the position along the
        // line cannot be found by dividing by it.
        quiver_element_add_line(&input_, &ids[1], 0, a, a);
        event(0.3f + dx, 0.3f);
        EXPECT_EQ(under(), dx < 0.02f ? &ids[1] : nullptr);
    }
}

TEST_F(Elements, ResolvesOncePerEventPassAndTheNextDrawStartsAnewList) {
    draw();
    point(&ids[0], 0, 0);
    event(0, 0);
    EXPECT_EQ(under(), &ids[0]);
    pointers_[0].pointer_x = 0.5f;  // moves within the same event pass
    // Asking again within one event pass must change nothing. Pointer 0 is now 0.5 away from
    // ids[0], but the stored result stands, so all callers in a pass get the same answer.
    quiver_element_resolve(&input_);
    EXPECT_EQ(under(), &ids[0]);

    // the draw pass of the same frame keeps the results for highlighting,
    // and its first registration empties the list
    input_.mode = HAM_DRAW;
    EXPECT_EQ(under(), &ids[0]);
    point(&ids[1], 0.5f, 0);
    EXPECT_EQ(element_count(), 1u);
    event(0.5f, 0);
    EXPECT_EQ(under(), &ids[1]);
    pointers_[0].pointer_x = 0;
    input_.frame_number++;  // a draw pass that registered nothing, then another event pass
    // The mode is still HAM_EVENT, so the higher frame number alone makes this a new pass and
    // replaces the stored ids[1]. The pointer is back where ids[0] stood, which the list no longer
    // holds.
    EXPECT_EQ(under(), nullptr);
}

TEST_F(Elements, PointersAtOrAbovePointerCountAreOverNothing) {
    draw();
    point(&ids[0], 0, 0);
    point(&ids[1], 0.4f, 0);
    // Two pointers means indices 0 and 1 are live. Pointer 2 is put right on ids[1] below, so only
    // the count can keep it from hitting.
    input_.pointer_count = 2;
    event(0, 0);
    pointers_[1].pointer_x = 0.4f;
    pointers_[2].pointer_x = 0.4f;
    EXPECT_EQ(under(0), &ids[0]);
    EXPECT_EQ(under(1), &ids[1]);
    EXPECT_EQ(under(2), nullptr);
    EXPECT_EQ(under(255), nullptr);
    EXPECT_EQ(under(256), nullptr);
    uint part = 7;
    // An index far past the 256 entries of pointers_ must give null and still write the part,
    // which goes from 7 to 0.
    EXPECT_EQ(under(4000, &part), nullptr);
    EXPECT_EQ(part, 0u);
}

// Depends on the frame jump in SetUp: elements left by an earlier test would otherwise still be
// candidates.
TEST_F(Elements, NoElementsMeansOverNothing) {
    event(0, 0);
    EXPECT_EQ(under(), nullptr);
}

// The ray through (0.1, -0.2) meets z = -2 at (0.2, -0.4). Units of half size double that to (0.4,
// -0.8). After a quarter turn the surface's x axis points up and its y axis points left, giving
// (-0.4, -0.2).
TEST_F(Elements, SurfaceProjectionGivesTheHitInTheSurfacesUnits) {
    struct Case {
        const char *name;
        float angle, scale;
        float x, y;
        float u, v;
    } cases[] = {
        {"plane at z -2", 0, 1, 0.1f, -0.2f, 0.2f, -0.4f},
        {"half-size units", 0, 0.5f, 0.1f, -0.2f, 0.4f, -0.8f},
        {"turned a quarter", 90, 1, 0.1f, -0.2f, -0.4f, -0.2f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        draw();
        o_matrix_push(&matrix_);
        o_matrix_translate(&matrix_, 0, 0, -2);
        o_matrix_rotate(&matrix_, c.angle, 0, 0, 1);
        o_matrix_scale(&matrix_, c.scale, c.scale, c.scale);
        quiver_element_add_surface(&input_, &ids[5]);
        // The pop comes before the projection on purpose: the hit must be computed from the
        // transform in force at registration, not from the current one.
        o_matrix_pop(&matrix_);
        float out[2] = {};
        ASSERT_TRUE(quiver_element_surface_project(&ids[5], c.x, c.y, out));
        EXPECT_NEAR(out[0], c.u, 1e-4);
        EXPECT_NEAR(out[1], c.v, 1e-4);
        // ids[6] was not registered as a surface, so the lookup fails.
        EXPECT_FALSE(quiver_element_surface_project(&ids[6], c.x, c.y, out));
        event(0, 0);
        EXPECT_EQ(under(), nullptr) << "surfaces are never under a pointer";
    }
}

// Multiplying by the true root makes the ideal result 1 for each input, so the tolerance is a
// relative error across the whole range.
TEST_F(Elements, FastInverseSquareRootIsCloseEnough) {
    for (float s : {0.25f, 1.0f, 1.05f, 2.0f, 100.0f})
        EXPECT_NEAR(q_fast_inverse_sqrt(s) * std::sqrt(s), 1.0f, 1e-5);
}

TEST_F(Elements, UserFocusFollowsItsElement) {
    float line[6] = {0, 0, -1, 0.4f, 0.2f, -3};
    quiver_element_user_focus_set(1, &ids[3], 2, QUIVER_ELEMENT_LINE, line);
    // The pointer is fetched once and read through for the rest of the test, so later
    // registrations must update this same record in place.
    const QUserFocus *focus = quiver_element_user_focus_get(1);
    ASSERT_NE(focus, nullptr);
    // The focus of a line is its midpoint: (0 + 0.4) / 2 = 0.2, and in depth (-1 - 3) / 2 = -2.
    EXPECT_FLOAT_EQ(focus->pos[0], 0.2f);
    EXPECT_FLOAT_EQ(focus->pos[1], 0.1f);
    EXPECT_FLOAT_EQ(focus->pos[2], -2);
    EXPECT_EQ(focus->id, &ids[3]);
    EXPECT_EQ(focus->part, 2u);

    draw();
    point(&ids[3], 0.5f, 0.5f, 1);  // another part: not followed
    EXPECT_FLOAT_EQ(focus->pos[0], 0.2f);
    point(&ids[3], 0.5f, 0.5f, 2);
    EXPECT_FLOAT_EQ(focus->pos[0], 0.5f);
    EXPECT_FLOAT_EQ(focus->pos[1], 0.5f);
    quad(&ids[3], 0, 0, 0.2f, 0.4f);  // quads are part 0
    EXPECT_FLOAT_EQ(focus->pos[0], 0.5f);

    input_.user_count = 1;  // user 1 is not handed out: not followed
    point(&ids[3], -0.5f, 0, 2);
    EXPECT_FLOAT_EQ(focus->pos[0], 0.5f);

    float quad_geometry[15] = {};
    quad_geometry[12] = 0.7f;
    quad_geometry[13] = -0.1f;
    // The setter takes no input state, so user 1 can be set even with user_count at 1. For a quad
    // the position is read from the centre at index 12.
    quiver_element_user_focus_set(1, &ids[4], 0, QUIVER_ELEMENT_QUAD, quad_geometry);
    EXPECT_FLOAT_EQ(focus->pos[0], 0.7f);
    EXPECT_EQ(quiver_element_user_focus_get(256), nullptr);
    quiver_element_user_focus_set(256, &ids[4], 0, QUIVER_ELEMENT_POINT, line);  // ignored
    EXPECT_EQ(quiver_element_forced_get(), FALSE);
    EXPECT_EQ(quiver_element_forced_id_get(), nullptr);
}

// ---- The resolver against the plain per-pointer walk ---------------------------

QElement make(uint kind, std::initializer_list<float> g, int id) {
    QElement e = {};
    e.kind = kind;
    int i = 0;
    for (float v : g) e.geometry[i++] = v;
    e.id = &ids[id];
    return e;
}

TEST(ElementResolver, TrianglesStopTheWalkInEitherWinding) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "clockwise" : "counter-clockwise");
        std::vector<QElement> list = {make(QUIVER_ELEMENT_POINT, {0.21f, 0.01f}, 1)};
        if (reversed)
            list.push_back(
                make(QUIVER_ELEMENT_TRIANGLE, {0, 0, 0, 0, 0.2f, 0, 0.2f, 0, 0, 0.13f, 0.07f}, 0));
        else
            list.push_back(make(QUIVER_ELEMENT_TRIANGLE, {0, 0, 0, 0.2f, 0, 0, 0, 0.2f, 0}, 0));
        list.push_back(make(QUIVER_ELEMENT_SURFACE, {1, 0, 0, 0, 0, 1}, 2));
        HPointer p[3] = {};
        p[0].pointer_x = 0.05f, p[0].pointer_y = 0.05f;    // inside
        p[1].pointer_x = 0.15f, p[1].pointer_y = 0.15f;    // outside the hypotenuse
        // 0.195 + 0.004 is just under 0.2, so this is inside the hypotenuse, and about 0.016 from
        // the point at index 0, which is within reach but older than the triangle.
        p[2].pointer_x = 0.195f, p[2].pointer_y = 0.004f;  // inside, near the point
        int hits[3];
        q_element_nearest(list.data(), uint(list.size()), p, 3, hits);
        // Hits are list indices, with -1 for nothing. The newest entry, the surface at index 2,
        // must be passed over without stopping the walk.
        EXPECT_EQ(hits[0], 1);
        EXPECT_EQ(hits[1], -1);
        EXPECT_EQ(hits[2], 1);
    }
}

TEST(ElementResolver, AgreesWithThePlainWalkOnCrowdedScenes) {
    // A fixed seed repeats the same scenes on each run, so a reported scene and pointer can be
    // reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> where(-0.6f, 0.6f);
    for (int scene = 0; scene < 40; scene++) {
        // The second argument grows from 1 to 976. The modulo below needs a list that is not
        // empty.
        std::vector<QElement> list = random_scene(random, 1 + scene * 25, &ids[0]);
        HPointer pointers[256] = {};
        uint pointer_count = 1 + uint(random() % 256);
        for (uint i = 0; i < pointer_count; i++) {
            // half the pointers close to some element, the rest anywhere, one lost
            const QElement &e = list[random() % list.size()];
            bool on = random() % 2 == 0;
            // The offset is at most 0.6 * 0.03 = 0.018, just inside the 0.02 reach, so many of
            // these pointers land near the limit where the two walks could differ.
            pointers[i].pointer_x = on ? e.geometry[0] + where(random) * 0.03f : where(random);
            pointers[i].pointer_y = on ? e.geometry[1] : where(random);
        }
        // Comparisons with NaN are false, so a test written the other way round could turn a miss
        // into a hit. Both walks must agree here too.
        if (pointer_count > 3) pointers[3].pointer_x = NAN;
        int hits[256];
        // All pointers are resolved in one call, then each is checked alone against the reference.
        // Indices must match exactly, so ties have to be broken the same way.
        q_element_nearest(list.data(), uint(list.size()), pointers, pointer_count, hits);
        for (uint i = 0; i < pointer_count; i++)
            ASSERT_EQ(hits[i], reference_nearest(list.data(), uint(list.size()),
                                                 pointers[i].pointer_x, pointers[i].pointer_y))
                << "scene " << scene << " pointer " << i;
    }
}

}  // namespace
