// The bytes a stream writes: field headers, big-endian values, untyped
// streams, name limits and the text debug copy.
#include <cmath>
#include <functional>
#include <limits>

#include "parcel_test_support.h"

namespace {

// Pins down the exact bytes that packing produces, by writing a small file through a callback,
// closing it and comparing the contents. The typed tests cover the header in front of each value,
// the untyped ones the bare values, and two tests read the result back to show that both sides
// agree on the format. The rest deal with the readable debug copy, the moment the send buffer is
// flushed, and failed opens. Packed bytes wait in the stream, so a file is complete only after
// parcel_free.
class Encoding : public ParcelFiles {
protected:
    // The bytes of a file written through f.
    Bytes written(bool typed, const std::function<void(ParcelStream *)> &f) {
        std::string p = path("out.bin");
        ParcelStream *s = parcel_file_write_open(p.c_str());
        EXPECT_NE(s, nullptr);
        // Set before the callback runs, so that the first field already has, or lacks, its header.
        parcel_typed_set(s, typed ? TRUE : FALSE);
        f(s);
        // Closing writes out what is still in the send buffer; reading the file earlier would miss
        // small fields entirely.
        EXPECT_TRUE(parcel_free(s));
        return file_bytes(p);
    }
};

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes &p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(Encoding, TypedFieldsCarryTagLengthAndName) {
    Bytes count =
        written(true, [](ParcelStream *s) { parcel_pack_uint32(s, "widget count", 3, 1, "t"); });
    EXPECT_EQ(count, concat({{0x04, 0, 0, 0, 1}, bytes_of("widget count"), {0}, {0, 0, 0, 3}}));

    // The length of a string field is 1, for one string, and not its 3 characters; read_header
    // rejects any other value. The text's extent is given by its closing zero alone.
    Bytes name =
        written(true, [](ParcelStream *s) { parcel_pack_string(s, "name", "abc", 1, "t"); });
    EXPECT_EQ(name,
              (Bytes{0x0A, 0, 0, 0, 1, 0x6E, 0x61, 0x6D, 0x65, 0x00, 0x61, 0x62, 0x63, 0x00}));

    Bytes vec = written(true, [](ParcelStream *s) {
        // 0x0203 has two different bytes, so a swapped order would show. The header counts 3
        // elements, not 6 bytes.
        const uint16_t v[3] = {1, 0x0203, 0xFFFF};
        parcel_pack_uint16_vector(s, "v", v, 3, 1, "t");
    });
    EXPECT_EQ(vec, (Bytes{13, 0, 0, 0, 3, 'v', 0, 0, 1, 2, 3, 0xFF, 0xFF}));

    Bytes names = written(true, [](ParcelStream *s) {
        // The empty string still takes one byte, its zero. Without it the reader could not tell
        // two strings from one.
        const char *texts[2] = {"x", ""};
        parcel_pack_string_vector(s, "s", texts, 2, 1, "t");
    });
    EXPECT_EQ(names, (Bytes{21, 0, 0, 0, 2, 's', 0, 'x', 0, 0}));
}

// The signed cases use -2, whose leading bytes are 0xFF, and the floats are compared by bit
// pattern: -2.5 is 0xC0200000. NaN can only be checked this way, since it never equals itself.
TEST_F(Encoding, UntypedValuesAreBigEndianWithoutHeaders) {
    struct Case {
        const char *what;
        std::function<void(ParcelStream *)> pack;
        Bytes bytes;
    };
    const float nan32 = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"uint8", [](ParcelStream *s) { parcel_pack_uint8(s, "a", 0xAB, 1, "t"); }, {0xAB}},
        {"int8", [](ParcelStream *s) { parcel_pack_int8(s, "a", -2, 1, "t"); }, {0xFE}},
        {"uint16",
         [](ParcelStream *s) { parcel_pack_uint16(s, "a", 0x1234, 1, "t"); },
         {0x12, 0x34}},
        {"int16", [](ParcelStream *s) { parcel_pack_int16(s, "a", -2, 1, "t"); }, {0xFF, 0xFE}},
        {"uint32",
         [](ParcelStream *s) { parcel_pack_uint32(s, "a", 0x01020304, 1, "t"); },
         {1, 2, 3, 4}},
        {"int32",
         [](ParcelStream *s) { parcel_pack_int32(s, "a", -2, 1, "t"); },
         {0xFF, 0xFF, 0xFF, 0xFE}},
        {"uint64",
         [](ParcelStream *s) { parcel_pack_uint64(s, "a", 0x0102030405060708ull, 1, "t"); },
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"int64",
         [](ParcelStream *s) { parcel_pack_int64(s, "a", -2, 1, "t"); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}},
        {"real32 1",
         [](ParcelStream *s) { parcel_pack_real32(s, "a", 1.0f, 1, "t"); },
         {0x3F, 0x80, 0, 0}},
        {"real32 -2.5",
         [](ParcelStream *s) { parcel_pack_real32(s, "a", -2.5f, 1, "t"); },
         {0xC0, 0x20, 0, 0}},
        {"real32 inf",
         [](ParcelStream *s) { parcel_pack_real32(s, "a", INFINITY, 1, "t"); },
         {0x7F, 0x80, 0, 0}},
        {"real32 nan",
         [nan32](ParcelStream *s) { parcel_pack_real32(s, "a", nan32, 1, "t"); },
         {0x7F, 0xC0, 0, 0}},
        {"real64 1",
         [](ParcelStream *s) { parcel_pack_real64(s, "a", 1.0, 1, "t"); },
         {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
        {"string",
         [](ParcelStream *s) { parcel_pack_string(s, "a", "hi", 1, "t"); },
         {'h', 'i', 0}},
        {"int32 vector",
         [](ParcelStream *s) {
             // The output is 8 bytes with no element count. unpack_vector then takes the caller's
             // capacity as the length, so a reader of an untyped stream must ask for the same
             // number that was packed.
             const int32_t v[2] = {-1, 2};
             parcel_pack_int32_vector(s, "a", v, 2, 1, "t");
         },
         {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 2}},
    };
    for (const Case &c : cases) EXPECT_EQ(written(false, c.pack), c.bytes) << c.what;
}

TEST_F(Encoding, UntypedStreamReadsBackOnlyUntyped) {
    std::string p = path("u.bin");
    ParcelStream *w = parcel_file_write_open(p.c_str());
    parcel_pack_uint32(w, "widget count", 7, 1, "t");
    parcel_pack_string(w, "name", "abc", 2, "t");
    parcel_free(w);
    ASSERT_EQ(file_bytes(p), (Bytes{0, 0, 0, 7, 'a', 'b', 'c', 0}));

    ParcelStream *r = parcel_file_read_open(p.c_str());
    char text[8];
    EXPECT_EQ(parcel_unpack_uint32(r, "widget count", 1, "t"), 7u);
    EXPECT_TRUE(parcel_unpack_string(r, text, sizeof text, "name", 2, "t"));
    EXPECT_STREQ(text, "abc");
    parcel_free(r);

    r = parcel_file_read_open(p.c_str());
    // Read as a typed header, the same 8 bytes give tag 0, length bytes 0, 0, 7, 'a' and the name
    // "bc", ended by the string's zero. The name is complete, so the failure is a mismatch against
    // the uint32 tag 4, not missing data.
    parcel_typed_set(r, TRUE);
    std::string out =
        printed([&] { EXPECT_EQ(parcel_unpack_uint32(r, "widget count", 3, "t"), 0u); });
    EXPECT_NE(out.find("PARCEL read error on line 3 in file: t"), std::string::npos) << out;
    EXPECT_TRUE(parcel_stream_failed(r));
    parcel_free(r);
}

TEST_F(Encoding, LongNamesAreCutTo31Characters) {
    const std::string name(40, 'n');
    Bytes b =
        written(true, [&](ParcelStream *s) { parcel_pack_uint8(s, name.c_str(), 9, 1, "t"); });
    // The 31 letters are followed by the zero that ends the name and then the value 9, so the cut
    // name still has its terminator.
    EXPECT_EQ(b, concat({{0, 0, 0, 0, 1}, Bytes(31, 'n'), {0, 9}}));

    write_bytes(path("n.bin"), b);
    ParcelStream *r = parcel_file_read_open(path("n.bin").c_str());
    parcel_typed_set(r, TRUE);
    // Asks with all 40 characters: read_header compares only the first 31 of the caller's name, so
    // callers need not shorten it themselves.
    EXPECT_EQ(parcel_unpack_uint8(r, name.c_str(), 1, "t"), 9);
    EXPECT_FALSE(parcel_stream_failed(r));
    parcel_free(r);
}

TEST_F(Encoding, DebugCopyListsEveryFieldAndTheEnd) {
    std::string debug = path("text_debug_copy.txt");
    written(true, [&](ParcelStream *s) {
        // Opened before the first pack so that each field is listed. A failed ASSERT leaves only
        // this callback; written still closes the stream.
        ASSERT_TRUE(parcel_debug_text_open(s, debug.c_str()));
        parcel_pack_uint32(s, "widget count", 3, 1, "t");
        parcel_pack_int8(s, "delta", -5, 1, "t");
        // Larger than 32 bits can hold: cut to 32 bits it would be listed as 705032704.
        parcel_pack_uint64(s, "big", 5000000000ull, 1, "t");
        parcel_pack_real32(s, "pos", 0.25f, 1, "t");
        parcel_pack_real64(s, "w", -1.5, 1, "t");
        parcel_pack_string(s, "name", "abc", 1, "t");
        // For a vector the copy lists the length but none of the elements, so the contents do not
        // matter.
        const float v[4] = {};
        parcel_pack_real32_vector(s, "color", v, 4, 1, "t");
    });
    EXPECT_EQ(file_text(debug), "Debug file for " + debug +
                                    "\n----------------------------------------------------\n"
                                    "P_TYPE_UINT32 widget count = 3\n"
                                    "P_TYPE_INT8 delta = -5\n"
                                    "P_TYPE_UINT64 big = 5000000000\n"
                                    "P_TYPE_REAL32 pos = 0.250000\n"
                                    "P_TYPE_REAL64 w = -1.500000\n"
                                    "P_TYPE_STRING name = abc\n"
                                    "P_TYPE_REAL32_VECTOR color length 4\n"
                                    "parcel_free\n");
}

TEST_F(Encoding, SendBufferReachesTheFileOnlyWhenNearlyFull) {
    std::string p = path("big.bin");
    ParcelStream *s = parcel_file_write_open(p.c_str());
    // 8192 - 64 bytes fit before the room check flushes.
    for (int i = 0; i < 2032; i++) parcel_pack_uint32(s, "x", 1, 1, "t");
    // 2032 values of 4 bytes make 8128, which is 8192 - 64: the last fill level reached without a
    // flush.
    EXPECT_EQ(s->write_length, 8128u);
    EXPECT_EQ(file_bytes(p).size(), 0u);
    // The room check comes before the value is stored, so all 8128 older bytes go to the file and
    // the new 4 start an empty buffer.
    parcel_pack_uint32(s, "x", 1, 1, "t");
    EXPECT_EQ(s->write_length, 4u);
    EXPECT_EQ(file_bytes(p).size(), 8128u);
    EXPECT_TRUE(parcel_free(s));
    // Closing adds the remaining 4 bytes: 8128 + 4 = 8132.
    EXPECT_EQ(file_bytes(p).size(), 8132u);
}

TEST_F(Encoding, MissingFilesGiveNoStreamAndTagsHaveNames) {
    // A failed open is reported by a null stream alone, so callers have to test the pointer before
    // using it.
    EXPECT_EQ(parcel_file_read_open(path("missing.bin").c_str()), nullptr);
    EXPECT_EQ(parcel_file_write_open(path("no/such/dir.bin").c_str()), nullptr);
    EXPECT_STREQ(parcel_type_name(P_TYPE_STRING_VECTOR), "P_TYPE_STRING_VECTOR");
    // An unknown tag still gives a printable text, which the mismatch message needs because it
    // prints whatever tag byte the data holds.
    EXPECT_STREQ(parcel_type_name(200), "unknown");
}

}  // namespace
