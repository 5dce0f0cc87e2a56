/* parcel: named, typed values through buffered streams to files and sockets.
 *
 * A stream buffers what is packed and hands it to its file or socket only when
 * the buffer is nearly full, at parcel_stream_flush or at parcel_free. In typed
 * mode every value carries a header (type tag, big-endian vector length, name)
 * so that the reader can check it reads what was written; a mismatch, or data
 * that ends inside a typed field, prints a diagnostic and puts the stream in
 * an error state (parcel_stream_failed):
 * every later unpack returns 0 / FALSE without reading, and parcel_free still
 * closes everything. The library never ends the process.
 *
 * Every pack and unpack call takes the field name and, for diagnostics, the
 * caller's source line and file name. Compiles as C99 and as C++.
 *
 * Sections:
 *   Types and streams
 *   Opening, closing, buffering
 *   Network streams (IPv4 and IPv6)
 *   Packing
 *   Unpacking
 *
 * A whole program (link parcel): two typed values to a file and back.
 *
 *   #include "parcel.h"
 *
 *   int main(void) {
 *       ParcelStream *out = parcel_file_write_open("values.bin");
 *       if (out == NULL) return 1;
 *       parcel_typed_set(out, TRUE);
 *       parcel_pack_uint32(out, "count", 3, __LINE__, __FILE__);
 *       parcel_pack_string(out, "name", "three", __LINE__, __FILE__);
 *       if (!parcel_free(out)) return 1;  // flushed and closed, or it says why
 *
 *       ParcelStream *in = parcel_file_read_open("values.bin");
 *       if (in == NULL) return 1;
 *       parcel_typed_set(in, TRUE);
 *       char name[16];
 *       uint count = parcel_unpack_uint32(in, "count", __LINE__, __FILE__);
 *       parcel_unpack_string(in, name, sizeof name, "name", __LINE__, __FILE__);
 *       printf("%u %s\n", count, name);
 *       return parcel_free(in) && count == 3 ? 0 : 1;
 *   }
 */
#ifndef PARCEL_H
#define PARCEL_H

#include <stdio.h>
#include <stdint.h>

#include "ambit.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Types and streams ----------------------------------------------------- */

typedef enum {
    P_TYPE_UINT8 = 0,
    P_TYPE_INT8,
    P_TYPE_UINT16,
    P_TYPE_INT16,
    P_TYPE_UINT32,
    P_TYPE_INT32,
    P_TYPE_UINT64,
    P_TYPE_INT64,
    P_TYPE_REAL32,
    P_TYPE_REAL64,
    P_TYPE_STRING,
    P_TYPE_UINT8_VECTOR,
    P_TYPE_INT8_VECTOR,
    P_TYPE_UINT16_VECTOR,
    P_TYPE_INT16_VECTOR,
    P_TYPE_UINT32_VECTOR,
    P_TYPE_INT32_VECTOR,
    P_TYPE_UINT64_VECTOR,
    P_TYPE_INT64_VECTOR,
    P_TYPE_REAL32_VECTOR,
    P_TYPE_REAL64_VECTOR,
    P_TYPE_STRING_VECTOR,
    P_TYPE_COUNT
} ParcelType;

/* "P_TYPE_UINT8" ... "P_TYPE_STRING_VECTOR"; "unknown" for any other value. */
const char *parcel_type_name(uint type);

/* Stream kinds (ParcelStream.kind). */
#define PARCEL_KIND_NETWORK_ACCEPTED 0 /* stream socket accepted from a listener */
#define PARCEL_KIND_NETWORK 1          /* stream socket that connected out */
#define PARCEL_KIND_DATAGRAM 2         /* datagram socket: one buffer is one packet */
#define PARCEL_KIND_FILE_READ 3
#define PARCEL_KIND_FILE_WRITE 4

/* Longest field name; longer names are cut to this length on writing. */
#define PARCEL_NAME_MAX 31
/* The receive buffer grows for long strings, but never beyond this many bytes. */
#define PARCEL_READ_CAPACITY_MAX (16u * 1024u * 1024u)

typedef struct {
    uint32_t net_a; /* network kinds: the peer's IPv4 address (host order), 0 for IPv6 */
    uint16_t net_b; /* network kinds: the peer's port; both zero for files */
    int socket;     /* -1 for file streams */
    uint kind;      /* PARCEL_KIND_* */
    uint8_t *read_buffer;
    uint read_fill;     /* valid bytes in read_buffer */
    uint read_pos;      /* next byte to read */
    uint read_capacity; /* starts at the kind's buffer size, grows for long strings */
    int32_t mark;       /* start of a string being read across refills, -1 when none */
    uint8_t *write_buffer;
    uint write_length; /* bytes waiting in write_buffer */
    FILE *file;
    FILE *debug;       /* text debug copy, NULL when off */
    boolean typed;     /* TRUE: every value carries a field header */
    boolean connected; /* network kinds: the socket is usable; TRUE at opening */
    /* Kept by the library, read them through the functions below. */
    boolean failed;       /* a fatal diagnostic was printed: the stream stopped */
    uint receive_timeout; /* ms a read waits for bytes it needs, 0 = do not wait */
} ParcelStream;

