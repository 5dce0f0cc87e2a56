// Seams between the stream core, the field coders and the socket code.
#pragma once

#include <cstring>

#include "parcel.h"

// Every message the serialization library prints goes through here (to
// standard output); the library never ends the process.
void p_report(const char *format, ...) __attribute__((format(printf, 1, 2)));

// IEEE bit patterns of the real types, as the wire carries them.
inline uint64_t p_real32_bits(float value) {
    uint32_t bits;
    memcpy(&bits, &value, 4);
    return bits;
}
inline uint64_t p_real64_bits(double value) {
    uint64_t bits;
    memcpy(&bits, &value, 8);
    return bits;
}
inline float p_real32_from(uint64_t bits) {
    uint32_t b = static_cast<uint32_t>(bits);
    float value;
    memcpy(&value, &b, 4);
    return value;
}
inline double p_real64_from(uint64_t bits) {
    double value;
    memcpy(&value, &bits, 8);
    return value;
}

// Nominal buffer size of a stream kind (the receive buffer may grow beyond it).
inline uint p_kind_buffer_size(uint kind) {
    switch (kind) {
        case PARCEL_KIND_DATAGRAM:
            return 1500;
        case PARCEL_KIND_FILE_READ:
        case PARCEL_KIND_FILE_WRITE:
            return 8192;
        default:
            return 4096;
    }
}
// Byte size used for the buffer-fit check; element size for vector tags.
uint p_type_size(uint type);

// A stream with the buffers its kind needs, or NULL when memory runs out.
ParcelStream *p_stream_create(uint kind, int socket, FILE *file);
// A kind 3 stream over an open file, already holding the first buffer.
ParcelStream *p_file_read_stream(FILE *file);
// Stops the stream after a fatal diagnostic.
void p_fail(ParcelStream *s);
// Grows the receive buffer to capacity bytes; FALSE when it cannot.
bool p_read_grow(ParcelStream *s, uint capacity);

// Refill with the socket wait given in milliseconds (0: poll only).
bool p_refill(ParcelStream *s, uint wait_ms);
// Empties the send buffer into the file or socket (dropping what cannot go).
void p_flush(ParcelStream *s);

// Socket side: one send of a stream socket's buffer, one datagram send, and a
// receive of up to the free room of the receive buffer (bytes received).
void p_socket_send(ParcelStream *s);
void p_datagram_send(ParcelStream *s);
uint p_socket_receive(ParcelStream *s, uint wait_ms);
void p_socket_close(int socket);
