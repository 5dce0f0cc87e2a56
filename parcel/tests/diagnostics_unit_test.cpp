// What a reader says about data that does not match, and how it stops:
// mismatches, vector lengths, missing data, strings across buffer ends.
#include <cstring>
#include <functional>

#include "parcel_test_support.h"

namespace {

// Checks how reading stops when the data does not fit. field lays out the bytes of one typed
// field, reader puts them in a file and opens it in typed mode, and a test then asks for another
// name, type or length, or for more data than is there, and compares the printed text and the
// stream's state. Where a failed stream is handed to expect_stopped, that call also frees it, so
// it has to be the last use. The tests at the end use untyped streams, where running out of data
// gives zeros or FALSE and does not fail the stream.
Bytes field(uint8_t tag, uint length, const std::string &name, const Bytes &value) {
    Bytes b = bytes_of(name);
    // The tag and the four length bytes, high byte first, go in front of the name, so in a file
    // that starts with this field the name begins at offset 5. That is the position the mismatch
    // messages print and the dump marks.
    b.insert(b.begin(), {tag, uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8),
                         uint8_t(length)});
    // This zero ends the name. read_header searches for it to learn where the value starts, since
    // the name's length is not stored.
    b.push_back(0);
    b.insert(b.end(), value.begin(), value.end());
    return b;
}

class Diagnostics : public ParcelFiles {
protected:
    // A typed reader over the given bytes.
    ParcelStream *reader(const Bytes &bytes) {
        std::string p = path("in.bin");
        write_bytes(p, bytes);
        ParcelStream *s = parcel_file_read_open(p.c_str());
        EXPECT_NE(s, nullptr);
        // Has to come before the first read: an untyped stream skips read_header and would take
        // the tag and length bytes for the value.
        parcel_typed_set(s, TRUE);
        return s;
    }

    // After a fatal diagnostic every read gives 0 without a word, and the
    // stream still closes.
    static void expect_stopped(ParcelStream *s) {
        uint pos = s->read_pos;
        // Starts non-empty so that the comparison below proves the destination is cleared even
        // though the stream has already failed.
        char text[8] = "x";
        uint values[2] = {5, 5};
        std::string out = printed([&] {
            EXPECT_EQ(parcel_unpack_uint32(s, "widget count", 1, "f"), 0u);
            EXPECT_FALSE(parcel_unpack_string(s, text, sizeof text, "name", 1, "f"));
            EXPECT_EQ(parcel_unpack_uint32_vector(s, "v", values, 2, 1, "f"), 0u);
        });
        // readable() turns each call away before a header is looked at, so one fault in the data
        // gives one diagnostic and not a chain of them.
        EXPECT_EQ(out, "");
        EXPECT_STREQ(text, "");
        // The vector reader returns before it stores an element, so unlike the string destination
        // the caller's array keeps its old contents.
        EXPECT_EQ(values[0], 5u);
        EXPECT_EQ(s->read_pos, pos);
        EXPECT_TRUE(parcel_stream_failed(s));
        // The FALSE result tells of the earlier failure; the stream is released all the same, so
        // callers must not touch s afterwards.
        EXPECT_FALSE(parcel_free(s));
    }
};

// The type and length are right and only the last letter of the name differs, so the name
// comparison alone has to catch it. The mismatch moves read_pos to the start of the name, which is
// why the message ends in (5).
TEST_F(Diagnostics, NameThatDiffersByOneLetterDumpsTheBufferAndStops) {
    Bytes bytes = field(4, 1, "widget count", {0, 0, 0, 3});
    ParcelStream *s = reader(bytes);
    std::string out = printed(
        [&] { EXPECT_EQ(parcel_unpack_uint32(s, "widget cound", 42, "quiver_editor_save"), 0u); });
    std::string expected =
        "PARCEL read error on line 42 in file: quiver_editor_save (5)\n"
        "-Reading P_TYPE_UINT32 -> -widget count-\n"
        "-Expecting P_TYPE_UINT32 -> -widget cound-\n";
    // The field is 5 + 12 + 1 + 4 = 22 bytes, well below the dump limit, so a line is expected for
    // each of them.
    for (uint i = 0; i < bytes.size(); i++) {
        // A zero byte gives an empty string here, as it does in dump_buffer, so its line has
        // nothing between the equals sign and the number.
        char c[2] = {char(bytes[i]), 0};
        expected += "Buffer [" + std::to_string(i) + "] = " + c + " (" + std::to_string(bytes[i]) +
                    ")" + (i == 5 ? "-" : "") + "\n";
    }
    EXPECT_EQ(out, expected);
    expect_stopped(s);
}

