/*
 * Checks vertex pools from layout to binding: how attributes are packed, how sections are
 * reserved, where loads are cut off and what a bind sends to GL. The layout, section and load
 * tests look at the pool's fields and client memory. The bind tests replace entries of o_gl with
 * functions that write each call into gl_calls as text, then compare that list, so no context is
 * needed. Those tests share gl_calls and the remembered array state, which the fixture resets
 * before each one.
 */
#include "o_internal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Pools live for the whole process, as in the programs; keeping them here
// keeps them reachable for the leak checker.
OArrayPool *keep(OArrayPool *pool) {
    static auto *const pools = new std::vector<OArrayPool *>;  // never destroyed
    pools->push_back(pool);
    return pool;
}

struct StrideCase {
    std::vector<uint> types;
    std::vector<uint> sizes;
    uint stride;
};

class PoolStride : public testing::TestWithParam<StrideCase> {};

TEST_P(PoolStride, AttributesStartOnFourByteBoundaries) {
    const StrideCase &c = GetParam();
    OArrayPool *pool = keep(
        o_array_allocate(3, c.types.data(), c.sizes.data(), static_cast<uint>(c.types.size())));
    EXPECT_EQ(pool->stride, c.stride);
    EXPECT_EQ(pool->vertex_count, 3u);
    EXPECT_EQ(pool->used, 0u);
    EXPECT_EQ(pool->attribute_count, c.types.size());
    for (size_t i = 0; i < c.types.size(); i++) {
        EXPECT_EQ(pool->types[i], c.types[i]);
        EXPECT_EQ(pool->sizes[i], c.sizes[i]);
    }
    // Entries past the attributes in use have to be zero rather than left as they were.
    for (size_t i = c.types.size(); i < O_ARRAY_MAX_ATTRIBUTES; i++) {
        EXPECT_EQ(pool->types[i], 0u);
        EXPECT_EQ(pool->sizes[i], 0u);
    }
}

// Each attribute is rounded up to 4 bytes by itself: three unsigned bytes take 4, three shorts
// take 6 rounded to 8, and with one unsigned short rounded to 4 that makes 12. Doubles get no
// wider alignment: 24 + 4 stays 28.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PoolStride,
    testing::Values(StrideCase{{O_TYPE_FLOAT}, {2}, 8}, StrideCase{{O_TYPE_UNSIGNED_BYTE}, {3}, 4},
                    StrideCase{{O_TYPE_FLOAT, O_TYPE_FLOAT}, {3, 4}, 28},
                    StrideCase{{O_TYPE_FLOAT, O_TYPE_FLOAT, O_TYPE_FLOAT}, {3, 4, 4}, 44},
                    StrideCase{{O_TYPE_BYTE, O_TYPE_FLOAT}, {1, 3}, 16},
                    StrideCase{{O_TYPE_SHORT, O_TYPE_UNSIGNED_SHORT}, {3, 1}, 12},
                    StrideCase{{O_TYPE_DOUBLE, O_TYPE_INT}, {3, 1}, 28}));

// One float per vertex gives a stride of 4, so in the tests below a vertex number is also the
// index of its float in the pool's data.
OArrayPool *float_pool(uint vertices) {
    const uint types[] = {O_TYPE_FLOAT};
    const uint sizes[] = {1};
    return keep(o_array_allocate(vertices, types, sizes, 1));
}

TEST(PoolSections, ContiguousFromZeroUpToExactCapacity) {
    OArrayPool *pool = float_pool(6);
    OArraySection *a = o_array_section_allocate(pool, 4);
    // 4 + 2 fills the pool of 6 exactly, which has to succeed; the overflow cases below cover one
    // vertex more.
    OArraySection *b = o_array_section_allocate(pool, 2);
    EXPECT_EQ(a->start, 0u);
    EXPECT_EQ(a->count, 4u);
    EXPECT_EQ(b->start, 4u);
    EXPECT_EQ(b->count, 2u);
    EXPECT_EQ(pool->used, 6u);
    EXPECT_EQ(pool->first_section, a);
    EXPECT_EQ(pool->last_section, b);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->previous, a);
    EXPECT_EQ(a->previous, nullptr);
    EXPECT_EQ(b->next, nullptr);
}

// The three numbers in the message are the vertices already used, the request and the capacity.
struct OverflowCase {
    uint capacity, first, request;
    const char *message;
};

class PoolSectionDeathTest : public testing::TestWithParam<OverflowCase> {};

