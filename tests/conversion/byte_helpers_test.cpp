// Byte fields, value lengths, byte reads and byte cuts of CP932 texts.
#include "conversion/byte_helpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "byte_vectors.h"
#include "platform/cp932.h"
#include "support/test_db.h"

namespace {

using conversion::testing_support::bytes;
using conversion::testing_support::hex;
using conversion::testing_support::sj;

// Each row holds a text in CP932 bytes, the field width in bytes and the bytes expected in the
// field. Widths count bytes and not characters, so a kanji uses up two of them.
struct FieldCase {
    const char* name;
    std::string text;
    std::size_t width;
    std::string expected;
};

class StrToBytes : public ::testing::TestWithParam<FieldCase> {};

// Holds both forms of STR_TO_BYTES to the same expected bytes: the one that writes into a caller's
// span and the one that returns a new string.
TEST_P(StrToBytes, PlacesTheTextInTheField) {
    const FieldCase& c = GetParam();
    // The field sits inside a larger buffer: nothing may be written outside it.
    std::string buffer = "<" + std::string(c.width, 'x') + ">";
    // The 'x' filling makes a byte that was left unwritten show up as 78 in the dump. With width 0
    // the span is empty and the buffer must stay "<>".
    conversion::STR_TO_BYTES(std::span<char>(buffer.data() + 1, c.width), c.text);
    EXPECT_EQ(hex(buffer), hex("<" + c.expected + ">"));
    EXPECT_EQ(hex(conversion::STR_TO_BYTES(c.text, c.width)), hex(c.expected));
}

// "AB亜" is 41 42 88 9F. A cut at width 3 would leave the lead byte 88 without its trail byte, so a
// blank takes its place; the same holds for a text that itself ends in a lone lead byte.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToBytes,
    ::testing::Values(FieldCase{"ShorterTextIsBlankFilled", sj("AB亜"), 6,
                                bytes({0x41, 0x42, 0x88, 0x9F, 0x20, 0x20})},
                      FieldCase{"ExactFit", sj("AB亜"), 4, sj("AB亜")},
                      FieldCase{"DoubleByteAtLastByteBecomesBlank", sj("AB亜"), 3, "AB "},
                      FieldCase{"LongerTextIsCut", "ABCDEFGH", 4, "ABCD"},
                      FieldCase{"EmptyTextGivesBlanks", "", 3, "   "},
                      FieldCase{"ZeroWidthField", "ABC", 0, ""},
                      FieldCase{"LoneLeadAtTextEndBecomesBlank", bytes({0x41, 0x88}), 4, "A   "},
                      FieldCase{"HalfWidthKanaIsOneByte", sj("ｱｲ"), 3, bytes({0xB1, 0xB2, 0x20})},
                      FieldCase{"DoubleBytesOnly", sj("亜亜亜"), 5,
                                bytes({0x88, 0x9F, 0x88, 0x9F, 0x20})}),
    [](const auto& info) { return info.param.name; });

// The emoji has no CP932 code and becomes a single "?". With "A" and the two bytes of "亜" that
// makes four bytes, and two blanks fill the field of six.
TEST(Utf8ToField, ConvertsToCp932WithQuestionForUnmappable) {
    EXPECT_EQ(hex(conversion::utf8_to_field("😀A亜", 6)), hex(sj("?A亜  ")));
    EXPECT_EQ(hex(conversion::utf8_to_field("ABCDEFGHIJKLMN", 12)), hex("ABCDEFGHIJKL"));
}

// Every byte is decoded by itself and the result is UTF-8: 0xB1 becomes a half-width kana, but the
// pair 88 9F gives two question marks and not "亜".
TEST(BytesToStr, OneCharacterPerByte) {
    EXPECT_EQ(conversion::BYTES_TO_STR(bytes({0x41, 0x20, 0x31})), "A 1");
    EXPECT_EQ(conversion::BYTES_TO_STR(bytes({0xB1, 0x41})), "ｱA");
    EXPECT_EQ(conversion::BYTES_TO_STR(bytes({0x88, 0x9F})), "??");
}

// The bytes taken are checked for failed reads too, since the reader has consumed them from the
// stream by then.
struct LengthCase {
    const char* name;
    std::string stream;
    conversion::CiiLength::Status status;
    std::int32_t length;
    std::int32_t bytes_taken;
};

class CiiLengthRead : public ::testing::TestWithParam<LengthCase> {};

TEST_P(CiiLengthRead, ReadsTheLengthAndCountsItsBytes) {
    const LengthCase& c = GetParam();
    std::size_t pos = 0;
    // The cast to unsigned char keeps bytes from 0x80 up positive, so that none can be mistaken
    // for the -1 that reports the end of the stream.
    auto next = [&]() -> int {
        return pos < c.stream.size() ? static_cast<unsigned char>(c.stream[pos++]) : -1;
    };
    // The read counts this down once per byte taken, so the difference from 100 is the number of
    // bytes consumed.
    std::int32_t remaining = 100;
    conversion::CiiLength got = conversion::CII_LENGTH_READ(next, remaining);
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.value, c.length);
    EXPECT_EQ(100 - remaining, c.bytes_taken);
}

