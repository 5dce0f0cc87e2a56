// Reading fields: the refill rule, the typed header check with its
// diagnostics, big-endian values and the string reader's refill loop.
#include <chrono>
#include <cstring>

#include "p_internal.h"

namespace {

using Clock = std::chrono::steady_clock;

// The stream's network timeout bounds one unpack call as a whole, however
// many refills it takes: a peer that trickles bytes cannot hold the reader.
class Deadline {
public:
    explicit Deadline(const ParcelStream *s)
        : timeout_(s ? s->receive_timeout : 0),
          end_(Clock::now() + std::chrono::milliseconds(timeout_)) {}
    // Milliseconds a refill may still wait (0: take only what is there).
    uint left() const {
        if (timeout_ == 0) return 0;
        auto ms = std::chrono::ceil<std::chrono::milliseconds>(end_ - Clock::now()).count();
        return ms > 0 ? static_cast<uint>(ms) : 0;
    }

private:
    uint timeout_;
    Clock::time_point end_;
};

const char *text_or_empty(const char *text) { return text ? text : ""; }

bool readable(const ParcelStream *s) { return s && s->read_buffer && !s->failed; }

// Refill once when the position nears the end of the nominal buffer.
void refill_rule(ParcelStream *s, uint size) {
    if (s->read_pos + 64 + size >= p_kind_buffer_size(s->kind)) p_refill(s, 0);
}

// TRUE when count bytes from read_pos are in the buffer, refilling as long as
// bytes arrive before the call's deadline.
bool have(ParcelStream *s, uint count, const Deadline &deadline) {
    while (s->read_fill - s->read_pos < count) {
        // A file that came to its end brings nothing more; not refilling keeps
        // the positions that the diagnostics print.
        if (s->kind == PARCEL_KIND_FILE_READ && feof(s->file)) return false;
        if (!p_refill(s, deadline.left())) return false;
    }
    return true;
}

void report_missing(ParcelStream *s, uint count, uint line, const char *file) {
    if (s->failed) return;
    p_report("PARCEL Error: Trying to read data that isnt there in file %s on line %u %u %u\n",
             text_or_empty(file), line, s->read_pos + count, s->read_fill);
    p_fail(s);
}

// A string whose end never came: in typed mode the field is cut, which stops
// the stream like any other missing typed data; untyped, the caller decides.
void missing_string(ParcelStream *s, uint line, const char *file) {
    if (s->typed) report_missing(s, s->read_fill - s->read_pos + 1, line, file);
}

// One line per byte of the receive buffer. A hostile file can make that
// buffer megabytes long, so beyond kDumpMax bytes only the kDumpMax around
// the marked byte are listed, and one line tells what was left out.
constexpr uint kDumpMax = 64 * 1024;

void dump_buffer(const ParcelStream *s) {
    uint from = 0, to = s->read_fill;
    if (s->read_fill > kDumpMax) {
        from = s->read_pos > kDumpMax / 2 ? s->read_pos - kDumpMax / 2 : 0;
        if (from > s->read_fill - kDumpMax) from = s->read_fill - kDumpMax;
        to = from + kDumpMax;
    }
    for (uint i = from; i < to; i++) {
        char c[2] = {static_cast<char>(s->read_buffer[i]), 0};
        p_report(i == s->read_pos ? "Buffer [%u] = %s (%u)-\n" : "Buffer [%u] = %s (%u)\n", i, c,
                 static_cast<uint>(s->read_buffer[i]));
    }
    if (to - from < s->read_fill)
        printf("Buffer: %u of %u bytes left out (%u before [%u], %u after [%u])\n",
               s->read_fill - (to - from), s->read_fill, from, from, s->read_fill - to, to - 1);
}

// Reads and checks the header of a typed field. A scalar or string must have
// length 1 (exact), a vector at most max_length. Fails the stream otherwise.
bool read_header(ParcelStream *s, uint type, const char *name, bool exact, uint max_length,
                 uint *length, uint line, const char *file, const Deadline &deadline) {
    if (!have(s, 5, deadline)) {
        report_missing(s, 5, line, file);
        return false;
    }
    // The name ends with a zero within PARCEL_NAME_MAX + 1 bytes; n counts
    // the bytes before it, or those searched so far.
    uint n = 0;
    bool ended = false;
    for (;;) {
        uint there = s->read_fill - s->read_pos - 5;
        uint window = there < PARCEL_NAME_MAX + 1 ? there : PARCEL_NAME_MAX + 1;
        const uint8_t *name_start = s->read_buffer + s->read_pos + 5;
        auto *zero = static_cast<const uint8_t *>(memchr(name_start + n, 0, window - n));
        if (zero) {
            n = static_cast<uint>(zero - name_start);
            ended = true;
            break;
        }
        n = window;
        if (n == PARCEL_NAME_MAX + 1) break;
        if (!have(s, 5 + n + 1, deadline)) {
            report_missing(s, 5 + n + 1, line, file);
            return false;
        }
    }
    const uint8_t *h = s->read_buffer + s->read_pos;
    uint tag = h[0];
    uint stored_length = (uint(h[1]) << 24) | (uint(h[2]) << 16) | (uint(h[3]) << 8) | uint(h[4]);
    char read_name[PARCEL_NAME_MAX + 1];
    uint copied = n < PARCEL_NAME_MAX ? n : PARCEL_NAME_MAX;
    memcpy(read_name, h + 5, copied);
    read_name[copied] = 0;
    name = text_or_empty(name);
    uint header_start = s->read_pos;
    uint name_pos = header_start + 5;
    if (!ended || tag != type || strncmp(read_name, name, PARCEL_NAME_MAX) != 0 ||
        strnlen(name, PARCEL_NAME_MAX) != copied) {
        s->read_pos = name_pos;
        p_report("PARCEL read error on line %u in file: %s (%u)\n", line, text_or_empty(file),
                 name_pos);
        p_report("-Reading %s -> -%s-\n", parcel_type_name(tag), read_name);
        p_report("-Expecting %s -> -%s-\n", parcel_type_name(type), name);
        dump_buffer(s);
        p_fail(s);
        return false;
    }
    if (exact ? stored_length != max_length : stored_length > max_length) {
        s->read_pos = name_pos;
        p_report("PARCEL read error on line %u in file: %s\n", line, text_or_empty(file));
        for (uint i = header_start; i < header_start + 22 && i < s->read_fill; i++)
            p_report(" %u ", static_cast<uint>(s->read_buffer[i]));
        p_report("\n");
        p_report("-Reading %s with a vector length of %u %u\n", name, stored_length, s->read_pos);
        p_report("-Expecting a length of %u\n", max_length);
        p_fail(s);
        return false;
    }
    s->read_pos = name_pos + n + 1;
    *length = stored_length;
    return true;
}

// One big-endian value. Untyped streams do not detect the end of the data:
// bytes that are not there read as zero.
uint64_t read_value(ParcelStream *s, uint size, uint line, const char *file,
                    const Deadline &deadline) {
    uint count = size;
    if (!have(s, size, deadline)) {
        if (s->typed || s->failed) {
            report_missing(s, size, line, file);
            return 0;
        }
        count = s->read_fill - s->read_pos;
    }
    uint64_t bits = 0;
    const uint8_t *p = s->read_buffer + s->read_pos;
    for (uint i = 0; i < size; i++) bits = (bits << 8) | (i < count ? p[i] : 0u);
    s->read_pos += count;
    return bits;
}

uint64_t unpack_scalar(ParcelStream *s, uint type, const char *name, uint line, const char *file) {
    if (!readable(s)) return 0;
    Deadline deadline(s);
    uint size = p_type_size(type);
    refill_rule(s, size);
    uint length;
    if (s->typed && !read_header(s, type, name, true, 1, &length, line, file, deadline)) return 0;
    return read_value(s, size, line, file, deadline);
}

// The string reader's own refill loop: the mark keeps the string's start in
// the buffer while it is refilled and grown.
bool read_string_body(ParcelStream *s, char *destination, uint size, const Deadline &deadline) {
    if (size > 0) destination[0] = 0;
    bool own_mark = s->mark < 0;
    if (own_mark) s->mark = static_cast<int32_t>(s->read_pos);
    uint searched = 0;  // bytes after read_pos known to hold no zero
    const uint8_t *end;
    for (;;) {
        const uint8_t *from = s->read_buffer + s->read_pos;
        end = static_cast<const uint8_t *>(
            memchr(from + searched, 0, s->read_fill - s->read_pos - searched));
        if (end) break;
        searched = s->read_fill - s->read_pos;
        if (!p_refill(s, deadline.left())) {
            if (own_mark) s->mark = -1;
            return false;
        }
    }
    uint length = static_cast<uint>(end - (s->read_buffer + s->read_pos));
    if (size > 0) {
        uint copied = length < size - 1 ? length : size - 1;
        memcpy(destination, s->read_buffer + s->read_pos, copied);
        destination[copied] = 0;
    }
    s->read_pos += length + 1;
    if (own_mark) s->mark = -1;
    return true;
}

void store_native(void *values, uint index, uint64_t bits, uint size) {
    uint8_t *p = static_cast<uint8_t *>(values) + static_cast<size_t>(index) * size;
    uint8_t b8 = static_cast<uint8_t>(bits);
    uint16_t b16 = static_cast<uint16_t>(bits);
    uint32_t b32 = static_cast<uint32_t>(bits);
    switch (size) {
        case 1:
            memcpy(p, &b8, 1);
            break;
        case 2:
            memcpy(p, &b16, 2);
            break;
        case 4:
            memcpy(p, &b32, 4);
            break;
        default:
            memcpy(p, &bits, 8);
            break;
    }
}

uint unpack_vector(ParcelStream *s, uint type, const char *name, void *values, uint capacity,
                   uint line, const char *file) {
    if (!readable(s) || (!values && capacity > 0)) return 0;
    Deadline deadline(s);
    uint size = p_type_size(type);
    refill_rule(s, size);
    uint length = capacity;
    if (s->typed && !read_header(s, type, name, false, capacity, &length, line, file, deadline))
        return 0;
    for (uint i = 0; i < length; i++) {
        uint64_t bits = read_value(s, size, line, file, deadline);
        if (s->failed) return 0;
        store_native(values, i, bits, size);
    }
    return length;
}

}  // namespace