/* ---- Opening, closing, buffering ------------------------------------------- */

/* A kind 3 stream that has already read the first buffer, or NULL. */
ParcelStream *parcel_file_read_open(const char *path);
/* A kind 4 stream, or NULL when the file cannot be created. */
ParcelStream *parcel_file_write_open(const char *path);

/* Streams open untyped. */
void parcel_typed_set(ParcelStream *stream, boolean typed);

/* Opens the text file `name` as the stream's debug copy (one line per packed
 * field); FALSE when it cannot be created. */
boolean parcel_debug_text_open(ParcelStream *stream, const char *name);
void parcel_debug_text_close(ParcelStream *stream);

/* Sends or writes what is in the send buffer; for stream sockets until all of
 * it went out or the socket failed (then the rest is dropped). */
void parcel_stream_flush(ParcelStream *stream);
/* One send of the send buffer on a kind 1 stream (a partial send keeps the
 * rest); writes the buffer to the file for kind 4; nothing for other kinds. */
void parcel_network_stream_send_force(ParcelStream *stream);
/* Takes more bytes from the file or socket without waiting; TRUE when bytes
 * arrived. */
boolean parcel_stream_refill(ParcelStream *stream);

/* TRUE once a fatal diagnostic stopped the stream (mismatch, data missing in
 * typed mode, an overfilled datagram, a failed file write). */
boolean parcel_stream_failed(const ParcelStream *stream);

/* Flushes (unless the stream failed), ends the debug copy, closes the file or
 * socket and releases the stream. TRUE when the stream never failed and a
 * network stream is still connected, so everything packed went out. */
boolean parcel_free(ParcelStream *stream);

/* ---- Network streams (IPv4 and IPv6) --------------------------------------- */

typedef struct ParcelListener ParcelListener;

/* A kind 1 stream connected to host:port (name or numeric address), or NULL. */
ParcelStream *parcel_network_connect(const char *host, uint16_t port);

/* Listens for stream connections on address:port; address NULL means every
 * local address, port 0 an ephemeral port. NULL when it cannot listen. */
ParcelListener *parcel_network_listen(const char *address, uint16_t port);
/* The port the listener is bound to. */
uint16_t parcel_network_listener_port(const ParcelListener *listener);
/* Waits up to timeout_ms (0: only checks) for a connection; a kind 0 stream
 * or NULL. */
ParcelStream *parcel_network_accept(ParcelListener *listener, uint timeout_ms);
void parcel_network_listener_free(ParcelListener *listener);

/* A kind 2 stream bound to address:port (port 0: ephemeral), or NULL. It
 * sends to its peer; without a peer it receives from anyone and sends nothing. */
ParcelStream *parcel_network_datagram_open(const char *address, uint16_t port);
/* Sends to and receives only from host:port from now on. */
boolean parcel_network_datagram_peer_set(ParcelStream *stream, const char *host, uint16_t port);

/* The local port of a network stream, 0 for files. */
uint16_t parcel_network_local_port(const ParcelStream *stream);
/* How long one unpack call on a network stream may wait, in all, for bytes it
 * needs that have not arrived yet (default 0: it does not wait and reports
 * the data missing). */
void parcel_network_timeout_set(ParcelStream *stream, uint milliseconds);

/* ---- Packing ---------------------------------------------------------------- */

void parcel_pack_uint8(ParcelStream *stream, const char *name, uint8_t value, uint line,
                       const char *file);
void parcel_pack_int8(ParcelStream *stream, const char *name, int8_t value, uint line,
                      const char *file);
void parcel_pack_uint16(ParcelStream *stream, const char *name, uint16_t value, uint line,
                        const char *file);
void parcel_pack_int16(ParcelStream *stream, const char *name, int16_t value, uint line,
                       const char *file);
void parcel_pack_uint32(ParcelStream *stream, const char *name, uint value, uint line,
                        const char *file);
void parcel_pack_int32(ParcelStream *stream, const char *name, int32_t value, uint line,
                       const char *file);
void parcel_pack_uint64(ParcelStream *stream, const char *name, uint64_t value, uint line,
                        const char *file);
void parcel_pack_int64(ParcelStream *stream, const char *name, int64_t value, uint line,
                       const char *file);
void parcel_pack_real32(ParcelStream *stream, const char *name, float value, uint line,
                        const char *file);
void parcel_pack_real64(ParcelStream *stream, const char *name, double value, uint line,
                        const char *file);
void parcel_pack_string(ParcelStream *stream, const char *name, const char *text, uint line,
                        const char *file);

/* Vectors carry their length in the header; untyped streams hold only the
 * values, so the reader must know the length. */
void parcel_pack_uint8_vector(ParcelStream *stream, const char *name, const uint8_t *values,
                              uint length, uint line, const char *file);
