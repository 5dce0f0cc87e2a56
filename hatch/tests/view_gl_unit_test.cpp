// The GL procedure lookup with its framebuffer-bind wrapper, the draw target,
// the view queries, and the capability table.
#include "core_fixture.h"

#include <vector>

namespace {

// Holds the target and framebuffer of each call that reaches the fake, in call order. It lives at
// file level because a plain GL function pointer has no place for state, and it outlives a single
// test, so each test that reads it clears it first.
std::vector<std::pair<uint, uint>> g_binds;
void FakeBindFramebuffer(uint target, uint framebuffer) {
    g_binds.emplace_back(target, framebuffer);
}
void FakeClear() {}

typedef void (*BindFunc)(uint, uint);
constexpr uint kFramebufferTarget = 0x8D40;

}  // namespace

TEST_F(CoreTest, GlLookupGivesTheBindWrapperWhileTheMainContextIsCurrent) {
    h_fake().gl_procs["glBindFramebufferEXT"] = (void *)&FakeBindFramebuffer;
    h_fake().gl_procs["glClear"] = (void *)&FakeClear;
    Start();
    HGLProcAddressFunc lookup = hatch_gl_proc_address_get();
    EXPECT_EQ(lookup("glClear"), (void *)&FakeClear);
    EXPECT_EQ(lookup("glNotThere"), nullptr);  // the fake has no GL beyond what a test installs
    auto bind = (BindFunc)lookup("glBindFramebufferEXT");
    ASSERT_NE(bind, nullptr);
    EXPECT_NE((void *)bind, (void *)&FakeBindFramebuffer);
    // The name without EXT was not installed in the fake, yet it gives the same wrapper, so both
    // spellings go through the substitution.
    EXPECT_EQ(lookup("glBindFramebuffer"), (void *)bind);

    g_binds.clear();
    bind(kFramebufferTarget, 0);  // outside a warp draw: 0 stays 0
    // The wrapper reads the draw target at call time: the one pointer fetched above binds 0, then
    // 7 for the same request, then 0 again after the reset.
    h_draw_target()->framebuffer = 7;
    bind(kFramebufferTarget, 0);  // during a warp draw: the draw's framebuffer
    bind(kFramebufferTarget, 3);  // any other framebuffer unchanged
    h_draw_target_reset();
    bind(kFramebufferTarget, 0);
    const std::vector<std::pair<uint, uint>> expected = {{kFramebufferTarget, 0},
                                                         {kFramebufferTarget, 7},
                                                         {kFramebufferTarget, 3},
                                                         {kFramebufferTarget, 0}};
    EXPECT_EQ(g_binds, expected);

    // With another context current the window system's own function is handed out.
    void *shared = h_ws.context_create_shared();
    ASSERT_TRUE(h_context_make_current(shared));
    // The context is checked on each lookup, so the same name that gave the wrapper above now
    // gives the raw function.
    EXPECT_EQ(lookup("glBindFramebufferEXT"), (void *)&FakeBindFramebuffer);
    // A null context means the main one, as the next check confirms.
    ASSERT_TRUE(h_context_make_current(nullptr));
    EXPECT_EQ(h_fake().current_context, h_fake().main_context);
}

TEST_F(CoreTest, ContextSwitchesSkipTheContextAlreadyCurrent) {
    Start();
    // Counted from here, so switches made during startup do not matter.
    int calls = h_fake().make_current_calls;
    EXPECT_TRUE(h_context_make_current(nullptr));
    EXPECT_TRUE(h_context_make_current(h_fake().main_context));
    EXPECT_EQ(h_fake().make_current_calls, calls);
    void *shared = h_ws.context_create_shared();
    EXPECT_TRUE(h_context_make_current(shared));
    EXPECT_TRUE(h_context_make_current(shared));
    // Two requests for the shared context cost one platform call, and the two for the main context
    // above cost none.
    EXPECT_EQ(h_fake().make_current_calls, calls + 1);
}

TEST_F(CoreTest, DrawPassBindsTheWindowFramebufferWithTheMainContextCurrent) {
    h_fake().gl_procs["glBindFramebufferEXT"] = (void *)&FakeBindFramebuffer;
    Start();
    ASSERT_TRUE(h_context_make_current(h_ws.context_create_shared()));
    // A shared context and a leftover framebuffer of 9 are in place before the frame, which has to
    // put both right before it draws.
    h_draw_target()->framebuffer = 9;
    g_binds.clear();
    // Static because the lambda is passed as a plain function pointer and so cannot capture a
    // local. It starts false, so the test also fails if no draw pass runs.
    static bool main_current_in_draw = false;
    hatch_action_func_set(
        [](HInputState *in, void *) {
            if (in->mode == HAM_DRAW)
                main_current_in_draw = h_fake().current_context == h_fake().main_context &&
                                       h_draw_target()->framebuffer == 0;
        },
        nullptr);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(main_current_in_draw);
    EXPECT_EQ(g_binds, (std::vector<std::pair<uint, uint>>{{kFramebufferTarget, 0}}));
}

