/*
 * Reads and writes whole files as bytes and sets up connected loopback sockets for the tests. The
 * socket helpers open port 0, so the system picks a free one, and pass the number to the other
 * end. Failures are recorded as gtest expectations and the helpers still return, so a caller has
 * to check the pointers before using them. Listeners are freed here; the streams are left to the
 * caller.
 */
#include "parcel_test_support.h"

#include "p_socket.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

bool running_under_wine() {
#ifdef _WIN32
    // Wine's ntdll exports this function and Windows' own does not.
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

Bytes file_bytes(const std::string &path) {
    // Binary mode keeps Windows from translating line ends. A file that cannot be opened gives an
    // empty result, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string file_text(const std::string &path) {
    Bytes b = file_bytes(path);
    return std::string(b.begin(), b.end());
}

void write_bytes(const std::string &path, const Bytes &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes bytes_of(const std::string &text) { return Bytes(text.begin(), text.end()); }

TcpPair tcp_pair(const char *address) {
    TcpPair pair;
    ParcelListener *listener = parcel_network_listen(address, 0);
    EXPECT_NE(listener, nullptr) << address;
    if (!listener) return pair;
    pair.port = parcel_network_listener_port(listener);
    // Connecting before accepting works on one thread, because the system completes the connection
    // in the listener's queue.
    pair.client = parcel_network_connect(address, pair.port);
    pair.server = parcel_network_accept(listener, 5000);
    parcel_network_listener_free(listener);
    EXPECT_NE(pair.client, nullptr);
    EXPECT_NE(pair.server, nullptr);
    return pair;
}

// The caller has to close the raw socket. If the listener fails, raw_socket is left unset.
ParcelStream *accept_from_raw(const char *address, int *raw_socket) {
    ParcelListener *listener = parcel_network_listen(address, 0);
    EXPECT_NE(listener, nullptr);
    if (!listener) return nullptr;
    sockaddr_in6 a6{};
    sockaddr_in a4{};
    int fd;
    // Only IPv6 addresses contain a colon.
    bool v6 = strchr(address, ':') != nullptr;
    if (v6) {
        a6.sin6_family = AF_INET6;
        a6.sin6_port = htons(parcel_network_listener_port(listener));
        inet_pton(AF_INET6, address, &a6.sin6_addr);
        fd = p_socket_open(AF_INET6, SOCK_STREAM, 0);
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&a6), sizeof a6), 0);
    } else {
        a4.sin_family = AF_INET;
        a4.sin_port = htons(parcel_network_listener_port(listener));
        inet_pton(AF_INET, address, &a4.sin_addr);
        fd = p_socket_open(AF_INET, SOCK_STREAM, 0);
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&a4), sizeof a4), 0);
    }
    ParcelStream *server = parcel_network_accept(listener, 5000);
    parcel_network_listener_free(listener);
    EXPECT_NE(server, nullptr);
    *raw_socket = fd;
    return server;
}

UdpPair udp_pair(const char *address) {
    UdpPair pair;
    pair.a = parcel_network_datagram_open(address, 0);
    pair.b = parcel_network_datagram_open(address, 0);
    EXPECT_NE(pair.a, nullptr);
    EXPECT_NE(pair.b, nullptr);
    // Both ends must be open first, since each needs the other's port.
    if (!pair.a || !pair.b) return pair;
    EXPECT_TRUE(
        parcel_network_datagram_peer_set(pair.a, address, parcel_network_local_port(pair.b)));
    EXPECT_TRUE(
        parcel_network_datagram_peer_set(pair.b, address, parcel_network_local_port(pair.a)));
    return pair;
}
