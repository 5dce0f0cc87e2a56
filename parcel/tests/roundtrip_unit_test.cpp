// Every type written and read back through a file, a loopback TCP connection
// and a loopback UDP pair, over IPv4 and IPv6.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>

#include "parcel_test_support.h"

namespace {

// One value's two halves. The stream is read in sequence, so checks have to run in the order of
// the packs.
struct Field {
    std::function<void(ParcelStream *)> pack;
    std::function<void(ParcelStream *)> check;
};

// Compares storage instead of values: a NaN is unequal to itself under ==, and -0.0 equals 0.0, so
// == would reject a correct NaN and accept a lost sign.
template <typename T>
bool same_bits(T a, T b) {
    return memcmp(&a, &b, sizeof a) == 0;
}

// Long enough to need several datagrams; the repeating alphabet makes a lost or shifted piece
// visible.
std::string long_text() {
    std::string t;
    for (int i = 0; i < 10000; i++) t += static_cast<char>('a' + i % 26);
    return t;
}

// A vector field packed with pack_fn and read back with unpack_fn.
template <typename T, typename Pack, typename Unpack>
Field vector_field(const char *name, std::vector<T> values, Pack pack_fn, Unpack unpack_fn) {
    // The lambdas capture by value, because they run after this function's arguments are gone. The
    // name is copied as a pointer only, so it has to outlive the field, as a literal does.
    return {[=](ParcelStream *s) {
                pack_fn(s, name, values.data(), static_cast<uint>(values.size()), __LINE__, "rt");
            },
            [=](ParcelStream *s) {
                // The spare element lets a typed read show that it returns the stored count and
                // not the capacity: 3 values read with room for 4 must give 3. It also keeps the
                // buffer non-empty for an empty vector.
                std::vector<T> got(values.size() + 1);
                // Untyped streams need the exact length.
                uint capacity =
                    s->typed ? static_cast<uint>(got.size()) : static_cast<uint>(values.size());
                // The assertion leaves only this lambda; later fields are still checked, though
                // they may then be read from the wrong place.
                ASSERT_EQ(unpack_fn(s, name, got.data(), capacity, __LINE__, "rt"), values.size())
                    << name;
                for (size_t i = 0; i < values.size(); i++)
                    EXPECT_TRUE(same_bits(got[i], values[i])) << name << "[" << i << "]";
            }};
}

template <typename T, typename Pack, typename Unpack>
Field scalar_field(const char *name, T value, Pack pack_fn, Unpack unpack_fn) {
    return {[=](ParcelStream *s) { pack_fn(s, name, value, __LINE__, "rt"); },
            [=](ParcelStream *s) {
                EXPECT_TRUE(same_bits(unpack_fn(s, name, __LINE__, "rt"), value)) << name;
            }};
}

Field string_field(const char *name, std::string text) {
    return {[=](ParcelStream *s) { parcel_pack_string(s, name, text.c_str(), __LINE__, "rt"); },
            [=](ParcelStream *s) {
                // An exact fit, filled with 'x' so that a missing terminator is not hidden by
                // zeroed memory. For the empty string the single byte must change from 'x' to the
                // terminator.
                std::vector<char> got(text.size() + 1, 'x');
                EXPECT_TRUE(parcel_unpack_string(s, got.data(), static_cast<uint>(got.size()), name,
                                                 __LINE__, "rt"));
                EXPECT_EQ(std::string(got.data()), text) << name;
            }};
}

// With big set, the uint32 vector holds 8000 bytes of values, too much for one datagram. The UDP
// test passes false and gets 12 bytes instead.
std::vector<Field> all_fields(bool big) {
    const float f_nan = std::numeric_limits<float>::quiet_NaN();
    const double d_nan = std::numeric_limits<double>::quiet_NaN();
    const float f_inf = std::numeric_limits<float>::infinity();
    const double d_inf = std::numeric_limits<double>::infinity();
    std::vector<uint> many(big ? 2000 : 3);
    // The product is cut to 32 bits, which spreads values over all four bytes: index 1 gives
    // 2654435761, and index 2 wraps to 1013904226. Swapped bytes or elements would show.
    for (size_t i = 0; i < many.size(); i++) many[i] = static_cast<uint>(i * 2654435761u);
    // Mostly limits and special values, where a wrong width or sign would show. The closing 42
    // catches a field before it that consumed too many or too few bytes, as everything after that
    // would be read out of step.
    return {
        scalar_field<uint8_t>("u8 low", 0, parcel_pack_uint8, parcel_unpack_uint8),
        scalar_field<uint8_t>("u8 high", 255, parcel_pack_uint8, parcel_unpack_uint8),
        scalar_field<int8_t>("i8 low", -128, parcel_pack_int8, parcel_unpack_int8),
        scalar_field<int8_t>("i8 high", 127, parcel_pack_int8, parcel_unpack_int8),
        scalar_field<uint16_t>("u16", 65535, parcel_pack_uint16, parcel_unpack_uint16),
        scalar_field<int16_t>("i16", -32768, parcel_pack_int16, parcel_unpack_int16),
        scalar_field<uint>("u32", 0xFFFFFFFFu, parcel_pack_uint32, parcel_unpack_uint32),
        scalar_field<int32_t>("i32", std::numeric_limits<int32_t>::min(), parcel_pack_int32,
                              parcel_unpack_int32),
        scalar_field<uint64_t>("u64", std::numeric_limits<uint64_t>::max(), parcel_pack_uint64,
                               parcel_unpack_uint64),
        scalar_field<int64_t>("i64", std::numeric_limits<int64_t>::min(), parcel_pack_int64,
                              parcel_unpack_int64),
        scalar_field<float>("r32 neg", -1.5f, parcel_pack_real32, parcel_unpack_real32),
        scalar_field<float>("r32 nan", f_nan, parcel_pack_real32, parcel_unpack_real32),
        scalar_field<float>("r32 inf", f_inf, parcel_pack_real32, parcel_unpack_real32),
        scalar_field<float>("r32 -inf", -f_inf, parcel_pack_real32, parcel_unpack_real32),
        scalar_field<float>("r32 tiny", std::numeric_limits<float>::denorm_min(),
                            parcel_pack_real32, parcel_unpack_real32),
        scalar_field<double>("r64 pi", M_PI, parcel_pack_real64, parcel_unpack_real64),
        scalar_field<double>("r64 nan", d_nan, parcel_pack_real64, parcel_unpack_real64),
        scalar_field<double>("r64 -inf", -d_inf, parcel_pack_real64, parcel_unpack_real64),
        string_field("empty", ""),
        string_field("name", "abc"),
        string_field("long", long_text()),
        vector_field<uint8_t>("v u8", {0, 1, 255}, parcel_pack_uint8_vector,
                              parcel_unpack_uint8_vector),
        vector_field<int8_t>("v i8", {-1, 5}, parcel_pack_int8_vector, parcel_unpack_int8_vector),
        vector_field<uint16_t>("v u16 empty", {}, parcel_pack_uint16_vector,
                               parcel_unpack_uint16_vector),
        vector_field<int16_t>("v i16", {-300, 300}, parcel_pack_int16_vector,
                              parcel_unpack_int16_vector),
        vector_field<uint>("v u32", many, parcel_pack_uint32_vector, parcel_unpack_uint32_vector),
        vector_field<int32_t>("v i32", {-7}, parcel_pack_int32_vector, parcel_unpack_int32_vector),
        vector_field<uint64_t>("v u64", {~0ull, 1}, parcel_pack_uint64_vector,
                               parcel_unpack_uint64_vector),
        vector_field<int64_t>("v i64", {std::numeric_limits<int64_t>::min()},
                              parcel_pack_int64_vector, parcel_unpack_int64_vector),
        vector_field<float>("v r32", {f_nan, -0.0f, 1e30f}, parcel_pack_real32_vector,
                            parcel_unpack_real32_vector),
        vector_field<double>("v r64", {d_inf, -1e-300}, parcel_pack_real64_vector,
                             parcel_unpack_real64_vector),
        {[](ParcelStream *s) {
             const char *texts[3] = {"", "one", "two"};
             parcel_pack_string_vector(s, "v str", texts, 3, __LINE__, "rt");
         },
         [](ParcelStream *s) {
             // Four rows of 8 characters, one string to a row. As with the other vectors, a typed
             // read gets a spare row and must still return 3, while an untyped one is given the
             // exact count.
             char got[4][8];
             uint capacity = s->typed ? 4 : 3;
             ASSERT_EQ(
                 parcel_unpack_string_vector(s, &got[0][0], capacity, 8, "v str", __LINE__, "rt"),
                 3u);
             EXPECT_STREQ(got[0], "");
             EXPECT_STREQ(got[1], "one");
             EXPECT_STREQ(got[2], "two");
         }},
        scalar_field<uint>("last", 42, parcel_pack_uint32, parcel_unpack_uint32),
    };
}

// The optional hook runs after each whole field, so a flush made there does not split one.
void pack_all(ParcelStream *s, const std::vector<Field> &fields,
              const std::function<void(ParcelStream *)> &between = nullptr) {
    for (const Field &f : fields) {
        f.pack(s);
        if (between) between(s);
    }
}

void check_all(ParcelStream *s, const std::vector<Field> &fields) {
    for (const Field &f : fields) f.check(s);
    EXPECT_FALSE(parcel_stream_failed(s));
}

// The parameter chooses typed or untyped streams.
class RoundTrip : public ParcelFiles, public ::testing::WithParamInterface<bool> {};

TEST_P(RoundTrip, File) {
    const bool typed = GetParam();
    const std::vector<Field> fields = all_fields(true);
    std::string p = path("all.bin");
    ParcelStream *w = parcel_file_write_open(p.c_str());
    // Writer and reader have to agree on this: an untyped reader would take the type, length and
    // name of a typed field for its value.
    parcel_typed_set(w, typed);
    pack_all(w, fields);
    // The result of the free tells whether the file was written, so reading goes ahead only if it
    // is true.
    ASSERT_TRUE(parcel_free(w));
    ParcelStream *r = parcel_file_read_open(p.c_str());
    ASSERT_NE(r, nullptr);
    parcel_typed_set(r, typed);
    check_all(r, fields);
    EXPECT_TRUE(parcel_free(r));
}

// Test names may hold only letters, digits and underscores, so the parameter is turned into a
// word.
INSTANTIATE_TEST_SUITE_P(Modes, RoundTrip, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "Typed" : "Untyped"; });