using Status = conversion::CiiLength::Status;
// Bytes up to 0xEF are the length itself. 0xF2 announces two more bytes, high byte first: F2 80 00
// is 0x8000 = 32768, which must not turn negative.
INSTANTIATE_TEST_SUITE_P(
    Streams, CiiLengthRead,
    ::testing::Values(
        LengthCase{"OneByteZero", bytes({0x00}), Status::Ok, 0, 1},
        LengthCase{"OneByteLargest", bytes({0xEF}), Status::Ok, 239, 1},
        LengthCase{"LongForm240", bytes({0xF2, 0x00, 0xF0}), Status::Ok, 240, 3},
        LengthCase{"LongForm32768", bytes({0xF2, 0x80, 0x00}), Status::Ok, 32768, 3},
        LengthCase{"LongFormLargest", bytes({0xF2, 0xFF, 0xFF}), Status::Ok, 65535, 3},
        LengthCase{"ModeSwitchByteIsInvalid", bytes({0xF0}), Status::Invalid, 0, 1},
        LengthCase{"EndByteIsInvalid", bytes({0xFE}), Status::Invalid, 0, 1},
        LengthCase{"EndInsideLongForm", bytes({0xF2, 0x01}), Status::EndOfInput, 0, 2},
        LengthCase{"EndBeforeLength", "", Status::EndOfInput, 0, 0}),
    [](const auto& info) { return info.param.name; });

// The one-byte form ends at 239; 240 already needs 0xF2 and two bytes, and 300 is 0x012C. The
// leading "x" shows that the bytes are appended and the earlier content stays.
TEST(CiiLengthAppend, OneOrThreeBytes) {
    const std::vector<std::pair<std::uint32_t, std::string>> cases = {
        {0, bytes({0x00})},
        {239, bytes({0xEF})},
        {240, bytes({0xF2, 0x00, 0xF0})},
        {300, bytes({0xF2, 0x01, 0x2C})},
        {65535, bytes({0xF2, 0xFF, 0xFF})},
    };
    for (const auto& [length, expected] : cases) {
        std::string out = "x";
        conversion::cii_length_append(out, length);
        EXPECT_EQ(hex(out), hex("x" + expected)) << length;
    }
}

TEST(FileBytesRead, AnswersWhetherTheFileEndedFirst) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "f.bin", "ABC");
    std::ifstream in(dir / "f.bin", std::ios::binary);
    char buf[4] = {};

    // The count is the number of bytes wanted on entry and the number still missing on return.
    // Asking for none succeeds without touching the end of the file.
    std::int32_t count = 0;
    EXPECT_FALSE(conversion::FILE_BYTES_READ(in, buf, count));

    count = 2;
    EXPECT_FALSE(conversion::FILE_BYTES_READ(in, buf, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(std::string(buf, 2), "AB");

    // The calls share one stream, so their order matters: after "AB" only "C" is left. Of the two
    // bytes wanted one arrives, one stays missing, and the answer is true.
    count = 2;
    EXPECT_TRUE(conversion::FILE_BYTES_READ(in, buf, count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(buf[0], 'C');

    count = 1;
    EXPECT_TRUE(conversion::FILE_BYTES_READ(in, buf, count));
    EXPECT_EQ(count, 1);
}

// The text is 41 88 9F 42 and positions count bytes from 1. A start of 0 reads from the first
// byte, a start behind the end gives an empty text, and lengths are clipped to what is there.
TEST(ByteCuts, CountShiftJisBytes) {
    std::string s = sj("A亜B");
    EXPECT_EQ(conversion::LEFT_A(s, 3), sj("A亜"));
    EXPECT_EQ(conversion::MID_A(s, 4), "B");
    EXPECT_EQ(conversion::MID_A(s, 2, 2), sj("亜"));
    EXPECT_EQ(conversion::LEN_A(s), 4);
    EXPECT_EQ(conversion::LEFT_A(s, 0), "");
    EXPECT_EQ(conversion::LEFT_A(s, -1), "");
    EXPECT_EQ(conversion::LEFT_A(s, 99), s);
    EXPECT_EQ(conversion::MID_A(s, 5), "");
    EXPECT_EQ(conversion::MID_A(s, 99, 3), "");
    EXPECT_EQ(conversion::MID_A(s, 3, 99), sj("B").insert(0, 1, s[2]));  // the half is kept
    EXPECT_EQ(conversion::MID_A(s, 0, 1), "A");
}

// The round-trip check fails for a text that CP932 cannot hold: the emoji comes back as "?", while
// "①" has the code 87 40 and survives.
TEST(AnsiConversions, BetweenCp932AndUtf8) {
    EXPECT_EQ(conversion::ANSI_TO_UNICODE(sj("亜ｱ\\~")), "亜ｱ\\~");
    EXPECT_EQ(hex(conversion::UNICODE_TO_ANSI("①😀")), hex(bytes({0x87, 0x40, 0x3F})));
    EXPECT_TRUE(conversion::ANSI_ROUNDTRIP_CHECK("亜①ｱ"));
    EXPECT_FALSE(conversion::ANSI_ROUNDTRIP_CHECK("😀"));
}

}  // namespace