// Name and length fit in each case, so the tag is the only reason to fail. The header is rejected
// before the value is read, so it does not matter that some values are shorter than a uint32.
TEST_F(Diagnostics, WrongTagNamesBothTypes) {
    struct Case {
        Bytes bytes;
        const char *reading;
    };
    const Case cases[] = {
        {field(0, 1, "type", {7}), "-Reading P_TYPE_UINT8 -> -type-\n"},
        {field(200, 1, "type", {7}), "-Reading unknown -> -type-\n"},
        {field(15, 1, "type", {0, 0, 0, 7}), "-Reading P_TYPE_UINT32_VECTOR -> -type-\n"},
    };
    for (const Case &c : cases) {
        ParcelStream *s = reader(c.bytes);
        std::string out = printed([&] { parcel_unpack_uint32(s, "type", 3, "f"); });
        // Searching for the two lines joined together also proves that they are printed next to
        // each other and in this order.
        EXPECT_NE(out.find(std::string(c.reading) + "-Expecting P_TYPE_UINT32 -> -type-\n"),
                  std::string::npos)
            << out;
        expect_stopped(s);
    }
}

TEST_F(Diagnostics, VectorLengthOtherThanOneForAScalar) {
    // Tag and name match, so the check gets as far as the length: a scalar must store exactly 1,
    // and this one stores 2.
    Bytes followed = field(4, 2, "n", {0, 0, 0, 7});
    // Adds 5 + 11 + 1 + 1 = 18 bytes to the 11 before it. The 22 byte dump therefore ends inside
    // this field's name, at the f (102).
    const Bytes next = field(0, 1, "abcdefghijk", {9});
    followed.insert(followed.end(), next.begin(), next.end());
    struct Case {
        Bytes bytes;
        const char *dump;
    };
    const Case cases[] = {
        // Only the 11 bytes there are, not 22.
        {field(4, 2, "n", {0, 0, 0, 7}), " 4  0  0  0  2  110  0  0  0  0  7 \n"},
        // 22 bytes from the start of the header, reaching into the next field.
        {followed,
         " 4  0  0  0  2  110  0  0  0  0  7  0  0  0  0  1  97  98  99  100  101  102 \n"},
    };
    for (const Case &c : cases) {
        ParcelStream *s = reader(c.bytes);
        std::string out = printed([&] { parcel_unpack_uint32(s, "n", 7, "f"); });
        EXPECT_EQ(out, std::string("PARCEL read error on line 7 in file: f\n") + c.dump +
                           "-Reading n with a vector length of 2 5\n"
                           "-Expecting a length of 1\n");
        expect_stopped(s);
    }
}

TEST_F(Diagnostics, VectorLongerThanTheCallersRoomIsALengthError) {
    // The largest length the header can hold. It must be compared with the caller's 4 before any
    // element is read, or the loop would run far past both the data and the array.
    Bytes bytes = field(13, 0xFFFFFFFFu, "v", {1, 2, 3, 4});
    ParcelStream *s = reader(bytes);
    uint16_t values[4] = {};
    std::string out =
        printed([&] { EXPECT_EQ(parcel_unpack_uint16_vector(s, "v", values, 4, 8, "f"), 0u); });
    EXPECT_NE(
        out.find("-Reading v with a vector length of 4294967295 5\n-Expecting a length of 4\n"),
        std::string::npos)
        << out;
    expect_stopped(s);
}

