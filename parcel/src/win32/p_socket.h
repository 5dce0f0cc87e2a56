// Where Winsock differs from BSD sockets, so that network.cpp reads the same
// on both (the POSIX side is in ../posix). Socket handles are kept as int:
// Winsock's handles are small numbers in practice.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#include <winsock2.h>
#include <ws2tcpip.h>

#include <mutex>

#ifndef MSG_NOSIGNAL
#define MSG_NOSIGNAL 0  // Winsock raises no signal on a closed peer
#endif
#define MSG_DONTWAIT 0  // only used after the socket was found readable

inline int p_socket_error() {
    int error = WSAGetLastError();
    return error == WSAEINTR ? EINTR : error;
}
inline bool p_socket_error_transient(int error) {
    return error == EINTR || error == WSAEWOULDBLOCK || error == WSAEINPROGRESS;
}
inline std::string p_socket_error_text(int error) {
    return "Winsock error " + std::to_string(error);
}

inline int p_socket_open(int family, int type, int protocol) {
    static std::once_flag started;
    std::call_once(started, [] {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    });
    SOCKET s = ::socket(family, type, protocol);
    return s == INVALID_SOCKET ? -1 : int(s);
}
inline void p_closesocket(int fd) { closesocket(SOCKET(fd)); }
inline int p_socket_accept(int listener, sockaddr *peer, socklen_t *length) {
    SOCKET s = accept(SOCKET(listener), peer, length);
    return s == INVALID_SOCKET ? -1 : int(s);
}
inline int p_poll(pollfd *fds, unsigned long count, int timeout) {
    return WSAPoll(fds, count, timeout);
}
// The size of the datagram waiting (Winsock answers for the first one).
inline long p_datagram_size(int fd) {
    u_long size = 0;
    return ioctlsocket(SOCKET(fd), FIONREAD, &size) == 0 ? long(size) : -1;
}
