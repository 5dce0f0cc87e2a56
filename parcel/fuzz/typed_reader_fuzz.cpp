// Arbitrary bytes through a typed reader of a fixed field sequence (a layout
// file's fields plus every other type): no crash, no leak, no read out of
// bounds, and the stream's positions stay inside its buffer.
//
// Built with -DPARCEL_FUZZ_SEED_MAIN it is instead a small program that writes
// valid inputs of the same sequence into the directory given as its argument
// and reads them back (that is how corpus/typed_reader was made).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "p_internal.h"

namespace {

const char *const source = "typed_reader_fuzz";

void check_bounds(const ParcelStream *s) {
    if (s->read_pos > s->read_fill || s->read_fill > s->read_capacity ||
        s->read_capacity > PARCEL_READ_CAPACITY_MAX ||
        s->mark >= static_cast<int32_t>(s->read_fill) + 1)
        abort();
}

void unpack_sequence(ParcelStream *s) {
    uint count = parcel_unpack_uint32(s, "widget count", __LINE__, source);
    for (uint w = 0; w < count && w < 8 && !parcel_stream_failed(s); w++) {
        char name[32], comment[1024];
        float pos[8];
        parcel_unpack_uint8(s, "type", __LINE__, source);
        parcel_unpack_string(s, name, sizeof name, "name", __LINE__, source);
        for (float &p : pos) p = parcel_unpack_real32(s, "pos", __LINE__, source);
        parcel_unpack_string(s, comment, sizeof comment, "comment", __LINE__, source);
        check_bounds(s);
    }
    parcel_unpack_int8(s, "i8", __LINE__, source);
    parcel_unpack_uint16(s, "u16", __LINE__, source);
    parcel_unpack_int16(s, "i16", __LINE__, source);
    parcel_unpack_int32(s, "i32", __LINE__, source);
    parcel_unpack_uint64(s, "u64", __LINE__, source);
    parcel_unpack_int64(s, "i64", __LINE__, source);
    parcel_unpack_real64(s, "r64", __LINE__, source);
    check_bounds(s);
    uint8_t u8[16];
    int16_t i16[16];
    uint u32[16];
    double r64[16];
    char texts[4][16];
    parcel_unpack_uint8_vector(s, "v u8", u8, 16, __LINE__, source);
    parcel_unpack_int16_vector(s, "v i16", i16, 16, __LINE__, source);
    parcel_unpack_uint32_vector(s, "v u32", u32, 16, __LINE__, source);
    parcel_unpack_real64_vector(s, "v r64", r64, 16, __LINE__, source);
    parcel_unpack_string_vector(s, &texts[0][0], 4, 16, "v str", __LINE__, source);
    char tail[8];
    parcel_unpack_string(s, tail, sizeof tail, "tail", __LINE__, source);
    check_bounds(s);
}

}  // namespace

#ifndef PARCEL_FUZZ_SEED_MAIN

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // The diagnostics dump whole buffers; the fuzzer does not need to see them.
    if (!freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static uint8_t empty;
    FILE *f = fmemopen(size ? const_cast<uint8_t *>(data) : &empty, size ? size : 1, "rb");
    if (!f) return 0;
    if (size == 0) fgetc(f);  // an empty input: leave the one placeholder byte read
    ParcelStream *s = p_file_read_stream(f);
    if (!s) return 0;
    parcel_typed_set(s, TRUE);
    unpack_sequence(s);
    unpack_sequence(s);  // after a failure every read must stop at once
    check_bounds(s);
    parcel_free(s);
    return 0;
}

#else

namespace {

void pack_sequence(ParcelStream *s, uint widgets, const std::string &comment) {
    parcel_pack_uint32(s, "widget count", widgets, __LINE__, source);
    for (uint w = 0; w < widgets; w++) {
        parcel_pack_uint8(s, "type", uint8_t(w), __LINE__, source);
        parcel_pack_string(s, "name", "button", __LINE__, source);
        for (int i = 0; i < 8; i++) parcel_pack_real32(s, "pos", float(i) * 0.5f, __LINE__, source);
        parcel_pack_string(s, "comment", comment.c_str(), __LINE__, source);
    }
    parcel_pack_int8(s, "i8", -3, __LINE__, source);
    parcel_pack_uint16(s, "u16", 65000, __LINE__, source);
    parcel_pack_int16(s, "i16", -2, __LINE__, source);
    parcel_pack_int32(s, "i32", -100000, __LINE__, source);
    parcel_pack_uint64(s, "u64", 1ull << 40, __LINE__, source);
    parcel_pack_int64(s, "i64", -(1ll << 40), __LINE__, source);
    parcel_pack_real64(s, "r64", 2.5, __LINE__, source);
    const uint8_t u8[3] = {1, 2, 3};
    const int16_t i16[2] = {-1, 1};
    const uint u32[4] = {7, 8, 9, 10};
    const double r64[2] = {0.5, -0.5};
    const char *texts[3] = {"a", "bb", ""};
    parcel_pack_uint8_vector(s, "v u8", u8, 3, __LINE__, source);
    parcel_pack_int16_vector(s, "v i16", i16, 2, __LINE__, source);
    parcel_pack_uint32_vector(s, "v u32", u32, 4, __LINE__, source);
    parcel_pack_real64_vector(s, "v r64", r64, 2, __LINE__, source);
    parcel_pack_string_vector(s, "v str", texts, 3, __LINE__, source);
    parcel_pack_string(s, "tail", "end", __LINE__, source);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 1;
    }
    struct Seed {
        const char *name;
        uint widgets;
        size_t comment_length;
    } const seeds[] = {{"empty_layout", 0, 0}, {"two_widgets", 2, 20}, {"long_comment", 1, 9000}};
    for (const Seed &seed : seeds) {
        std::string path = std::string(argv[1]) + "/" + seed.name;
        ParcelStream *s = parcel_file_write_open(path.c_str());
        if (!s) return 1;
        parcel_typed_set(s, TRUE);
        pack_sequence(s, seed.widgets, std::string(seed.comment_length, 'c'));
        if (!parcel_free(s)) return 1;
        // The seed must read back cleanly, or it seeds nothing but failures.
        s = parcel_file_read_open(path.c_str());
        if (!s) return 1;
        parcel_typed_set(s, TRUE);
        unpack_sequence(s);
        if (!parcel_free(s)) return 1;
    }
    return 0;
}

#endif