extern "C" {

uint8_t parcel_unpack_uint8(ParcelStream *stream, const char *name, uint line, const char *file) {
    return static_cast<uint8_t>(unpack_scalar(stream, P_TYPE_UINT8, name, line, file));
}
int8_t parcel_unpack_int8(ParcelStream *stream, const char *name, uint line, const char *file) {
    return static_cast<int8_t>(unpack_scalar(stream, P_TYPE_INT8, name, line, file));
}
uint16_t parcel_unpack_uint16(ParcelStream *stream, const char *name, uint line, const char *file) {
    return static_cast<uint16_t>(unpack_scalar(stream, P_TYPE_UINT16, name, line, file));
}
int16_t parcel_unpack_int16(ParcelStream *stream, const char *name, uint line, const char *file) {
    return static_cast<int16_t>(unpack_scalar(stream, P_TYPE_INT16, name, line, file));
}
uint parcel_unpack_uint32(ParcelStream *stream, const char *name, uint line, const char *file) {
    return static_cast<uint>(unpack_scalar(stream, P_TYPE_UINT32, name, line, file));
}
int32_t parcel_unpack_int32(ParcelStream *stream, const char *name, uint line, const char *file) {
    return static_cast<int32_t>(unpack_scalar(stream, P_TYPE_INT32, name, line, file));
}
uint64_t parcel_unpack_uint64(ParcelStream *stream, const char *name, uint line, const char *file) {
    return unpack_scalar(stream, P_TYPE_UINT64, name, line, file);
}
int64_t parcel_unpack_int64(ParcelStream *stream, const char *name, uint line, const char *file) {
    return static_cast<int64_t>(unpack_scalar(stream, P_TYPE_INT64, name, line, file));
}
float parcel_unpack_real32(ParcelStream *stream, const char *name, uint line, const char *file) {
    return p_real32_from(unpack_scalar(stream, P_TYPE_REAL32, name, line, file));
}
double parcel_unpack_real64(ParcelStream *stream, const char *name, uint line, const char *file) {
    return p_real64_from(unpack_scalar(stream, P_TYPE_REAL64, name, line, file));
}

boolean parcel_unpack_string(ParcelStream *stream, char *destination, uint size, const char *name,
                             uint line, const char *file) {
    if (!destination) size = 0;
    if (size > 0) destination[0] = 0;
    if (!readable(stream)) return FALSE;
    Deadline deadline(stream);
    refill_rule(stream, 1);
    uint length;
    if (stream->typed &&
        !read_header(stream, P_TYPE_STRING, name, true, 1, &length, line, file, deadline))
        return FALSE;
    if (read_string_body(stream, destination, size, deadline)) return TRUE;
    missing_string(stream, line, file);
    return FALSE;
}

#define PARCEL_UNPACK_VECTOR(suffix, ctype, tag)                                                \
    uint parcel_unpack_##suffix##_vector(ParcelStream *stream, const char *name, ctype *values, \
                                         uint capacity, uint line, const char *file) {          \
        return unpack_vector(stream, tag, name, values, capacity, line, file);                  \
    }
