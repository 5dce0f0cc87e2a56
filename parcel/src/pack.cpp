// Writing fields: the datagram and room checks, the typed header, the debug
// copy line and the big-endian value.
#include <cinttypes>
#include <cstring>

#include "p_internal.h"

namespace {

// Turns named values into big-endian bytes in a stream's send buffer. Each pack call first passes
// begin_field, which checks the stream, makes room and, in typed mode, writes a header; then comes
// an optional debug line and last the value. Scalars go straight into the room begin_field
// secured, while strings and vector elements pass through put_bytes, which flushes whenever the
// buffer fills. The failed flag is shared by all of this: once it is set, later fields are ignored
// without a message.
const char *text_or_empty(const char *text) { return text ? text : ""; }

// Relies on write_length being below the buffer size on entry, and keeps it so by flushing the
// moment the buffer is full. With 4000 of 4096 bytes used and 200 to add, 96 are copied, the
// buffer is flushed and the other 104 start the next one. p_flush resets write_length, so each
// round makes progress, and a failed file write ends the loop through the failed flag.
void put_bytes(ParcelStream *s, const uint8_t *bytes, size_t count) {
    uint size = p_kind_buffer_size(s->kind);
    while (count > 0 && !s->failed) {
        size_t n = size - s->write_length < count ? size - s->write_length : count;
        memcpy(s->write_buffer + s->write_length, bytes, n);
        s->write_length += static_cast<uint>(n);
        bytes += n;
        count -= n;
        if (s->write_length == size) p_flush(s);
    }
}

void put_string(ParcelStream *s, const char *text) {
    text = text_or_empty(text);
    // The terminator is sent too, since it is the only mark of where the string ends; a null text
    // becomes a single zero byte.
    put_bytes(s, reinterpret_cast<const uint8_t *>(text), strlen(text) + 1);
}

void store_big_endian(uint8_t *to, uint64_t bits, uint size) {
    // Shifts instead of copying memory, so the result does not depend on the host's byte order.
    // For 0x1234 and size 2, the shifts are 8 and 0, giving 0x12 and then 0x34.
    for (uint i = 0; i < size; i++) to[i] = static_cast<uint8_t>(bits >> (8 * (size - 1 - i)));
}

// Through the byte writer, for values that may reach the end of the buffer.
void put_big_endian(ParcelStream *s, uint64_t bits, uint size) {
    // Eight bytes hold the widest element, so size must not exceed 8.
    uint8_t bytes[8];
    store_big_endian(bytes, bits, size);
    put_bytes(s, bytes, size);
}

// Straight into the buffer: the room check left space for a header and a
// scalar value.
void put_direct(ParcelStream *s, uint64_t bits, uint size) {
    // Has no bounds check of its own; call it only after begin_field returned true for the same
    // field.
    store_big_endian(s->write_buffer + s->write_length, bits, size);
    s->write_length += size;
}

// Checks and makes room for one field and writes its header in typed mode.
// fit_size is the type's size for the room check, packet_size what the value
// adds to a datagram.
bool begin_field(ParcelStream *s, uint type, const char *name, uint fit_size, uint64_t packet_size,
                 uint length, uint line, const char *file) {
    // Streams opened for reading have no send buffer, so packing into them does nothing.
    if (!s || !s->write_buffer || s->failed) return false;
    // Done before the room check, because a flush there would empty the buffer and hide the
    // overrun. With 1496 bytes packed, an eight-byte value would make 1504, above 1500, and the
    // stream fails.
    if (s->kind == PARCEL_KIND_DATAGRAM &&
        s->write_length + packet_size > p_kind_buffer_size(s->kind)) {
        p_report("PARCEL error on line %u in file: %s\n", line, text_or_empty(file));
        p_report("-Adding more data then can fit in a single UDP packet without calling send\n");
        p_fail(s);
        return false;
    }
    // Keeps 64 bytes in reserve beyond the value. In a 4096-byte buffer the limit is 4032: with
    // 4024 bytes used an eight-byte value still goes in, with 4025 the buffer is flushed first.
    if (p_kind_buffer_size(s->kind) - 64 < s->write_length + fit_size) p_flush(s);
    // The flush may itself have failed the stream, and then no header may be written.
    if (s->failed) return false;
    // The header is one type byte, four length bytes and the name with its terminator. A field
    // called "hp" gets 1 + 4 + 3 = 8 header bytes. Untyped streams carry none of this, so the
    // reader must know the order, types and vector lengths by itself.
    if (s->typed) {
        put_direct(s, type, 1);
        put_direct(s, length, 4);
        name = text_or_empty(name);
        // Longer names are cut to PARCEL_NAME_MAX, which bounds the header.
        size_t n = strnlen(name, PARCEL_NAME_MAX);
        uint8_t *to = s->write_buffer + s->write_length;
        memcpy(to, name, n);
        to[n] = 0;
        s->write_length += static_cast<uint>(n + 1);
    }
    return true;
}

int64_t sign_extend(uint64_t bits, uint size) {
    // Moves the value's top bit to bit 63, then shifts back with the sign. For size 1, 0xFF is
    // shifted left and right by 56 and comes out as -1; for size 8 the shift is 0.
    uint shift = 64 - 8 * size;
    return static_cast<int64_t>(bits << shift) >> shift;
}

void debug_scalar(ParcelStream *s, uint type, const char *name, uint64_t bits) {
    if (!s->debug) return;
    const char *type_name = parcel_type_name(type);
    name = text_or_empty(name);
    switch (type) {
        case P_TYPE_REAL32:
            fprintf(s->debug, "%s %s = %f\n", type_name, name,
                    static_cast<double>(p_real32_from(bits)));
            break;
        case P_TYPE_REAL64:
            fprintf(s->debug, "%s %s = %f\n", type_name, name, p_real64_from(bits));
            break;
        case P_TYPE_INT8:
        case P_TYPE_INT16:
        case P_TYPE_INT32:
        case P_TYPE_INT64:
            fprintf(s->debug, "%s %s = %" PRId64 "\n", type_name, name,
                    sign_extend(bits, p_type_size(type)));
            break;
        default:
            fprintf(s->debug, "%s %s = %" PRIu64 "\n", type_name, name, bits);
            break;
    }
}

void pack_scalar(ParcelStream *s, uint type, const char *name, uint64_t bits, uint line,
                 const char *file) {
    uint size = p_type_size(type);
    // The 1 is the element count stored in a typed header, not a byte size.
    if (!begin_field(s, type, name, size, size, 1, line, file)) return;
    debug_scalar(s, type, name, bits);
    put_direct(s, bits, size);
}

uint64_t load_native(const void *values, uint index, uint size) {
    // The index is widened before multiplying, so that large vectors do not wrap in 32 bits. The
    // copies below go through memcpy because the caller's pointer need not be aligned for the
    // element type.
    const uint8_t *p = static_cast<const uint8_t *>(values) + static_cast<size_t>(index) * size;
    uint8_t b8;
    uint16_t b16;
    uint32_t b32;
    uint64_t b64;
    switch (size) {
        case 1:
            memcpy(&b8, p, 1);
            return b8;
        case 2:
            memcpy(&b16, p, 2);
            return b16;
        case 4:
            memcpy(&b32, p, 4);
            return b32;
        default:
            memcpy(&b64, p, 8);
            return b64;
    }
}

void debug_vector(ParcelStream *s, uint type, const char *name, uint length) {
    if (s->debug)
        fprintf(s->debug, "%s %s length %u\n", parcel_type_name(type), text_or_empty(name), length);
}

void pack_vector(ParcelStream *s, uint type, const char *name, const void *values, uint length,
                 uint line, const char *file) {
    uint size = p_type_size(type);
    // A null array is packed as an empty vector: typed streams still get a header, with length 0.
    if (!values) length = 0;
    // Room is asked for one element only, as put_big_endian flushes along the way. The datagram
    // size is computed in 64 bits: 0x20000000 elements of 8 bytes would wrap to 0 in 32.
    if (!begin_field(s, type, name, size, static_cast<uint64_t>(size) * length, length, line, file))
        return;
    debug_vector(s, type, name, length);
    for (uint i = 0; i < length && !s->failed; i++)
        put_big_endian(s, load_native(values, i, size), size);
}

}  // namespace

