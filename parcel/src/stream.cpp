// Stream life cycle and buffering: opening files, refilling the receive
// buffer, flushing the send buffer, the debug copy and the error state.
#include <cstdlib>
#include <cstring>

#include "ambit_file.h"
#include "p_internal.h"

namespace {

// Indexed directly by tag, so the order must follow the tag values. Vectors repeat the scalar
// order 11 places later: P_TYPE_UINT32 is 4 and its vector is 15.
const char *const type_names[P_TYPE_COUNT] = {
    "P_TYPE_UINT8",         "P_TYPE_INT8",          "P_TYPE_UINT16",       "P_TYPE_INT16",
    "P_TYPE_UINT32",        "P_TYPE_INT32",         "P_TYPE_UINT64",       "P_TYPE_INT64",
    "P_TYPE_REAL32",        "P_TYPE_REAL64",        "P_TYPE_STRING",       "P_TYPE_UINT8_VECTOR",
    "P_TYPE_INT8_VECTOR",   "P_TYPE_UINT16_VECTOR", "P_TYPE_INT16_VECTOR", "P_TYPE_UINT32_VECTOR",
    "P_TYPE_INT32_VECTOR",  "P_TYPE_UINT64_VECTOR", "P_TYPE_INT64_VECTOR", "P_TYPE_REAL32_VECTOR",
    "P_TYPE_REAL64_VECTOR", "P_TYPE_STRING_VECTOR"};

// Scalar sizes for tags 0..10; a vector tag is its element's tag + 11.
const uint scalar_sizes[P_TYPE_STRING + 1] = {1, 1, 2, 2, 4, 4, 8, 8, 4, 8, 1};

// The length is reset even after a failed write, so the buffer can be refilled from the start; the
// lost bytes show only in the failed flag.
void write_to_file(ParcelStream *s) {
    if (s->write_length > 0 &&
        fwrite(s->write_buffer, 1, s->write_length, s->file) != s->write_length) {
        p_report("PARCEL Error: writing %u bytes to the file failed\n", s->write_length);
        p_fail(s);
    }
    s->write_length = 0;
}

// The stream's own buffer is the one buffer between the fields and the file.
FILE *open_unbuffered(const char *path, const char *mode) {
    FILE *f = path ? fopen(path, mode) : nullptr;
    // setvbuf has to come before any other operation on the file.
    if (f) setvbuf(f, nullptr, _IONBF, 0);
    return f;
}

}  // namespace

const char *parcel_type_name(uint type) {
    return type < P_TYPE_COUNT ? type_names[type] : "unknown";
}

// For example, P_TYPE_INT16_VECTOR is 14, and 14 - 11 = 3 gives the 2 bytes of an int16. A string
// and an unknown tag both count as 1.
uint p_type_size(uint type) {
    if (type <= P_TYPE_STRING) return scalar_sizes[type];
    if (type < P_TYPE_COUNT) return scalar_sizes[type - P_TYPE_UINT8_VECTOR];
    return 1;
}

// On failure the socket and file are left open, so closing them stays with the caller. On success
// parcel_free closes both.
ParcelStream *p_stream_create(uint kind, int socket, FILE *file) {
    auto *s = static_cast<ParcelStream *>(calloc(1, sizeof(ParcelStream)));
    if (!s) return nullptr;
    uint size = p_kind_buffer_size(kind);
    s->socket = socket;
    s->kind = kind;
    // Zero is a valid buffer position, so "no mark" needs a negative value; calloc alone would
    // leave a mark at 0.
    s->mark = -1;
    s->file = file;
    // Kinds up to PARCEL_KIND_DATAGRAM are the socket kinds; p_refill and parcel_free rely on the
    // same ordering.
    s->connected = kind <= PARCEL_KIND_DATAGRAM;
    if (kind != PARCEL_KIND_FILE_WRITE) {
        s->read_buffer = static_cast<uint8_t *>(calloc(size, 1));
        s->read_capacity = size;
    }
    if (kind != PARCEL_KIND_FILE_READ) s->write_buffer = static_cast<uint8_t *>(malloc(size));
    if ((kind != PARCEL_KIND_FILE_WRITE && !s->read_buffer) ||
        (kind != PARCEL_KIND_FILE_READ && !s->write_buffer)) {
        free(s->read_buffer);
        free(s->write_buffer);
        free(s);
        return nullptr;
    }
    return s;
}