PARCEL_UNPACK_VECTOR(uint8, uint8_t, P_TYPE_UINT8_VECTOR)
PARCEL_UNPACK_VECTOR(int8, int8_t, P_TYPE_INT8_VECTOR)
PARCEL_UNPACK_VECTOR(uint16, uint16_t, P_TYPE_UINT16_VECTOR)
PARCEL_UNPACK_VECTOR(int16, int16_t, P_TYPE_INT16_VECTOR)
PARCEL_UNPACK_VECTOR(uint32, uint, P_TYPE_UINT32_VECTOR)
PARCEL_UNPACK_VECTOR(int32, int32_t, P_TYPE_INT32_VECTOR)
PARCEL_UNPACK_VECTOR(uint64, uint64_t, P_TYPE_UINT64_VECTOR)
PARCEL_UNPACK_VECTOR(int64, int64_t, P_TYPE_INT64_VECTOR)
PARCEL_UNPACK_VECTOR(real32, float, P_TYPE_REAL32_VECTOR)
PARCEL_UNPACK_VECTOR(real64, double, P_TYPE_REAL64_VECTOR)
#undef PARCEL_UNPACK_VECTOR

uint parcel_unpack_string_vector(ParcelStream *stream, char *destinations, uint capacity, uint size,
                                 const char *name, uint line, const char *file) {
    if (!destinations) size = 0;
    if (!readable(stream)) return 0;
    Deadline deadline(stream);
    refill_rule(stream, 1);
    uint length = capacity;
    if (stream->typed && !read_header(stream, P_TYPE_STRING_VECTOR, name, false, capacity, &length,
                                      line, file, deadline))
        return 0;
    for (uint i = 0; i < length; i++) {
        if (!read_string_body(stream, size ? destinations + static_cast<size_t>(i) * size : nullptr,
                              size, deadline)) {
            missing_string(stream, line, file);
            return stream->failed ? 0 : i;
        }
    }
    return length;
}

}  // extern "C"