extern "C" {

void parcel_pack_uint8(ParcelStream *stream, const char *name, uint8_t value, uint line,
                       const char *file) {
    pack_scalar(stream, P_TYPE_UINT8, name, value, line, file);
}
void parcel_pack_int8(ParcelStream *stream, const char *name, int8_t value, uint line,
                      const char *file) {
    // The cast keeps the bits to the value's own width, so -1 travels as 0xFF; debug_scalar
    // restores the sign for printing.
    pack_scalar(stream, P_TYPE_INT8, name, static_cast<uint8_t>(value), line, file);
}
void parcel_pack_uint16(ParcelStream *stream, const char *name, uint16_t value, uint line,
                        const char *file) {
    pack_scalar(stream, P_TYPE_UINT16, name, value, line, file);
}
void parcel_pack_int16(ParcelStream *stream, const char *name, int16_t value, uint line,
                       const char *file) {
    pack_scalar(stream, P_TYPE_INT16, name, static_cast<uint16_t>(value), line, file);
}
void parcel_pack_uint32(ParcelStream *stream, const char *name, uint value, uint line,
                        const char *file) {
    pack_scalar(stream, P_TYPE_UINT32, name, value, line, file);
}
void parcel_pack_int32(ParcelStream *stream, const char *name, int32_t value, uint line,
                       const char *file) {
    pack_scalar(stream, P_TYPE_INT32, name, static_cast<uint32_t>(value), line, file);
}
void parcel_pack_uint64(ParcelStream *stream, const char *name, uint64_t value, uint line,
                        const char *file) {
    pack_scalar(stream, P_TYPE_UINT64, name, value, line, file);
}
void parcel_pack_int64(ParcelStream *stream, const char *name, int64_t value, uint line,
                       const char *file) {
    pack_scalar(stream, P_TYPE_INT64, name, static_cast<uint64_t>(value), line, file);
}
void parcel_pack_real32(ParcelStream *stream, const char *name, float value, uint line,
                        const char *file) {
    // Reals travel as their bit patterns, so they go through the same integer path without
    // rounding.
    pack_scalar(stream, P_TYPE_REAL32, name, p_real32_bits(value), line, file);
}
void parcel_pack_real64(ParcelStream *stream, const char *name, double value, uint line,
                        const char *file) {
    pack_scalar(stream, P_TYPE_REAL64, name, p_real64_bits(value), line, file);
}

void parcel_pack_string(ParcelStream *stream, const char *name, const char *text, uint line,
                        const char *file) {
    if (!begin_field(stream, P_TYPE_STRING, name, 1, 1, 1, line, file)) return;
    if (stream->debug)
        fprintf(stream->debug, "%s %s = %s\n", parcel_type_name(P_TYPE_STRING), text_or_empty(name),
                text_or_empty(text));
    put_string(stream, text);
}

// Defines one exported function per element type. The tag must match ctype, because pack_vector
// takes the element size from the tag alone.
#define PARCEL_PACK_VECTOR(suffix, ctype, tag)                                      \
    void parcel_pack_##suffix##_vector(ParcelStream *stream, const char *name,      \
                                       const ctype *values, uint length, uint line, \
                                       const char *file) {                          \
        pack_vector(stream, tag, name, values, length, line, file);                 \
    }