class Network : public ::testing::TestWithParam<const char *> {};

TEST_P(Network, TcpBothWays) {
    const std::vector<Field> fields = all_fields(true);
    TcpPair pair = tcp_pair(GetParam());
    ASSERT_TRUE(pair.client && pair.server);
    EXPECT_EQ(pair.client->kind, 1u);
    EXPECT_EQ(pair.server->kind, 0u);
    // On each end net_b is the port of the other end: the listener's for the client, the client's
    // own local port for the server.
    EXPECT_EQ(pair.client->net_b, pair.port);
    EXPECT_EQ(pair.server->net_b, parcel_network_local_port(pair.client));
    EXPECT_EQ(pair.client->net_a, strchr(GetParam(), ':') ? 0u : 0x7F000001u);

    // Packing on a thread of its own lets the main thread drain the socket meanwhile; on one
    // thread a full socket could block the sender with nobody reading.
    std::thread sender([&] {
        parcel_typed_set(pair.client, TRUE);
        parcel_network_timeout_set(pair.client, 5000);
        pack_all(pair.client, fields);
        // Without this flush the last fields could stay in the buffer while both ends wait, the
        // server for them and the client for its reply.
        parcel_stream_flush(pair.client);
        // The accepted end answers through its own flush.
        char reply[8];
        EXPECT_TRUE(
            parcel_unpack_string(pair.client, reply, sizeof reply, "reply", __LINE__, "rt"));
        EXPECT_STREQ(reply, "ok");
        EXPECT_TRUE(parcel_free(pair.client));
    });
    parcel_typed_set(pair.server, TRUE);
    parcel_network_timeout_set(pair.server, 5000);
    check_all(pair.server, fields);
    parcel_pack_string(pair.server, "reply", "ok", __LINE__, "rt");
    parcel_stream_flush(pair.server);
    // The client may still be reading the reply, so the server's end stays open until the thread
    // is done.
    sender.join();
    parcel_free(pair.server);
}