// The first reservation fits and the second does not. If the second returned, the child would go
// on past it without exiting and the test would fail.
TEST_P(PoolSectionDeathTest, ReservingPastCapacityIsFatal) {
    const OverflowCase &c = GetParam();
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);  // the message goes to standard output
            OArrayPool *pool = float_pool(c.capacity);
            o_array_section_allocate(pool, c.first);
            o_array_section_allocate(pool, c.request);
            std::printf("not reached\n");
        },
        testing::ExitedWithCode(1), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Overflows, PoolSectionDeathTest,
    testing::Values(OverflowCase{6, 6, 1, "there is no space no matter 6 1 6\n"},
                    OverflowCase{6, 4, 3, "there is no space no matter 4 3 6\n"},
                    // a request so large that used + count wraps
                    OverflowCase{6, 2, 0xFFFFFFFFu,
                                 "there is no space no matter 2 4294967295 6\n"}));

// Consecutive values show which source element landed where: counting(3, 100) is 100, 101, 102.
std::vector<float> counting(uint n, float base) {
    std::vector<float> v(n);
    for (uint i = 0; i < n; i++) v[i] = base + static_cast<float>(i);
    return v;
}

TEST(PoolLoad, WholePoolLoadIsCutAtCapacity) {
    OArrayPool *pool = float_pool(6);
    const std::vector<float> source = counting(30, 100);
    o_array_load(pool, nullptr, source.data(), 0, 30);  // ASan would catch a write past 6
    const float *data = reinterpret_cast<const float *>(pool->data);
    for (uint i = 0; i < 6; i++) EXPECT_EQ(data[i], 100.0f + static_cast<float>(i));

    // Only vertices 4 and 5 are left from there, and they take the first two source values; the
    // source is read from its start, not from index 4. Vertex 3 keeps 103 from the load before.
    o_array_load(pool, nullptr, source.data(), 4, 30);
    EXPECT_EQ(data[3], 103.0f);
    EXPECT_EQ(data[4], 100.0f);
    EXPECT_EQ(data[5], 101.0f);
    o_array_load(pool, nullptr, source.data(), 6, 1);  // starts past the end: nothing
    // Here first + count wraps round to 84, so a bounds check on the sum alone would see a small
    // number. Nothing may be written.
    o_array_load(pool, nullptr, source.data(), 0xFFFFFFF0u, 100);
}

TEST(PoolLoad, SectionLoadStaysInsideItsSection) {
    OArrayPool *pool = float_pool(10);
    o_array_section_allocate(pool, 4);
    OArraySection *s = o_array_section_allocate(pool, 3);  // vertices 4..6
    const std::vector<float> zeros(10, 0.0f);
    // Clears the pool so that a write outside the section shows up in the comparison.
    o_array_load(pool, nullptr, zeros.data(), 0, 10);
    const std::vector<float> source = counting(5, 1);
    // The index counts from the section's start, so 1 means pool vertex 5. Five vertices are asked
    // for but only 5 and 6 remain in the section, and they receive 1 and 2.
    o_array_load(pool, s, source.data(), 1, 5);
    const float *data = reinterpret_cast<const float *>(pool->data);
    const float expected[10] = {0, 0, 0, 0, 0, 1, 2, 0, 0, 0};
    for (int i = 0; i < 10; i++) EXPECT_EQ(data[i], expected[i]) << "vertex " << i;
    // Pool vertex 7 lies inside the pool but outside the section, so the section's own end has to
    // stop this load.
    o_array_load(pool, s, source.data(), 3, 1);  // first at the section's end: nothing
    EXPECT_EQ(data[7], 0.0f);
}

// Bind goes through the loaded entry points, so recording stand-ins show
// exactly what reaches GL.
std::vector<std::string> gl_calls;

void APIENTRY record_pointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                             GLsizei stride, const void *pointer) {
    char text[128];
    std::snprintf(text, sizeof text, "pointer %u size %d type 0x%x norm %d stride %d at %p", index,
                  size, type, normalized, stride, pointer);
    gl_calls.push_back(text);
}
void APIENTRY record_enable(GLuint index) { gl_calls.push_back("enable " + std::to_string(index)); }
void APIENTRY record_disable(GLuint index) {
    gl_calls.push_back("disable " + std::to_string(index));
}

class PoolBind : public testing::Test {
protected:
    void SetUp() override {
        // The whole table is saved, so entries that a single test replaces later are put back by
        // TearDown as well.
        saved = o_gl;
        o_gl.glVertexAttribPointerARB = record_pointer;
        o_gl.glEnableVertexAttribArrayARB = record_enable;
        o_gl.glDisableVertexAttribArrayARB = record_disable;
        // Forgets what earlier tests bound and enabled; otherwise the first bind could leave out
        // enable calls that the tests expect.
        opal::array_state_reset();
        gl_calls.clear();
    }
    void TearDown() override { o_gl = saved; }
    // Builds the text record_pointer would write, so the two formats have to stay the same. The
    // fixed norm 0 also checks that integer attributes are passed unnormalised.
    static std::string pointer(uint index, int size, GLenum type, int stride, const void *at) {
        char text[128];
        std::snprintf(text, sizeof text, "pointer %u size %d type 0x%x norm 0 stride %d at %p",
                      index, size, type, stride, at);
        return text;
    }
    OGLEntryPoints saved;
};

