// Sockets that fail: a dead peer, a peer that stops mid-field or sends
// garbage, an overfilled datagram, connections that cannot be made.
#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#endif

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "p_socket.h"
#include "parcel_test_support.h"

namespace {

// A short send fails the check, so the bytes have to go in one call. The assertion returns from
// this helper alone, and the calling test goes on after a failure. MSG_NOSIGNAL turns a send to a
// closed peer into an error return instead of a SIGPIPE that would end the test run.
void send_raw(int fd, const Bytes &bytes) {
    ASSERT_EQ(
        send(fd, reinterpret_cast<const char *>(bytes.data()), int(bytes.size()), MSG_NOSIGNAL),
        ssize_t(bytes.size()));
}

TEST(NetworkFailure, SendToADeadPeerKeepsTheBufferInBoundsAndMarksTheStream) {
    TcpPair pair = tcp_pair("127.0.0.1");
    ASSERT_TRUE(pair.client && pair.server);
    parcel_free(pair.server);
    ParcelStream *s = pair.client;
    parcel_typed_set(s, TRUE);
    const std::string text(100, 't');
    // The first sends after the peer has gone can still succeed, because the kernel accepts the
    // bytes before the peer's reset comes back. The loop therefore repeats with a short pause
    // until a send fails and clears connected, giving up after 200 rounds. The buffer has to be
    // empty after every flush, the failing one included.
    for (int i = 0; i < 200 && s->connected; i++) {
        parcel_pack_string(s, "text", text.c_str(), 1, "net");
        parcel_stream_flush(s);
        EXPECT_EQ(s->write_length, 0u);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(s->connected);

    // Later packs still fit: each room check reports the failed send and drops.
    std::string out = printed([&] {
        // A typed uint32 named "n" takes 11 bytes: type, four-byte length, name with terminator,
        // and value. 3000 of them come to 33000 bytes, far beyond the 4096 the buffer may hold, so
        // the room check is hit many times.
        for (int i = 0; i < 3000; i++) {
            parcel_pack_uint32(s, "n", uint(i), 2, "net");
            ASSERT_LE(s->write_length, 4096u);
        }
    });
    EXPECT_NE(out.find("parcel_network_stream_send_force FAILED 1 1 0"), std::string::npos);
    // Bytes packed since the last drop. A forced send on the dead stream must report its failure
    // and leave this count as it is.
    const uint waiting = s->write_length;
    EXPECT_GT(waiting, 0u);
    out = printed([&] { parcel_network_stream_send_force(s); });
    EXPECT_EQ(out, "parcel_network_stream_send_force FAILED 1 1 0");
    EXPECT_EQ(s->write_length, waiting);
    // Freeing tries the send once more, which prints the same line again, and returns false
    // because the waiting bytes were not delivered.
    out = printed([&] { EXPECT_FALSE(parcel_free(s)); });
    EXPECT_EQ(out, "parcel_network_stream_send_force FAILED 1 1 0");
}

#ifndef _WIN32  // Winsock sends are not interrupted by signals
// A signal that interrupts a send blocked on a full socket (a handler without
// SA_RESTART, as timers often have) must not cost the bytes waiting to go.
TEST(NetworkFailure, InterruptedSendLosesNothing) {
    TcpPair pair = tcp_pair("127.0.0.1");
    ASSERT_TRUE(pair.client && pair.server);
    int small = 4096;
    // With a small send buffer the sender is likely to block while the reader sleeps: the values
    // alone come to 250000 * 4 = 1000000 bytes.
    setsockopt(pair.client->socket, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    struct sigaction quiet {
    }, before{};
    // The handler does nothing, but it has to exist, since the default action of SIGUSR1 ends the
    // process. The flags stay zero from the initialiser, so SA_RESTART is off and a blocked send
    // returns early.
    quiet.sa_handler = [](int) {};
    sigemptyset(&quiet.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &quiet, &before), 0);

    constexpr uint count = 250000;
    // Taken here because the signal must hit the thread that packs; inside the lambda pthread_self
    // would name the reader.
    const pthread_t sender = pthread_self();
    uint received = 0, in_order = 0;
    std::thread reader([&] {
        // Let the sender block on the full socket, interrupt it, then drain.
        for (int i = 0; i < 3; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            pthread_kill(sender, SIGUSR1);
        }
        parcel_network_timeout_set(pair.server, 5000);
        // Each value equals its index, so in_order grows only while nothing is missing or
        // repeated. If one value were lost, every later one would arrive an index early and stop
        // matching. The plain counters are read by the main thread only after the join.
        for (; received < count && !parcel_stream_failed(pair.server); received++)
            in_order += parcel_unpack_uint32(pair.server, "n", 1, "net") == received;
    });
    for (uint i = 0; i < count; i++) parcel_pack_uint32(pair.client, "n", i, 1, "net");
    // Freeing sends what is still buffered. It comes before the join because the reader is waiting
    // for those last values.
    EXPECT_TRUE(parcel_free(pair.client));
    reader.join();
    // Restored only after the join: a signal sent by the reader under the default action would
    // kill the process.
    sigaction(SIGUSR1, &before, nullptr);
    EXPECT_EQ(received, count);
    EXPECT_EQ(in_order, count);
    parcel_free(pair.server);
}
#endif

TEST(NetworkFailure, PeerThatClosesMidField) {
    struct Case {
        const char *what;
        Bytes bytes;
        bool reset;  // the peer aborts the connection instead of closing it
    };
    // A complete field here is 15 bytes: type 4, the length 1 in four bytes with the high byte
    // first, "count" with its terminator, and four value bytes. The first three cases stop after
    // 3, 8 and 14 of them. The reset case sends nothing, so send_raw expects 0.
    const Case cases[] = {
        {"inside the header", {4, 0, 0}, false},
        {"inside the name", {4, 0, 0, 0, 1, 'c', 'o', 'u'}, false},
        {"inside the value", {4, 0, 0, 0, 1, 'c', 'o', 'u', 'n', 't', 0, 0, 0}, false},
        {"with a reset", {}, true},
    };
    for (const Case &c : cases) {
        // Wine closes an aborted socket like any other: no reset reaches the peer.
        if (c.reset && running_under_wine()) continue;
        int raw = -1;
        ParcelStream *s = accept_from_raw("::1", &raw);
        ASSERT_NE(s, nullptr);
        send_raw(raw, c.bytes);
        if (c.reset) {
            // Linger switched on with a time of zero makes the close send a reset instead of an
            // orderly end. It has to be set before the socket is closed.
            linger abort{1, 0};
            setsockopt(raw, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char *>(&abort),
                       sizeof abort);
        }
        p_closesocket(raw);
        parcel_typed_set(s, TRUE);
        parcel_network_timeout_set(s, 5000);
        std::string out =
            printed([&] { EXPECT_EQ(parcel_unpack_uint32(s, "count", 5, "net"), 0u) << c.what; });
        // A receive error marks the stream; an orderly close does not.
        EXPECT_EQ(s->connected, c.reset ? FALSE : TRUE) << c.what;
        // rfind with position 0 matches only at the start, so this checks the first message and
        // ignores whatever follows it.
        EXPECT_EQ(
            out.rfind("PARCEL Error: Trying to read data that isnt there in file net on line 5", 0),
            0u)
            << c.what << ": " << out;
        // Running out of data fails the stream in every case, even where connected is still TRUE.
        EXPECT_TRUE(parcel_stream_failed(s));
        parcel_free(s);
    }
}

TEST(NetworkFailure, PeerThatClosesMidStringEndsTheString) {
    int raw = -1;
    ParcelStream *s = accept_from_raw("127.0.0.1", &raw);
    ASSERT_NE(s, nullptr);
    // The string's value is "ab" without a terminator, so the reader cannot tell whether more
    // characters were to come.
    send_raw(raw, {10, 0, 0, 0, 1, 'n', 'a', 'm', 'e', 0, 'a', 'b'});
    p_closesocket(raw);
    parcel_typed_set(s, TRUE);
    parcel_network_timeout_set(s, 5000);
    char text[16];
    // A typed string cut by the end of the data stops the stream at once.
    std::string out = printed(
        [&] { EXPECT_FALSE(parcel_unpack_string(s, text, sizeof text, "name", 1, "net")); });
    // The two characters that did arrive are not handed out as if they were the whole string.
    EXPECT_STREQ(text, "");
    EXPECT_EQ(s->mark, -1);
    EXPECT_NE(out.find("PARCEL"), std::string::npos);
    EXPECT_TRUE(parcel_stream_failed(s));
    // Once stopped, the stream fails further reads silently, so one broken field does not produce
    // a run of messages.
    EXPECT_EQ(printed([&] { parcel_unpack_uint8(s, "type", 2, "net"); }), "");
    EXPECT_FALSE(parcel_free(s));
}

TEST(NetworkFailure, ASlowPeerCannotHoldAReadBeyondTheTimeout) {
    struct Case {
        const char *what;
        Bytes header;  // then one byte every 150 ms, never the end
    };
    // Neither field can complete in time. The string gets no terminator, and the vector announces
    // 100 bytes, which would take 15 seconds at this pace. The trickle ends after 60 bytes, too
    // few to fill the 256-byte text buffer.
    const Case cases[] = {
        {"string", {10, 0, 0, 0, 1, 'n', 'a', 'm', 'e', 0}},
        {"uint8 vector", {11, 0, 0, 0, 100, 'v', 0}},
    };
    for (const Case &c : cases) {
        int raw = -1;
        ParcelStream *s = accept_from_raw("127.0.0.1", &raw);
        ASSERT_NE(s, nullptr);
        send_raw(raw, c.header);
        std::atomic<bool> stop{false};
        std::thread trickle([&] {
            for (int i = 0; i < 60 && !stop; i++) {
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                send_raw(raw, {'x'});
            }
        });
        parcel_typed_set(s, TRUE);
        // Longer than the 150 ms gap between bytes, so a timeout that started again with each byte
        // would not expire while the trickle lasts. The upper bound of 1500 ms below tells the two
        // apart; the lower one allows 50 ms of slack.
        parcel_network_timeout_set(s, 500);
        auto start = std::chrono::steady_clock::now();
        std::string out = printed([&] {
            char text[256];
            uint8_t values[100];
            if (c.header[0] == 10)
                EXPECT_FALSE(parcel_unpack_string(s, text, sizeof text, "name", 1, "net"));
            else
                EXPECT_EQ(parcel_unpack_uint8_vector(s, "v", values, 100, 1, "net"), 0u);
        });
        auto took = std::chrono::steady_clock::now() - start;
        stop = true;
        // The thread has to be finished before the socket is closed, or it could send on a closed
        // descriptor.
        trickle.join();
        close(raw);
        EXPECT_GE(took, std::chrono::milliseconds(450)) << c.what;
        EXPECT_LT(took, std::chrono::milliseconds(1500)) << c.what;
        EXPECT_NE(out.find("PARCEL Error: Trying to read data that isnt there"), std::string::npos)
            << c.what << ": " << out;
        EXPECT_TRUE(parcel_stream_failed(s)) << c.what;
        parcel_free(s);
    }
}

TEST(NetworkFailure, GarbageFromThePeerIsReportedAndStopsTheReader) {
    // The seed also sets the size, from 3097 to 4940 bytes. Fixed seeds give the same garbage on
    // each run, so a failing number can be repeated.
    for (unsigned seed = 1; seed <= 20; seed++) {
        int raw = -1;
        ParcelStream *s = accept_from_raw("127.0.0.1", &raw);
        ASSERT_NE(s, nullptr);
        std::mt19937 random(seed);
        Bytes garbage(3000 + seed * 97);
        for (uint8_t &b : garbage) b = uint8_t(random());
        send_raw(raw, garbage);
        p_closesocket(raw);
        parcel_typed_set(s, TRUE);
        parcel_network_timeout_set(s, 5000);
        // The three reads differ in kind, and the later ones run on a stream that may already have
        // stopped. They must stay within name and pos whatever lengths the garbage announces.
        std::string out = printed([&] {
            char name[32];
            float pos[8];
            parcel_unpack_uint32(s, "widget count", 1, "net");
            parcel_unpack_string(s, name, sizeof name, "name", 2, "net");
            parcel_unpack_real32_vector(s, "pos", pos, 8, 3, "net");
        });
        EXPECT_TRUE(parcel_stream_failed(s)) << seed;
        EXPECT_EQ(out.rfind("PARCEL", 0), 0u) << seed;
        EXPECT_LE(s->read_fill, s->read_capacity);
        parcel_free(s);
    }
}

TEST(NetworkFailure, OverfilledDatagramStopsTheStream) {
    struct Case {
        const char *what;
        void (*fill)(ParcelStream *);
        void (*overfill)(ParcelStream *);
    };
    const Case cases[] = {
        {"uint32 after a long string",
         [](ParcelStream *s) {
             // Untyped, the string takes 1497 bytes with its terminator and is still accepted; the
             // four bytes of the uint32 would make 1501.
             parcel_pack_string(s, "s", std::string(1496, 'u').c_str(), 1, "net");
         },
         [](ParcelStream *s) { parcel_pack_uint32(s, "n", 1, 12, "net"); }},
        {"vector larger than a packet", [](ParcelStream *) {},
         [](ParcelStream *s) {
             // 1600 bytes are too many even for an empty buffer.
             const uint values[400] = {};
             parcel_pack_uint32_vector(s, "v", values, 400, 12, "net");
         }},
    };
    for (const Case &c : cases) {
        UdpPair pair = udp_pair("127.0.0.1");
        ASSERT_TRUE(pair.a && pair.b);
        c.fill(pair.a);
        const uint waiting = pair.a->write_length;
        std::string out = printed([&] { c.overfill(pair.a); });
        EXPECT_EQ(out,
                  "PARCEL error on line 12 in file: net\n"
                  "-Adding more data then can fit in a single UDP packet without calling send\n")
            << c.what;
        EXPECT_TRUE(parcel_stream_failed(pair.a));
        parcel_pack_uint8(pair.a, "more", 1, 13, "net");
        // Neither the rejected field nor the one packed after it may leave bytes behind, so the
        // length is the same as before the overfill.
        EXPECT_EQ(pair.a->write_length, waiting) << c.what;
        EXPECT_FALSE(parcel_free(pair.a));
        parcel_free(pair.b);
    }
}

TEST(NetworkFailure, WhatCannotBeOpenedGivesNoStream) {
    // Port 0 lets the system choose a free port, which is read back below.
    ParcelListener *listener = parcel_network_listen("127.0.0.1", 0);
    ASSERT_NE(listener, nullptr);
    const uint16_t port = parcel_network_listener_port(listener);
    EXPECT_NE(port, 0);
    // With a wait of 0 and no client, accept returns at once with nothing.
    EXPECT_EQ(parcel_network_accept(listener, 0), nullptr);
    // Closing the listener leaves nobody on its port, so the connect that follows is refused.
    parcel_network_listener_free(listener);
    EXPECT_EQ(parcel_network_connect("127.0.0.1", port), nullptr);
    // This address is from a block reserved for documentation, so no local interface should have
    // it and binding fails.
    EXPECT_EQ(parcel_network_listen("203.0.113.1", 0), nullptr);
}

}  // namespace