void p_fail(ParcelStream *s) { s->failed = TRUE; }

// Growing may move the buffer, so pointers into it must be taken again afterwards. After a refusal
// or a failed realloc the old buffer and capacity remain valid.
bool p_read_grow(ParcelStream *s, uint capacity) {
    if (capacity <= s->read_capacity || capacity > PARCEL_READ_CAPACITY_MAX) return false;
    auto *grown = static_cast<uint8_t *>(realloc(s->read_buffer, capacity));
    if (!grown) return false;
    memset(grown + s->read_capacity, 0, capacity - s->read_capacity);
    s->read_buffer = grown;
    s->read_capacity = capacity;
    return true;
}

// Returns true only when new bytes arrived. Positions may shift even when it returns false,
// because consumed bytes are removed first.
bool p_refill(ParcelStream *s, uint wait_ms) {
    if (!s->read_buffer || s->failed) return false;
    // Bytes before the mark, or before read_pos without one, are discarded. With mark 10, read_pos
    // 30 and read_fill 50, 40 bytes move to the front and the three become 0, 20 and 40.
    uint k = s->mark >= 0 ? static_cast<uint>(s->mark) : s->read_pos;
    // Checked before the move because read_fill - k is unsigned and would wrap to a huge size.
    if (s->read_pos < k || k > s->read_fill) {
        p_report("My error\n");
        p_fail(s);
        return false;
    }
    if (k >= 1) {
        memmove(s->read_buffer, s->read_buffer + k, s->read_fill - k);
        if (s->mark >= 0) s->mark -= static_cast<int32_t>(k);
        s->read_pos -= k;
        s->read_fill -= k;
    }
    // A string being read must be able to complete, so keep room ahead of it.
    while (s->mark >= 0 && s->read_capacity < s->read_fill + 1024 &&
           p_read_grow(s, s->read_capacity * 2)) {}
    // Without a mark the buffer does not grow, so one full of unread bytes has no room to receive
    // into.
    if (s->read_fill >= s->read_capacity) return false;
    uint got = 0;
    if (s->kind == PARCEL_KIND_FILE_READ)
        got = static_cast<uint>(
            fread(s->read_buffer + s->read_fill, 1, s->read_capacity - s->read_fill, s->file));
    else if (s->kind <= PARCEL_KIND_DATAGRAM)
        got = p_socket_receive(s, wait_ms);
    // For a file, zero means its end or a read error; neither sets the failed flag here.
    if (got == 0) return false;
    s->read_fill += got;
    return true;
}

void p_flush(ParcelStream *s) {
    if (!s->write_buffer) return;
    switch (s->kind) {
        case PARCEL_KIND_FILE_WRITE:
            write_to_file(s);
            break;
        case PARCEL_KIND_NETWORK_ACCEPTED:
        case PARCEL_KIND_NETWORK:
            if (s->write_length == 0) break;
            // Push until all went out; what a dead socket cannot take is dropped so
            // that the buffer stays in bounds.
            for (uint before = s->write_length;; before = s->write_length) {
                p_socket_send(s);
                // Stops once a round makes no progress: if 3000 bytes shrink to 1800 and the next
                // send leaves 1800, those are dropped by the reset below.
                if (s->write_length == 0 || !s->connected || s->write_length >= before) break;
            }
            break;
        case PARCEL_KIND_DATAGRAM:
            p_datagram_send(s);
            break;
        default:
            break;
    }
    s->write_length = 0;
}

// Takes over the file: it is closed here if no stream can be made.
ParcelStream *p_file_read_stream(FILE *file) {
    ParcelStream *s = p_stream_create(PARCEL_KIND_FILE_READ, -1, file);
    if (!s) {
        fclose(file);
        return nullptr;
    }
    // The result is ignored, so an empty file still yields a valid stream; the lack of data shows
    // at the first read.
    p_refill(s, 0);
    return s;
}