void parcel_pack_int8_vector(ParcelStream *stream, const char *name, const int8_t *values,
                             uint length, uint line, const char *file);
void parcel_pack_uint16_vector(ParcelStream *stream, const char *name, const uint16_t *values,
                               uint length, uint line, const char *file);
void parcel_pack_int16_vector(ParcelStream *stream, const char *name, const int16_t *values,
                              uint length, uint line, const char *file);
void parcel_pack_uint32_vector(ParcelStream *stream, const char *name, const uint *values,
                               uint length, uint line, const char *file);
void parcel_pack_int32_vector(ParcelStream *stream, const char *name, const int32_t *values,
                              uint length, uint line, const char *file);
void parcel_pack_uint64_vector(ParcelStream *stream, const char *name, const uint64_t *values,
                               uint length, uint line, const char *file);
void parcel_pack_int64_vector(ParcelStream *stream, const char *name, const int64_t *values,
                              uint length, uint line, const char *file);
void parcel_pack_real32_vector(ParcelStream *stream, const char *name, const float *values,
                               uint length, uint line, const char *file);
void parcel_pack_real64_vector(ParcelStream *stream, const char *name, const double *values,
                               uint length, uint line, const char *file);
void parcel_pack_string_vector(ParcelStream *stream, const char *name, const char *const *texts,
                               uint length, uint line, const char *file);

/* ---- Unpacking ---------------------------------------------------------------- */

/* The value read; 0 when the stream failed. In typed mode data that ends
 * before the value is complete is a diagnostic and fails the stream. In
 * untyped mode the scalar readers do not detect the end of the data, as the
 * format intends: past it they return what the buffer holds (the bytes that
 * are there, zero for the rest) and the stream does not fail. */
uint8_t parcel_unpack_uint8(ParcelStream *stream, const char *name, uint line, const char *file);
int8_t parcel_unpack_int8(ParcelStream *stream, const char *name, uint line, const char *file);
uint16_t parcel_unpack_uint16(ParcelStream *stream, const char *name, uint line, const char *file);
int16_t parcel_unpack_int16(ParcelStream *stream, const char *name, uint line, const char *file);
uint parcel_unpack_uint32(ParcelStream *stream, const char *name, uint line, const char *file);
int32_t parcel_unpack_int32(ParcelStream *stream, const char *name, uint line, const char *file);
uint64_t parcel_unpack_uint64(ParcelStream *stream, const char *name, uint line, const char *file);
int64_t parcel_unpack_int64(ParcelStream *stream, const char *name, uint line, const char *file);
float parcel_unpack_real32(ParcelStream *stream, const char *name, uint line, const char *file);
double parcel_unpack_real64(ParcelStream *stream, const char *name, uint line, const char *file);

/* TRUE when a whole string was read; destination then holds at most size - 1
 * characters and a terminating zero (an empty string on FALSE). A string cut
 * by the end of the data gives FALSE; in typed mode it also fails the stream. */
boolean parcel_unpack_string(ParcelStream *stream, char *destination, uint size, const char *name,
                             uint line, const char *file);

/* Vector readers store into values[0 .. capacity - 1] and return the number of
 * values stored: in typed mode the stored length (a length above capacity is
 * a diagnostic), in untyped mode always capacity; 0 when the stream failed. */
uint parcel_unpack_uint8_vector(ParcelStream *stream, const char *name, uint8_t *values,
                                uint capacity, uint line, const char *file);
uint parcel_unpack_int8_vector(ParcelStream *stream, const char *name, int8_t *values,
                               uint capacity, uint line, const char *file);
uint parcel_unpack_uint16_vector(ParcelStream *stream, const char *name, uint16_t *values,
                                 uint capacity, uint line, const char *file);
uint parcel_unpack_int16_vector(ParcelStream *stream, const char *name, int16_t *values,
                                uint capacity, uint line, const char *file);
uint parcel_unpack_uint32_vector(ParcelStream *stream, const char *name, uint *values,
                                 uint capacity, uint line, const char *file);
uint parcel_unpack_int32_vector(ParcelStream *stream, const char *name, int32_t *values,
                                uint capacity, uint line, const char *file);
uint parcel_unpack_uint64_vector(ParcelStream *stream, const char *name, uint64_t *values,
                                 uint capacity, uint line, const char *file);
uint parcel_unpack_int64_vector(ParcelStream *stream, const char *name, int64_t *values,
                                uint capacity, uint line, const char *file);
uint parcel_unpack_real32_vector(ParcelStream *stream, const char *name, float *values,
                                 uint capacity, uint line, const char *file);
uint parcel_unpack_real64_vector(ParcelStream *stream, const char *name, double *values,
                                 uint capacity, uint line, const char *file);
/* Strings go to destinations + i * size, each cut to size - 1 characters;
 * returns the number of whole strings read. */
uint parcel_unpack_string_vector(ParcelStream *stream, char *destinations, uint capacity, uint size,
                                 const char *name, uint line, const char *file);

#ifdef __cplusplus
}
#endif

#endif