PARCEL_PACK_VECTOR(uint8, uint8_t, P_TYPE_UINT8_VECTOR)
PARCEL_PACK_VECTOR(int8, int8_t, P_TYPE_INT8_VECTOR)
PARCEL_PACK_VECTOR(uint16, uint16_t, P_TYPE_UINT16_VECTOR)
PARCEL_PACK_VECTOR(int16, int16_t, P_TYPE_INT16_VECTOR)
PARCEL_PACK_VECTOR(uint32, uint, P_TYPE_UINT32_VECTOR)
PARCEL_PACK_VECTOR(int32, int32_t, P_TYPE_INT32_VECTOR)
PARCEL_PACK_VECTOR(uint64, uint64_t, P_TYPE_UINT64_VECTOR)
PARCEL_PACK_VECTOR(int64, int64_t, P_TYPE_INT64_VECTOR)
PARCEL_PACK_VECTOR(real32, float, P_TYPE_REAL32_VECTOR)
PARCEL_PACK_VECTOR(real64, double, P_TYPE_REAL64_VECTOR)
#undef PARCEL_PACK_VECTOR

void parcel_pack_string_vector(ParcelStream *stream, const char *name, const char *const *texts,
                               uint length, uint line, const char *file) {
    if (!texts) length = 0;
    uint64_t packet_size = 0;
    // Adds up the bytes the strings will take, terminators included: "ab" and a null entry count 3
    // + 1 = 4. The length in the header is the number of strings, not this sum.
    for (uint i = 0; i < length; i++) packet_size += strlen(text_or_empty(texts[i])) + 1;
    if (!begin_field(stream, P_TYPE_STRING_VECTOR, name, 1, packet_size, length, line, file))
        return;
    debug_vector(stream, P_TYPE_STRING_VECTOR, name, length);
    for (uint i = 0; i < length && !stream->failed; i++) put_string(stream, texts[i]);
}

}  // extern "C"