TEST_F(PoolBind, ArraysAreEnabledAndDisabledOnlyOnChange) {
    // Three floats take 12 bytes, three unsigned bytes 4 with padding and two shorts 4, hence the
    // stride of 20 and the offsets 0, 12 and 16 below.
    const uint types3[] = {O_TYPE_FLOAT, O_TYPE_UNSIGNED_BYTE, O_TYPE_SHORT};
    const uint sizes3[] = {3, 3, 2};
    OArrayPool *three = keep(o_array_allocate(4, types3, sizes3, 3));
    OArrayPool *one = float_pool(4);

    o_array_bind(three);
    const std::vector<std::string> first = {pointer(0, 3, GL_FLOAT, 20, three->data),
                                            "enable 0",
                                            pointer(1, 3, GL_UNSIGNED_BYTE, 20, three->data + 12),
                                            "enable 1",
                                            pointer(2, 2, GL_SHORT, 20, three->data + 16),
                                            "enable 2"};
    EXPECT_EQ(gl_calls, first);
    EXPECT_EQ(o_array_bound_get(), three);

    gl_calls.clear();
    // Binding the same pool again still sends the pointers, but the three arrays are enabled
    // already.
    o_array_bind(three);
    EXPECT_EQ(gl_calls,
              (std::vector<std::string>{pointer(0, 3, GL_FLOAT, 20, three->data),
                                        pointer(1, 3, GL_UNSIGNED_BYTE, 20, three->data + 12),
                                        pointer(2, 2, GL_SHORT, 20, three->data + 16)}));

    gl_calls.clear();
    // Attribute 0 stays enabled for the smaller pool; arrays 1 and 2 have to go off because it has
    // no data for them.
    o_array_bind(one);
    EXPECT_EQ(gl_calls, (std::vector<std::string>{pointer(0, 1, GL_FLOAT, 4, one->data),
                                                  "disable 1", "disable 2"}));
    EXPECT_EQ(o_array_bound_get(), one);

    gl_calls.clear();
    o_array_bind(three);
    // Array 0 is still on, so no enable call stands between the pointers of attributes 0 and 1.
    EXPECT_EQ(gl_calls[1], pointer(1, 3, GL_UNSIGNED_BYTE, 20, three->data + 12));
    EXPECT_EQ(gl_calls[2], "enable 1");
}

// Buffer objects through recording stand-ins: what was copied where, and
// which buffer each bind left bound.
std::vector<float> buffer_copy;
void APIENTRY record_gen_buffers(GLsizei n, GLuint *buffers) {
    // Any name but 0 will do, since 0 in the pool means that it has no buffer.
    for (GLsizei i = 0; i < n; i++) buffers[i] = 7;
    gl_calls.push_back("gen");
}
void APIENTRY record_bind_buffer(GLenum target, GLuint buffer) {
    gl_calls.push_back((target == GL_ARRAY_BUFFER_ARB ? "array buffer " : "other buffer ") +
                       std::to_string(buffer));
}
void APIENTRY record_buffer_data(GLenum, GLsizeiptrARB size, const void *data, GLenum usage) {
    const auto *f = static_cast<const float *>(data);
    // The size is in bytes, so 48 becomes 12 floats. The copy plays the part of the buffer's
    // contents in later comparisons.
    buffer_copy.assign(f, f + size / sizeof(float));
    gl_calls.push_back("data " + std::to_string(size) +
                       (usage == GL_STATIC_DRAW_ARB ? " static" : ""));
}
void APIENTRY record_buffer_sub_data(GLenum, GLintptrARB offset, GLsizeiptrARB size,
                                     const void *data) {
    // The offset is in bytes, hence the char pointer. The range has to lie inside what
    // record_buffer_data stored before.
    std::memcpy(reinterpret_cast<char *>(buffer_copy.data()) + offset, data, size_t(size));
    gl_calls.push_back("sub data " + std::to_string(offset) + " " + std::to_string(size));
}

