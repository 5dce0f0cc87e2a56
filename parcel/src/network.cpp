// Socket streams: TCP connect, listen and accept, UDP datagram streams, and the
// send and receive paths the buffering core uses. IPv4 and IPv6 alike.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "p_internal.h"
#include "p_socket.h"

// Opens sockets and moves bytes between them and a stream's buffers. Connect, listen and datagram
// open walk the resolved addresses until one socket can be set up; wrap_socket then hands the
// descriptor to a new ParcelStream, which owns it from there on. A listener is separate: accept
// waits on it and turns an incoming connection into a stream of its own. The send and receive
// functions work on the stream's buffers and lengths, and clear its connected flag when a stream
// socket fails for good. After that they neither send nor receive on that stream.
struct ParcelListener {
    int socket;
    // Read back from the socket after bind, so it holds the number the system picked when port 0
    // was asked for.
    uint16_t port;
};

namespace {

// Calls use(address) for each address of host:port until it returns true.
template <typename Use>
bool for_each_address(const char *host, uint16_t port, int socktype, int family, bool passive,
                      Use use) {
    addrinfo hints{};
    hints.ai_family = family;
    hints.ai_socktype = socktype;
    hints.ai_flags = AI_NUMERICSERV | (passive ? AI_PASSIVE : 0);
    char service[8];
    // The longest port, 65535, takes five digits and a terminator, so eight bytes are enough.
    snprintf(service, sizeof service, "%u", static_cast<unsigned>(port));
    addrinfo *list = nullptr;
    if (getaddrinfo(host, service, &hints, &list) != 0) return false;
    bool done = false;
    for (addrinfo *a = list; a && !done; a = a->ai_next) done = use(a);
    // The addresses die here, so a callback that needs one later must copy it.
    freeaddrinfo(list);
    return done;
}

// A socket on the first address of host:port that set_up(socket, address)
// accepts, or -1.
template <typename SetUp>
int open_first(const char *host, uint16_t port, int socktype, bool passive, SetUp set_up) {
    int fd = -1;
    for_each_address(host, port, socktype, AF_UNSPEC, passive, [&](const addrinfo *a) {
        fd = p_socket_open(a->ai_family, a->ai_socktype, a->ai_protocol);
        // A socket that fails its set-up is closed before the next address is tried. The reset to
        // -1 makes the callback return false, which keeps the search going, and gives the right
        // result if this was the last address.
        if (fd >= 0 && !set_up(fd, a)) {
            p_socket_close(fd);
            fd = -1;
        }
        return fd >= 0;
    });
    return fd;
}

// The peer's IPv4 address and port in the two network fields.
void set_peer_fields(ParcelStream *s, const sockaddr *address) {
    // Cleared first, so a native IPv6 peer leaves net_a at 0 and sets only the port in net_b.
    s->net_a = 0;
    s->net_b = 0;
    if (address->sa_family == AF_INET) {
        auto *in = reinterpret_cast<const sockaddr_in *>(address);
        s->net_a = ntohl(in->sin_addr.s_addr);
        s->net_b = ntohs(in->sin_port);
    } else if (address->sa_family == AF_INET6) {
        auto *in6 = reinterpret_cast<const sockaddr_in6 *>(address);
        if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) {
            uint32_t v4;
            memcpy(&v4, in6->sin6_addr.s6_addr + 12, 4);
            s->net_a = ntohl(v4);
        }
        s->net_b = ntohs(in6->sin6_port);
    }
}

uint16_t bound_port(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) return 0;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<sockaddr_in *>(&address)->sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6 *>(&address)->sin6_port);
    return 0;
}

// poll rather than select: select cannot take descriptors above FD_SETSIZE.
bool wait_readable(int fd, uint wait_ms) {
    pollfd p{};
    p.fd = decltype(p.fd)(fd);
    p.events = POLLIN;
    int n;
    // Waits above 0x7fffffff do not fit poll's signed timeout and become -1, which waits without
    // limit. A caught signal starts the whole wait again, so the total can exceed wait_ms.
    // Hang-ups and errors also count as readable; the receive that follows finds out which it was.
    do n = p_poll(&p, 1, wait_ms > 0x7fffffffu ? -1 : static_cast<int>(wait_ms));
    while (n < 0 && p_socket_error() == EINTR);
    return n > 0;
}