TEST_F(CoreTest, ViewQueriesWithoutTrackersUseTheDrawTarget) {
    Start();
    float vantage[3] = {0.0f, 0.0f, 1.0f};
    hatch_view_vantage(vantage);
    EXPECT_EQ(vantage[0], 0.0f);
    EXPECT_EQ(vantage[2], 1.0f);

    float offset[3] = {0.5f, -0.25f, 0.0f};
    // The target holds a pointer to the array, so the array must stay alive for as long as the
    // target is used with it.
    h_draw_target()->view_position = offset;  // relative: added
    hatch_view_vantage(vantage);
    EXPECT_FLOAT_EQ(vantage[0], 0.5f);
    EXPECT_FLOAT_EQ(vantage[1], -0.25f);
    EXPECT_FLOAT_EQ(vantage[2], 1.0f);
    float absolute[3] = {1.0f, 2.0f, 3.0f};
    h_draw_target()->view_position = absolute;
    // Now the position replaces the default instead of being added to it: z becomes 3, not 1 + 3.
    h_draw_target()->position_relative = FALSE;
    hatch_view_vantage(vantage);
    EXPECT_FLOAT_EQ(vantage[1], 2.0f);
    EXPECT_FLOAT_EQ(vantage[2], 3.0f);

    float matrix[16];
    h_draw_target_reset();
    hatch_view_direction(matrix);
    // Indices 0, 5, 10 and 15 are the diagonal, so without a view matrix the direction is the
    // identity.
    for (int i = 0; i < 16; i++) EXPECT_EQ(matrix[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    float view[16] = {};
    view[3] = 4.0f;
    h_draw_target()->view_matrix = view;
    hatch_view_direction(matrix);
    EXPECT_EQ(matrix[3], 4.0f);
    // The zero shows that the target's matrix is taken whole; laid over the identity, this element
    // would be 1.
    EXPECT_EQ(matrix[0], 0.0f);
}

namespace {
void AddX(float *p) {
    p[0] = 0.1f;
    p[1] = 0.0f;
    p[2] = 0.0f;
}
void HeadAt(float *p) {
    p[0] = -1.0f;
    p[1] = 1.0f;
    p[2] = 5.0f;
}
// Sets three elements only and so relies on being handed an identity matrix. The expected product
// below holds only if the diagonal is already 1.
void Translate(float *s) {
    s[12] = 1.0f;
    s[13] = 2.0f;
    s[14] = 3.0f;
}
}  // namespace

TEST_F(CoreTest, ViewTrackersCombineWithTheDefaultAndTheDrawTarget) {
    Start();
    hatch_plugin_callback_set_view_vantage(AddX, TRUE);
    float p[3] = {0.0f, 0.0f, 1.0f};
    hatch_view_vantage(p);
    EXPECT_FLOAT_EQ(p[0], 0.1f);
    EXPECT_FLOAT_EQ(p[1], 0.0f);
    EXPECT_FLOAT_EQ(p[2], 1.0f);

    // A tracking (non-additive) entry replaces the default, but not an absolute draw position.
    hatch_plugin_callback_set_view_vantage(HeadAt, FALSE);
    float q[3] = {0.0f, 0.0f, 1.0f};
    hatch_view_vantage(q);
    // AddX is still registered, since a second callback joins the first: x is -1 + 0.1. HeadAt
    // replaces the default z, giving 5 and not 6.
    EXPECT_FLOAT_EQ(q[0], -0.9f);
    EXPECT_FLOAT_EQ(q[2], 5.0f);
    float absolute[3] = {0.0f, 0.0f, 2.0f};
    h_draw_target()->view_position = absolute;
    h_draw_target()->position_relative = FALSE;
    hatch_view_vantage(q);
    // The absolute position shuts out HeadAt but not the additive entry: x is 0 + 0.1.
    EXPECT_FLOAT_EQ(q[0], 0.1f);
    EXPECT_FLOAT_EQ(q[2], 2.0f);

    // Direction: the draw target's matrix times each tracker's, r[4i+j] = sum m[4i+k] s[4k+j].
    float scale[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    h_draw_target()->view_matrix = scale;
    hatch_plugin_callback_set_view_direction(Translate);
    float m[16];
    hatch_view_direction(m);
    // The last row tells the order of the product: element 12 is m[15] * s[12] = 1. With the
    // factors swapped the translation would be scaled too, giving 2, 4, 6.
    const float expected[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; i++) EXPECT_FLOAT_EQ(m[i], expected[i]) << i;
}

TEST_F(CoreTest, SupportFunctionalityTable) {
    const uint expected[] = {256, 256, 3, 1, 1, 0, 0, 1, 1, 1};
    for (uint query = 0; query < 10; query++)
        EXPECT_EQ(hatch_support_functionality(query), expected[query]) << query;
    // From the first number past the table up to the largest uint, unknown queries give 0. Queries
    // 5 and 6 give 0 as well, so a caller cannot tell the two cases apart.
    for (uint query : {10u, 11u, 1000u, (uint)-1})
        EXPECT_EQ(hatch_support_functionality(query), 0u) << query;
    EXPECT_EQ(hatch_support_functionality(H_SF_CLIPBOARD), 1u);
}