extern "C" {

ParcelStream *parcel_file_read_open(const char *path) {
    if (!path) return nullptr;
    const char *refusal = nullptr;
    FILE *f = ambit_file_read_open(path, "rb", &refusal);
    if (!f) {
        // Only a refusal with a reason is reported; any other failure to open just returns NULL.
        if (refusal) p_report("PARCEL Error: %s is %s; it is not read\n", path, refusal);
        return nullptr;
    }
    setvbuf(f, nullptr, _IONBF, 0);
    return p_file_read_stream(f);
}

ParcelStream *parcel_file_write_open(const char *path) {
    FILE *f = open_unbuffered(path, "wb");
    if (!f) return nullptr;
    ParcelStream *s = p_stream_create(PARCEL_KIND_FILE_WRITE, -1, f);
    // p_stream_create does not close the file when it fails.
    if (!s) fclose(f);
    return s;
}

// Takes effect from the next field. While set, the unpack functions expect a header before each
// field or vector, so it must match how the data was written.
void parcel_typed_set(ParcelStream *stream, boolean typed) {
    if (stream) stream->typed = typed ? TRUE : FALSE;
}

boolean parcel_debug_text_open(ParcelStream *stream, const char *name) {
    if (!stream || !name) return FALSE;
    // Closes an earlier debug file first, so its handle is not lost. If the new one cannot be
    // opened, the stream has no debug copy.
    parcel_debug_text_close(stream);
    stream->debug = fopen(name, "w");
    if (!stream->debug) return FALSE;
    fprintf(stream->debug,
            "Debug file for %s\n----------------------------------------------------\n", name);
    return TRUE;
}

void parcel_debug_text_close(ParcelStream *stream) {
    if (stream && stream->debug) {
        fclose(stream->debug);
        stream->debug = nullptr;
    }
}

void parcel_stream_flush(ParcelStream *stream) {
    if (stream && !stream->failed) p_flush(stream);
}

// Unlike p_flush, a socket gets a single send and the length is not reset here. Accepted and
// datagram streams are left untouched.
void parcel_network_stream_send_force(ParcelStream *stream) {
    if (!stream || stream->failed) return;
    if (stream->kind == PARCEL_KIND_NETWORK)
        p_socket_send(stream);
    else if (stream->kind == PARCEL_KIND_FILE_WRITE)
        write_to_file(stream);
}

boolean parcel_stream_refill(ParcelStream *stream) {
    return stream && p_refill(stream, 0) ? TRUE : FALSE;
}

// A NULL stream counts as failed, so the result of an open can be tested here directly.
boolean parcel_stream_failed(const ParcelStream *stream) { return !stream || stream->failed; }

// The flush must come before the file and socket are closed, and the result is worked out before
// the stream is freed. The pointer is invalid afterwards, whatever is returned.
boolean parcel_free(ParcelStream *stream) {
    if (!stream) return FALSE;
    // A failed stream is not flushed; its pending bytes are discarded.
    if (stream->kind != PARCEL_KIND_FILE_READ && !stream->failed) p_flush(stream);
    stream->write_length = 0;
    if (stream->debug) {
        fputs("parcel_free\n", stream->debug);
        parcel_debug_text_close(stream);
    }
    // fclose runs for both file kinds, but its error matters only for a written file, where it can
    // mean lost data.
    if (stream->file && fclose(stream->file) != 0 && stream->kind == PARCEL_KIND_FILE_WRITE) {
        p_report("PARCEL Error: closing the written file failed\n");
        p_fail(stream);
    }
    // Zero is a valid descriptor; file streams carry -1.
    if (stream->socket >= 0) p_socket_close(stream->socket);
    // A dead socket lost what was packed for it: that is not a success either.
    bool lost = stream->kind <= PARCEL_KIND_DATAGRAM && !stream->connected;
    boolean ok = stream->failed || lost ? FALSE : TRUE;
    free(stream->read_buffer);
    free(stream->write_buffer);
    free(stream);
    return ok;
}

}  // extern "C"