// A pool in a buffer: uploaded once whole, bound as offsets into it, still
// bindable from client memory, and kept equal to the client copy by loads;
// without the extension it stays in client memory.
TEST_F(PoolBind, UploadedPoolsDrawFromTheirBufferAndStayInStep) {
    // 4 + 8 bytes make a stride of 12, so four vertices fill 48 bytes.
    const uint types[] = {O_TYPE_FLOAT, O_TYPE_FLOAT};
    const uint sizes[] = {1, 2};
    OArrayPool *pool = keep(o_array_allocate(4, types, sizes, 2));
    const std::vector<float> vertices = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    o_array_load(pool, nullptr, vertices.data(), 0, 4);

    // The fixture does not supply the buffer functions, so the upload has to report failure and
    // leave the pool usable from client memory.
    EXPECT_FALSE(o_array_upload(pool));  // no buffer entry points
    EXPECT_EQ(pool->buffer, 0u);
    o_array_bind(pool);
    EXPECT_EQ(gl_calls[0], pointer(0, 1, GL_FLOAT, 12, pool->data));

    o_gl.glGenBuffersARB = record_gen_buffers;
    o_gl.glBindBufferARB = record_bind_buffer;
    o_gl.glBufferDataARB = record_buffer_data;
    o_gl.glBufferSubDataARB = record_buffer_sub_data;
    // The bind above left its arrays marked as enabled; forgetting that makes the enable calls
    // appear again below.
    opal::array_state_reset();
    gl_calls.clear();
    ASSERT_TRUE(o_array_upload(pool));
    EXPECT_EQ(gl_calls, (std::vector<std::string>{"gen", "array buffer 7", "data 48 static"}));
    EXPECT_EQ(buffer_copy, vertices);
    EXPECT_EQ(pool->buffer, 7u);
    gl_calls.clear();
    // A second upload reports success without making a single GL call.
    EXPECT_TRUE(o_array_upload(pool));  // once only
    EXPECT_TRUE(gl_calls.empty());

    o_array_bind(pool);  // the buffer is bound already
    // With a buffer bound, GL reads the pointer argument as a byte offset into it, so the first
    // attribute starts at null and the second 4 bytes on.
    const auto *offset = static_cast<const uint8_t *>(nullptr);
    EXPECT_EQ(gl_calls,
              (std::vector<std::string>{pointer(0, 1, GL_FLOAT, 12, offset), "enable 0",
                                        pointer(1, 2, GL_FLOAT, 12, offset + 4), "enable 1"}));
    EXPECT_EQ(o_array_bound_get(), pool);

    gl_calls.clear();
    // Buffer 0 has to be bound before the pointers are sent, or GL would take the client addresses
    // for offsets. The arrays stay enabled throughout.
    o_array_bind_client(pool);
    EXPECT_EQ(gl_calls,
              (std::vector<std::string>{"array buffer 0", pointer(0, 1, GL_FLOAT, 12, pool->data),
                                        pointer(1, 2, GL_FLOAT, 12, pool->data + 4)}));
    EXPECT_NE(o_array_bound_get(), pool);  // so the next draw from the buffer binds again

    gl_calls.clear();
    o_array_bind(pool);
    EXPECT_EQ(gl_calls[0], "array buffer 7");
    EXPECT_EQ(gl_calls[1], pointer(0, 1, GL_FLOAT, 12, offset));

    const float replaced[3] = {-1, -2, -3};
    gl_calls.clear();
    // Vertex 2 starts at byte 2 * 12 = 24 and one vertex is 12 bytes. Buffer 7 is still bound from
    // the line above, so no bind call is recorded.
    o_array_load(pool, nullptr, replaced, 2, 1);
    EXPECT_EQ(gl_calls, (std::vector<std::string>{"sub data 24 12"}));
    std::vector<float> client(4 * 3);
    std::memcpy(client.data(), pool->data, 48);
    EXPECT_EQ(buffer_copy, client);
    // Vertex 2 begins at float 2 * 3 = 6.
    EXPECT_EQ(client[6], -1.0f);

    o_array_forget();  // the binding is unknown again
    gl_calls.clear();
    o_array_bind(pool);
    EXPECT_EQ(gl_calls[0], "array buffer 7");
}

TEST(PoolAllocate, BadLayoutsAreReportedAndKeptInBounds) {
    // Both lists really hold 70 entries, so reading all of them would be in bounds; the limit of
    // 64 comes from the pool's own arrays.
    std::vector<uint> types(70, O_TYPE_FLOAT), sizes(70, 1);
    types[1] = 99;
    testing::internal::CaptureStdout();
    OArrayPool *pool = keep(o_array_allocate(2, types.data(), sizes.data(), 70));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(pool->attribute_count, 64u);
    // The unknown type was replaced by float and takes 4 bytes like the others, giving 256.
    EXPECT_EQ(pool->stride, 64u * 4);
    EXPECT_EQ(pool->types[1], static_cast<uint>(O_TYPE_FLOAT));
    EXPECT_EQ(out,
              "OPAL Error: o_array_allocate 70 attributes, only the first 64 are kept.\n"
              "OPAL Error: o_array_allocate attribute 1 has unknown type 99.\n");
}

}  // namespace
