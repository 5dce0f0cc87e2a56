// The BSD socket calls network.cpp uses, under the names it shares with the
// Winsock side (../win32), where the two differ.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

inline int p_socket_error() { return errno; }
inline bool p_socket_error_transient(int error) {
    return error == EINTR || error == EAGAIN || error == EWOULDBLOCK;
}
inline std::string p_socket_error_text(int error) { return std::strerror(error); }

inline int p_socket_open(int family, int type, int protocol) {
    return ::socket(family, type | SOCK_CLOEXEC, protocol);
}
inline void p_closesocket(int fd) { close(fd); }
inline int p_socket_accept(int listener, sockaddr *peer, socklen_t *length) {
    return accept4(listener, peer, length, SOCK_CLOEXEC);
}
inline int p_poll(pollfd *fds, nfds_t count, int timeout) { return poll(fds, count, timeout); }
// The size of the datagram waiting, without taking it.
inline long p_datagram_size(int fd) {
    return long(recv(fd, nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT));
}