bool transient(int error) { return p_socket_error_transient(error); }

// A signal caught while send waits for room (a handler without SA_RESTART)
// is not a failed send: try again, or the bytes waiting would be dropped.
ssize_t send_retrying(int fd, const uint8_t *bytes, uint length) {
    ssize_t sent;
    do sent = send(fd, reinterpret_cast<const char *>(bytes), length, MSG_NOSIGNAL);
    while (sent < 0 && p_socket_error() == EINTR);
    return sent;
}

void no_delay(int fd) {
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&on), sizeof on);
}

// Takes over fd in either case: the stream keeps it, or it is closed here when no stream can be
// made. Callers must not close it after a null result.
ParcelStream *wrap_socket(uint kind, int fd, const sockaddr *peer) {
    ParcelStream *s = p_stream_create(kind, fd, nullptr);
    if (!s) {
        p_socket_close(fd);
        return nullptr;
    }
    if (peer) set_peer_fields(s, peer);
    return s;
}

}  // namespace

void p_socket_close(int socket) { p_closesocket(socket); }

void p_socket_send(ParcelStream *s) {
    if (!s->connected) {
        p_report("parcel_network_stream_send_force FAILED %u %u %u", 1u, 1u,
                 static_cast<uint>(s->connected));
        return;
    }
    // Comes after the connected check, so a dead socket is reported even when nothing is waiting.
    if (s->write_length == 0) return;
    ssize_t sent = send_retrying(s->socket, s->write_buffer, s->write_length);
    if (sent < 0) {
        // The buffer is kept as it is; a dead socket only stops taking bytes.
        if (!transient(p_socket_error())) s->connected = FALSE;
        return;
    }
    uint n = static_cast<uint>(sent);
    if (n >= s->write_length) {
        s->write_length = 0;
    } else if (n > 0) {
        // A partial send keeps the rest in order at the front. With 4096 bytes waiting and 1000
        // taken, the last 3096 move to offset 0 and the next call starts with them.
        memmove(s->write_buffer, s->write_buffer + n, s->write_length - n);
        s->write_length -= n;
    }
}

void p_datagram_send(ParcelStream *s) {
    if (s->write_length > 0 && send_retrying(s->socket, s->write_buffer, s->write_length) < 0)
        p_report("PARCEL Error: a datagram of %u bytes could not be sent: %s\n", s->write_length,
                 p_socket_error_text(p_socket_error()).c_str());
    // Emptied even after a failed send, so that the next datagram starts clean instead of being
    // glued to the old one.
    s->write_length = 0;
}

uint p_socket_receive(ParcelStream *s, uint wait_ms) {
    if (!s->connected || !wait_readable(s->socket, wait_ms)) return 0;
    if (s->kind == PARCEL_KIND_DATAGRAM) {
        // A datagram is taken whole or not at all: a short receive would cut it.
        ssize_t size = p_datagram_size(s->socket);
        if (size < 0) return 0;
        // Doubles the buffer until the datagram fits or p_read_grow refuses. With capacity 1500,
        // 1000 bytes held and 1400 waiting, only 500 are free; growing to 3000 leaves 2000. On
        // refusal the datagram stays queued in the socket.
        while (s->read_capacity - s->read_fill < static_cast<uint>(size) &&
               p_read_grow(s, s->read_capacity * 2)) {}
        if (s->read_capacity - s->read_fill < static_cast<uint>(size)) return 0;
        ssize_t got = recv(s->socket, reinterpret_cast<char *>(s->read_buffer + s->read_fill),
                           s->read_capacity - s->read_fill, MSG_DONTWAIT);
        return got > 0 ? static_cast<uint>(got) : 0;
    }
    ssize_t got = recv(s->socket, reinterpret_cast<char *>(s->read_buffer + s->read_fill),
                       s->read_capacity - s->read_fill, MSG_DONTWAIT);
    if (got < 0) {
        // An interrupted or would-block receive only means no bytes this time; any other error
        // marks the stream as dead.
        if (!transient(p_socket_error())) s->connected = FALSE;
        return 0;
    }
    return static_cast<uint>(got);
}