TEST_F(Diagnostics, ReadingPastTheEndInTypedMode) {
    Bytes bytes = field(0, 1, "type", {7});
    ParcelStream *s = reader(bytes);
    EXPECT_EQ(parcel_unpack_uint8(s, "type", 1, "f"), 7);
    std::string out = printed([&] { EXPECT_EQ(parcel_unpack_uint8(s, "type", 9, "f"), 0); });
    // The first field takes 5 + 4 + 1 + 1 = 11 bytes, so the next header needs data up to 11 + 5 =
    // 16 while the buffer is filled to 11. have() does not refill at the end of a file, which
    // keeps these positions unshifted.
    EXPECT_EQ(out, "PARCEL Error: Trying to read data that isnt there in file f on line 9 16 11\n");
    expect_stopped(s);
}

// Packs four fields of 22, 17, 17 and 15 bytes and cuts the file at each length from 0 to 70. Each
// cut lands in some header, name or value, and the calls after the failing one must stay silent
// and harmless.
TEST_F(Diagnostics, EveryTruncationStopsWithoutReadingPastTheData) {
    std::string p = path("whole.bin");
    ParcelStream *w = parcel_file_write_open(p.c_str());
    parcel_typed_set(w, TRUE);
    const float pos[2] = {1, 2};
    parcel_pack_uint32(w, "widget count", 1, 1, "f");
    parcel_pack_string(w, "name", "button", 1, "f");
    parcel_pack_real32_vector(w, "pos", pos, 2, 1, "f");
    parcel_pack_real64(w, "w", 2.0, 1, "f");
    parcel_free(w);
    const Bytes whole = file_bytes(p);
    // Stops short of the full size: the uncut file would read completely and break the
    // expectations below.
    for (size_t cut = 0; cut < whole.size(); cut++) {
        ParcelStream *s = reader(Bytes(whole.begin(), whole.begin() + long(cut)));
        char name[16];
        float got[2];
        bool complete = false;
        std::string out = printed([&] {
            parcel_unpack_uint32(s, "widget count", 1, "f");
            bool string_read = parcel_unpack_string(s, name, sizeof name, "name", 2, "f");
            parcel_unpack_real32_vector(s, "pos", got, 2, 3, "f");
            parcel_unpack_real64(s, "w", 4, "f");
            // The string's result is kept apart from the stream's state, so that a read counts as
            // complete only when both are good.
            complete = string_read && !parcel_stream_failed(s);
        });
        EXPECT_FALSE(complete) << "cut at " << cut;
        EXPECT_TRUE(parcel_stream_failed(s)) << "cut at " << cut;
        EXPECT_NE(out.find("PARCEL"), std::string::npos) << "cut at " << cut;
        EXPECT_LE(s->read_pos, s->read_fill);
        EXPECT_FALSE(parcel_free(s));
    }
}

TEST_F(Diagnostics, TypedStringCutByTheEndOfTheDataFailsTheStream) {
    Bytes whole = field(4, 1, "widget count", {0, 0, 0, 1});
    // 22 + 10 = 32 is the first byte of the text. The cuts run from 32, no text at all, to 38, all
    // six letters without their zero, so the header is intact each time and the failure comes from
    // read_string_body.
    size_t text_start = whole.size() + 10;  // after the string's header "name"
    Bytes string = field(10, 1, "name", bytes_of("button"));
    string.push_back(0);
    whole.insert(whole.end(), string.begin(), string.end());
    for (size_t cut = text_start; cut < whole.size(); cut++) {
        ParcelStream *s = reader(Bytes(whole.begin(), whole.begin() + long(cut)));
        char name[16];
        EXPECT_EQ(parcel_unpack_uint32(s, "widget count", 1, "f"), 1u);
        std::string out = printed(
            [&] { EXPECT_FALSE(parcel_unpack_string(s, name, sizeof name, "name", 2, "f")); });
        // rfind with position 0 tests whether the output starts with this text; the two positions
        // printed after the line number are left unchecked.
        EXPECT_EQ(
            out.rfind("PARCEL Error: Trying to read data that isnt there in file f on line 2", 0),
            0u)
            << "cut at " << cut << ": " << out;
        // The failed search must release the mark it set at the start of the string.
        EXPECT_EQ(s->mark, -1);
        expect_stopped(s);
    }
}

