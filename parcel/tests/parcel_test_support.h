// Helpers shared by the parcel tests: scratch files, captured output and
// loopback socket pairs.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "parcel.h"
#include "scratch_directory.h"

using Bytes = std::vector<uint8_t>;

// A scratch directory per test; paths inside it are removed with it.
class ParcelFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch_.made()); }
    std::string path(const std::string &name) const { return (scratch_ / name).string(); }

private:
    ScratchDirectory scratch_{"parcel", ScratchDirectory::STAY};
};

Bytes file_bytes(const std::string &path);
void write_bytes(const std::string &path, const Bytes &bytes);
std::string file_text(const std::string &path);
Bytes bytes_of(const std::string &text);  // the characters and no terminator

// Runs f with standard output captured and returns what it printed.
template <typename F>
std::string printed(F f) {
    fflush(stdout);
    ::testing::internal::CaptureStdout();
    f();
    fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

// Both ends of a loopback TCP connection: client is kind 1, server kind 0.
struct TcpPair {
    ParcelStream *client = nullptr;
    ParcelStream *server = nullptr;
    uint16_t port = 0;
};
TcpPair tcp_pair(const char *address);
// Whether the test runs on Wine, whose sockets differ from Windows' in places.
bool running_under_wine();

// A listener on address and a raw (non-parcel) socket connected to it; the
// accepted end comes back as a parcel stream.
ParcelStream *accept_from_raw(const char *address, int *raw_socket);

// Two datagram streams on loopback, each the other's peer.
struct UdpPair {
    ParcelStream *a = nullptr;
    ParcelStream *b = nullptr;
};
UdpPair udp_pair(const char *address);