extern "C" {

ParcelStream *parcel_network_connect(const char *host, uint16_t port) {
    sockaddr_storage peer{};
    int fd = open_first(host, port, SOCK_STREAM, false, [&](int fd, const addrinfo *a) {
        if (connect(fd, a->ai_addr, a->ai_addrlen) != 0) return false;
        // Copied because the address list is freed before open_first returns, while wrap_socket
        // needs the peer afterwards.
        memcpy(&peer, a->ai_addr, a->ai_addrlen);
        return true;
    });
    if (fd < 0) return nullptr;
    no_delay(fd);
    return wrap_socket(PARCEL_KIND_NETWORK, fd, reinterpret_cast<sockaddr *>(&peer));
}

ParcelListener *parcel_network_listen(const char *address, uint16_t port) {
    int fd = open_first(address, port, SOCK_STREAM, true, [](int fd, const addrinfo *a) {
        int on = 1;
        // Must be set before bind to have an effect. It lets a restarted server take its port
        // again while old connections are still winding down.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char *>(&on), sizeof on);
        return bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, 16) == 0;
    });
    if (fd < 0) return nullptr;
    auto *listener = static_cast<ParcelListener *>(malloc(sizeof(ParcelListener)));
    if (!listener) {
        p_socket_close(fd);
        return nullptr;
    }
    listener->socket = fd;
    listener->port = bound_port(fd);
    return listener;
}

uint16_t parcel_network_listener_port(const ParcelListener *listener) {
    return listener ? listener->port : 0;
}

ParcelStream *parcel_network_accept(ParcelListener *listener, uint timeout_ms) {
    // A timeout and a failed accept both give null; a timeout of 0 only looks for a connection
    // already waiting.
    if (!listener || !wait_readable(listener->socket, timeout_ms)) return nullptr;
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    int fd = p_socket_accept(listener->socket, reinterpret_cast<sockaddr *>(&peer), &length);
    if (fd < 0) return nullptr;
    no_delay(fd);
    return wrap_socket(PARCEL_KIND_NETWORK_ACCEPTED, fd, reinterpret_cast<sockaddr *>(&peer));
}

void parcel_network_listener_free(ParcelListener *listener) {
    if (listener) {
        p_socket_close(listener->socket);
        free(listener);
    }
}

ParcelStream *parcel_network_datagram_open(const char *address, uint16_t port) {
    // Binds only and sets no peer. The socket has no destination until
    // parcel_network_datagram_peer_set connects it, and sends before that fail.
    int fd = open_first(address, port, SOCK_DGRAM, true, [](int fd, const addrinfo *a) {
        return bind(fd, a->ai_addr, a->ai_addrlen) == 0;
    });
    return fd < 0 ? nullptr : wrap_socket(PARCEL_KIND_DATAGRAM, fd, nullptr);
}

boolean parcel_network_datagram_peer_set(ParcelStream *stream, const char *host, uint16_t port) {
    if (!stream || stream->kind != PARCEL_KIND_DATAGRAM || !host) return FALSE;
    sockaddr_storage own{};
    socklen_t length = sizeof own;
    // The lookup is limited to the family the socket was bound with, since a socket cannot be
    // connected to an address of another family.
    if (getsockname(stream->socket, reinterpret_cast<sockaddr *>(&own), &length) != 0) return FALSE;
    bool ok =
        for_each_address(host, port, SOCK_DGRAM, own.ss_family, false, [&](const addrinfo *a) {
            // On a datagram socket connect sends nothing. It fixes the destination for later sends
            // and limits receiving to that peer.
            if (connect(stream->socket, a->ai_addr, a->ai_addrlen) != 0) return false;
            set_peer_fields(stream, a->ai_addr);
            return true;
        });
    return ok ? TRUE : FALSE;
}

uint16_t parcel_network_local_port(const ParcelStream *stream) {
    // File streams carry socket -1 and so report port 0.
    return stream && stream->socket >= 0 ? bound_port(stream->socket) : 0;
}

void parcel_network_timeout_set(ParcelStream *stream, uint milliseconds) {
    if (stream) stream->receive_timeout = milliseconds;
}

}  // extern "C"