TEST_P(Network, UdpPacketsInOrder) {
    const std::vector<Field> fields = all_fields(false);
    UdpPair pair = udp_pair(GetParam());
    ASSERT_TRUE(pair.a && pair.b);
    EXPECT_EQ(pair.a->kind, 2u);
    EXPECT_EQ(pair.a->net_b, parcel_network_local_port(pair.b));
    parcel_typed_set(pair.a, TRUE);
    parcel_typed_set(pair.b, TRUE);
    parcel_network_timeout_set(pair.b, 5000);
    // One packet holds as many whole fields as fit; the long string spans packets.
    pack_all(pair.a, fields, [](ParcelStream *s) {
        if (s->write_length > 1000) parcel_stream_flush(s);
    });
    // Freeing sends the last packet. All packets then wait in the receiving socket until the
    // checks below read them.
    EXPECT_TRUE(parcel_free(pair.a));
    check_all(pair.b, fields);
    parcel_free(pair.b);
}

TEST_P(Network, DatagramIsTakenWholeWhenTheBufferHoldsUnreadBytes) {
    UdpPair pair = udp_pair(GetParam());
    ASSERT_TRUE(pair.a && pair.b);
    std::vector<uint8_t> sent(2800);
    // The pattern repeats every 256 bytes, and 1400 is not a multiple of that: the first packet
    // starts with 0 and the second with 72, so swapped or overlapping packets would not match.
    for (size_t i = 0; i < sent.size(); i++) sent[i] = static_cast<uint8_t>(i * 7);
    // The streams are untyped, so a vector is just its bytes and each packet is exactly 1400 long.
    // That is also why the data can be read back in different pieces under other names.
    parcel_pack_uint8_vector(pair.a, "first", sent.data(), 1400, __LINE__, "rt");
    parcel_stream_flush(pair.a);
    parcel_pack_uint8_vector(pair.a, "second", sent.data() + 1400, 1400, __LINE__, "rt");
    parcel_stream_flush(pair.a);
    parcel_network_timeout_set(pair.b, 5000);
    std::vector<uint8_t> got(2800);
    // Reading one byte takes in the whole first packet and leaves 1399 bytes unread.
    got[0] = parcel_unpack_uint8(pair.b, "first byte", __LINE__, "rt");
    // The second packet lands behind 1399 unread bytes: it must not be cut.
    bool arrived = false;
    for (int i = 0; i < 500 && !arrived; i++) {
        // A refill returns false while nothing has arrived, so it is tried for up to about 5
        // seconds.
        arrived = parcel_stream_refill(pair.b);
        if (!arrived) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(arrived);
    // 1399 bytes left of the first packet plus 1400 of the second; the byte already read no longer
    // counts.
    EXPECT_EQ(pair.b->read_fill, 2799u);
    // One read runs across the border between the packets and fills in behind the byte taken
    // earlier.
    EXPECT_EQ(parcel_unpack_uint8_vector(pair.b, "rest", got.data() + 1, 2799, __LINE__, "rt"),
              2799u);
    EXPECT_EQ(got, sent);
    EXPECT_GE(pair.b->read_capacity, 2800u);
    parcel_free(pair.a);
    parcel_free(pair.b);
}

INSTANTIATE_TEST_SUITE_P(Loopback, Network, ::testing::Values("127.0.0.1", "::1"),
                         [](const auto &info) {
                             // The addresses contain dots and colons, which a test name may not,
                             // so the colon decides between two plain names.
                             return strchr(info.param, ':') ? "IPv6" : "IPv4";
                         });

}  // namespace