TEST_F(Diagnostics, MismatchInALargeBufferDumpsOnlyTheBytesAroundTheMark) {
    // A long string grows the receive buffer; the next refill fills it up.
    std::string p = path("large.bin");
    ParcelStream *w = parcel_file_write_open(p.c_str());
    parcel_typed_set(w, TRUE);
    parcel_pack_string(w, "long", std::string(100000, 'q').c_str(), 1, "f");
    parcel_pack_uint32(w, "widget count", 3, 1, "f");
    // Enough data behind the mismatch to take the buffer past the 65536 bytes that one dump lists.
    std::vector<uint8_t> tail(300000, 't');
    parcel_pack_uint8_vector(w, "tail", tail.data(), uint(tail.size()), 1, "f");
    parcel_free(w);
    ParcelStream *s = parcel_file_read_open(p.c_str());
    parcel_typed_set(s, TRUE);
    std::vector<char> text(100001);
    ASSERT_TRUE(parcel_unpack_string(s, text.data(), uint(text.size()), "long", 1, "f"));
    parcel_stream_refill(s);
    ASSERT_GT(s->read_fill, 65536u);
    uint fill = s->read_fill;
    // Worked out before the failing call, as the place where the name will start, 5 bytes into the
    // header.
    uint marked = s->read_pos + 5;
    std::string out =
        printed([&] { EXPECT_EQ(parcel_unpack_uint32(s, "widget cound", 7, "f"), 0u); });
    // Half the window, 32768 bytes, lies before the mark, or less when the mark is nearer the
    // start. dump_buffer also shifts the window back near the end of the data; this formula leaves
    // that out and so relies on at least 32768 bytes from the mark onward.
    uint first = marked > 32768 ? marked - 32768 : 0;
    size_t lines = 0;
    // The closing summary begins with "Buffer:" and no bracket, so only the byte lines are
    // counted.
    for (size_t at = out.find("Buffer ["); at != std::string::npos;
         at = out.find("Buffer [", at + 1))
        lines++;
    EXPECT_EQ(lines, 65536u);
    EXPECT_NE(out.find("Buffer [" + std::to_string(first) + "] = "), std::string::npos);
    // The window's end is exclusive: first + 65535 is the last index listed.
    EXPECT_EQ(out.find("Buffer [" + std::to_string(first + 65536) + "] = "), std::string::npos);
    EXPECT_NE(out.find("Buffer [" + std::to_string(marked) + "] = w (119)-\n"), std::string::npos);
    std::string left_out = "Buffer: " + std::to_string(fill - 65536) + " of " +
                           std::to_string(fill) + " bytes left out (" + std::to_string(first) +
                           " before [" + std::to_string(first) + "], ";
    EXPECT_NE(out.find(left_out), std::string::npos) << out.substr(out.size() - 200);
    EXPECT_EQ(out.substr(out.size() - 1), "\n");
    expect_stopped(s);
}

TEST_F(Diagnostics, UntypedScalarsPastTheEndReadZeroAndStayInBounds) {
    ParcelStream *s = reader({0, 0, 1, 2, 0xAA});
    parcel_typed_set(s, FALSE);
    EXPECT_EQ(parcel_unpack_uint32(s, "a", 1, "f"), 0x0102u);
    // Only 0xAA is left, so it becomes the high byte and the three missing bytes count as zero.
    EXPECT_EQ(parcel_unpack_uint32(s, "b", 1, "f"), 0xAA000000u);
    // 5000 reads of 8 bytes would run 40000 bytes on if the position moved by the size asked for.
    // It moves only by the bytes found, here none, and stays at 5.
    for (int i = 0; i < 5000; i++) EXPECT_EQ(parcel_unpack_uint64(s, "c", 1, "f"), 0u);
    EXPECT_EQ(s->read_pos, 5u);
    EXPECT_FALSE(parcel_stream_failed(s));
    parcel_free(s);
}

// Writes `before` bytes of untyped padding, then an untyped string.
std::string padded_string_file(const std::string &p, uint before, const std::string &text) {
    ParcelStream *w = parcel_file_write_open(p.c_str());
    std::vector<uint8_t> pad(before, 'p');
    parcel_pack_uint8_vector(w, "pad", pad.data(), before, 1, "f");
    parcel_pack_string(w, "s", text.c_str(), 1, "f");
    // A known value right behind the string: reading 99 back proves that the reader consumed the
    // whole text and its zero, and nothing more.
    parcel_pack_uint8(w, "after", 99, 1, "f");
    parcel_free(w);
    return text;
}

TEST_F(Diagnostics, StringAcrossTheBufferEndIsCompleted) {
    std::string p = path("straddle.bin");
    // The string starts at 8000 and needs 504 bytes with its zero, so only its first 192 fit in an
    // 8192 byte buffer.
    const std::string text = padded_string_file(p, 8000, std::string(500, 'q') + "end");
    ParcelStream *s = parcel_file_read_open(p.c_str());
    std::vector<uint8_t> pad(8000);
    parcel_unpack_uint8_vector(s, "pad", pad.data(), 8000, 1, "f");
    char got[600];
    EXPECT_TRUE(parcel_unpack_string(s, got, sizeof got, "s", 1, "f"));
    EXPECT_EQ(std::string(got), text);
    EXPECT_EQ(s->mark, -1);
    // The string itself fits in the buffer, so moving its start forward is enough and the buffer
    // must not grow.
    EXPECT_EQ(s->read_capacity, 8192u);
    EXPECT_EQ(parcel_unpack_uint8(s, "after", 1, "f"), 99);
    parcel_free(s);
}

TEST_F(Diagnostics, StringLongerThanTheBufferGrowsIt) {
    std::string p = path("long.bin");
    std::string text;
    // The pattern repeats every 23 characters, which does not divide 8192, so a block lost or
    // copied twice during a refill shows up as wrong text.
    for (int i = 0; i < 30000; i++) text += char('A' + i % 23);
    padded_string_file(p, 10, text);
    ParcelStream *s = parcel_file_read_open(p.c_str());
    uint8_t pad[10];
    parcel_unpack_uint8_vector(s, "pad", pad, 10, 1, "f");
    std::vector<char> got(40000);
    EXPECT_TRUE(parcel_unpack_string(s, got.data(), uint(got.size()), "s", 1, "f"));
    EXPECT_EQ(std::string(got.data()), text);
    EXPECT_GE(s->read_capacity, 30001u + 1024u);
    EXPECT_EQ(parcel_unpack_uint8(s, "after", 1, "f"), 99);
    parcel_free(s);
}

TEST_F(Diagnostics, StringIsCutToTheDestinationAndEndOfDataIsFalse) {
    std::string p = path("cut.bin");
    padded_string_file(p, 1, "abcdefgh");
    ParcelStream *s = parcel_file_read_open(p.c_str());
    parcel_unpack_uint8(s, "pad", 1, "f");
    char got[4];
    EXPECT_TRUE(parcel_unpack_string(s, got, sizeof got, "s", 1, "f"));
    // Four bytes hold three characters and the zero. The position still passes all eight letters,
    // or the next read would return 'd' and not 99.
    EXPECT_STREQ(got, "abc");
    EXPECT_EQ(parcel_unpack_uint8(s, "after", 1, "f"), 99);
    // No zero byte follows: end of data, not a fatal error.
    EXPECT_FALSE(parcel_unpack_string(s, got, sizeof got, "s", 1, "f"));
    EXPECT_STREQ(got, "");
    EXPECT_FALSE(parcel_stream_failed(s));
    EXPECT_EQ(s->mark, -1);
    parcel_free(s);
}

}  // namespace
