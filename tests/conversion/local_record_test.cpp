// Local record files: the key of a line, item bytes by position, and the buffered reader
// and writer on real files in a temporary folder.
#include "conversion/local_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp932.h"
#include "support/file_size_limit.h"
#include "support/test_db.h"

namespace {

using conversion::LocalRecordReader;
using conversion::LocalRecordWriter;

// Checks a line format in which everything is counted in bytes of CP932, so sj turns the UTF-8
// literals of this source into that encoding before they are compared. The key and item tests call
// pure functions on strings in memory. The reader tests write raw bytes to a file and pass them
// through read_all, which collects the lines and hands back the final status. The writer tests
// look at a file's content only after close, or after an open of another file has closed it. The
// last test joins both halves by reading back what the writer wrote.
std::string sj(std::string_view utf8) { return platform::cp932::from_utf8(utf8); }

// The key is 5 blanks, 4 bytes of class, 6 blanks, 12 of sender and 12 of receiver: 5 + 4 + 6 + 12
// + 12 = 39. The body starts at offset 39, directly after the receiver.
TEST(LocalKey, FieldsByColumn) {
    std::string line = "     1234      SENDER000001RECEIVER0001" + sj("本文ABC");
    conversion::LOCAL_KEY_REC key = conversion::local_key_of(line);
    EXPECT_EQ(key.key, line.substr(0, 39));
    EXPECT_EQ(key.info_class, "1234");
    EXPECT_EQ(key.sender, "SENDER000001");
    EXPECT_EQ(key.receiver, "RECEIVER0001");
    EXPECT_EQ(conversion::local_body_of(line), sj("本文ABC"));
}

// A line that ends inside the key must not be read past its end: 7 bytes leave two for the class
// and none for the later fields. No padding is added here, unlike in local_key_build.
TEST(LocalKey, ShortLineGivesWhatItHas) {
    conversion::LOCAL_KEY_REC key = conversion::local_key_of("     12");
    EXPECT_EQ(key.key, "     12");
    EXPECT_EQ(key.info_class, "12");
    EXPECT_EQ(key.sender, "");
    EXPECT_EQ(key.receiver, "");
    EXPECT_EQ(conversion::local_body_of("     12"), "");
    std::string exactly_key(39, ' ');
    EXPECT_EQ(conversion::local_body_of(exactly_key), "");
}

TEST(LocalKey, BuiltFromHeaderFields) {
    EXPECT_EQ(conversion::local_key_build("1234", "SENDER000001", "RECV"),
              "     1234      SENDER000001RECV        ");
    // One byte too many in the class and in the sender, and no receiver at all, still give 39
    // bytes; a longer key would shift the body and with it every item position.
    EXPECT_EQ(conversion::local_key_build("12345", "SENDER0000019", "").size(), 39u);
    std::string built = conversion::local_key_build("AB", "S", "R");
    // Reading a built key gives the class with its padding, so a class shorter than four bytes
    // does not compare equal to what was passed in.
    EXPECT_EQ(conversion::local_key_of(built).info_class, "AB  ");
}

TEST(LocalKey, BlankLines) {
    EXPECT_TRUE(conversion::is_blank_line(""));
    EXPECT_TRUE(conversion::is_blank_line("     "));
    EXPECT_FALSE(conversion::is_blank_line("  x "));
    EXPECT_FALSE(conversion::is_blank_line(sj("　")));  // a full-width blank is text
    EXPECT_FALSE(conversion::is_blank_line("\t"));
}

TEST(LocalItem, BytesByPositionAndLength) {
    // A numeric item of length 7 with two decimal places at position 10 takes bytes 10-17.
    std::string body = "ABCDEFGHI00123.45" + sj("亜") + "XY";
    // Positions count from 1: nine letters fill 1-9, the number 10-17, the double-byte character
    // 18-19 and XY 20-21.
    EXPECT_EQ(conversion::local_item_bytes(body, 10, 8), "00123.45");
    EXPECT_EQ(conversion::local_item_bytes(body, 18, 2), sj("亜"));
    EXPECT_EQ(conversion::local_item_bytes(body, 20, 5), "XY");  // the body ends first
    // Position 22 is the first one past the 21-byte body. This, position 0 and length 0 all give
    // an empty result instead of an exception.
    EXPECT_EQ(conversion::local_item_bytes(body, 22, 1), "");
    EXPECT_EQ(conversion::local_item_bytes(body, 0, 3), "");
    EXPECT_EQ(conversion::local_item_bytes(body, 1, 0), "");
    // local_item_field differs from local_item_bytes in filling up with blanks to the asked
    // length, even where the item lies wholly past the end of the body.
    EXPECT_EQ(conversion::local_item_field(body, 20, 5), "XY   ");
    EXPECT_EQ(conversion::local_item_field(body, 40, 3), "   ");
}

TEST(LocalItem, PositionsInRepeatedGroups) {
    using G = conversion::GroupOccurrence;
    // A group of stride 20: a member at 30 lies at 30, 50 and 70.
    EXPECT_EQ(conversion::local_item_position(30, {G{1, 20}}), 30);
    // Occurrences count from 1, so the shift is (occurrence - 1) * stride: 30 + 1 * 20 = 50.
    // Nested groups add their shifts, and an empty list leaves the position alone.
    EXPECT_EQ(conversion::local_item_position(30, {G{2, 20}}), 50);
    EXPECT_EQ(conversion::local_item_position(30, {G{3, 20}}), 70);
    // Nested: outer stride 29, inner stride 10; second outer, third inner occurrence.
    EXPECT_EQ(conversion::local_item_position(12, {G{2, 29}, G{3, 10}}), 12 + 29 + 20);
    EXPECT_EQ(conversion::local_item_position(7, {}), 7);
}

// The name becomes part of the test's name, so it must be unique in the suite and hold only
// letters and digits. The content is written as it stands, and the expected lines carry no
// endings.
struct ReadCase {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
};

// Every case is read with the default buffer and with a buffer of a few bytes, so that line
// endings fall on every buffer boundary.
class Reader : public ::testing::TestWithParam<ReadCase> {};

// Reads until next_line answers false, which happens at the end of the file as well as on an
// error; only the status tells them apart. The line count must match the lines delivered, also
// when reading stops early.
std::vector<std::string> read_all(const std::filesystem::path& file, std::size_t max_line,
                                  LocalRecordReader::Status& status) {
    LocalRecordReader reader(file, max_line);
    std::vector<std::string> lines;
    // A view owns no bytes, so the loop copies each line into a string before asking for the next.
    std::string_view line;
    while (reader.next_line(line)) lines.emplace_back(line);
    status = reader.status();
    EXPECT_EQ(reader.line_number(), lines.size());
    return lines;
}

TEST_P(Reader, SplitsLinesAtEveryEnding) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "in.LOC", GetParam().content);
    // The longest line among the cases has exactly 8 bytes, so it just fits the small limit. A new
    // case with a longer line would end in LineTooLong here.
    for (std::size_t max_line : {LocalRecordReader::DEFAULT_MAX_LINE, std::size_t{8}}) {
        LocalRecordReader::Status status;
        EXPECT_EQ(read_all(dir / "in.LOC", max_line, status), GetParam().lines) << max_line;
        EXPECT_EQ(status, LocalRecordReader::Status::EndOfFile);
    }
}

// A CR followed by LF is one ending, while a CR alone is an ending too. In "ab\r\r\ncd" the first
// CR therefore ends "ab" and the CR LF after it ends an empty line.
INSTANTIATE_TEST_SUITE_P(
    Files, Reader,
    ::testing::Values(
        ReadCase{"CrLf", "abc\r\ndef\r\n", {"abc", "def"}},
        ReadCase{"LastLineWithoutEnding", "abc\r\ndef", {"abc", "def"}},
        ReadCase{"LfOnly", "abc\ndef\n", {"abc", "def"}},
        ReadCase{"CrOnly", "abc\rdef\r", {"abc", "def"}},
        ReadCase{"EmptyLinesKept", "\r\nabc\r\n\r\n  \r\n", {"", "abc", "", "  "}},
        ReadCase{"CrCrLfIsTwoLines", "ab\r\r\ncd", {"ab", "", "cd"}}, ReadCase{"EmptyFile", "", {}},
        ReadCase{"OnlyEnding", "\r\n", {""}},
        ReadCase{"LinesOfMaximumLength",
                 "12345678\r\n1234567\r\n12345678",
                 {"12345678", "1234567", "12345678"}},
        ReadCase{"DoubleByteTextKept", "\x88\x9f\x82\xa0\r\n\xb1", {"\x88\x9f\x82\xa0", "\xb1"}}),
    [](const auto& info) { return info.param.name; });

TEST(ReaderLimits, LineLongerThanTheLimitStopsReading) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "in.LOC", "1234\r\n123456789\r\nabc\r\n");
    LocalRecordReader::Status status;
    // The second line has 9 bytes against a limit of 8. It is not delivered in part, and the good
    // line "abc" after it is not reached.
    EXPECT_EQ(read_all(dir / "in.LOC", 8, status), std::vector<std::string>{"1234"});
    EXPECT_EQ(status, LocalRecordReader::Status::LineTooLong);
    // The same for a last line without an ending.
    testsupport::write_file(dir / "in2.LOC", "123456789");
    EXPECT_EQ(read_all(dir / "in2.LOC", 8, status), std::vector<std::string>{});
    EXPECT_EQ(status, LocalRecordReader::Status::LineTooLong);
}

TEST(ReaderLimits, MissingFile) {
    testsupport::TempDir dir;
    // A missing file does not make the constructor throw; the failure shows in is_open, in the
    // first next_line and in the status.
    LocalRecordReader reader(dir / "missing.LOC");
    EXPECT_FALSE(reader.is_open());
    std::string_view line;
    EXPECT_FALSE(reader.next_line(line));
    EXPECT_EQ(reader.status(), LocalRecordReader::Status::OpenFailed);
}

TEST(ReaderLimits, ManyLinesAcrossBufferRefills) {
    testsupport::TempDir dir;
    std::string content;
    std::vector<std::string> expected;
    for (int i = 0; i < 20000; ++i) {
        // The longest line has 5 digits and 96 fill bytes, 101 in all, which stays under the
        // smaller limit of 120 used below.
        std::string line = std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x');
        content += line + (i % 3 == 0 ? "\n" : "\r\n");
        expected.push_back(line);
    }
    testsupport::write_file(dir / "in.LOC", content);
    for (std::size_t max_line : {LocalRecordReader::DEFAULT_MAX_LINE, std::size_t{120}}) {
        LocalRecordReader::Status status;
        EXPECT_EQ(read_all(dir / "in.LOC", max_line, status), expected);
        EXPECT_EQ(status, LocalRecordReader::Status::EndOfFile);
    }
}

TEST(Writer, AppendsLinesWithCrLf) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "out.LOC", "old\r\n");
    LocalRecordWriter writer;
    ASSERT_TRUE(writer.open(dir / "out.LOC"));
    EXPECT_TRUE(writer.write_line("abc"));
    // The two-part form writes key and body with nothing between them and one ending after both.
    EXPECT_TRUE(writer.write_line("KEY", sj("本文")));
    EXPECT_TRUE(writer.write_line(""));
    EXPECT_TRUE(writer.close());
    EXPECT_EQ(testsupport::read_file(dir / "out.LOC"),
              "old\r\nabc\r\nKEY" + sj("本文") + "\r\n\r\n");
    EXPECT_TRUE(writer.close());  // closing again is harmless
}

TEST(Writer, CreatesAMissingFileAndReopensAnother) {
    testsupport::TempDir dir;
    LocalRecordWriter writer;
    ASSERT_TRUE(writer.open(dir / "a.LOC"));
    writer.write_line("1");
    ASSERT_TRUE(writer.open(dir / "b.LOC"));  // closes a.LOC first
    writer.write_line("2");
    EXPECT_TRUE(writer.close());
    EXPECT_EQ(testsupport::read_file(dir / "a.LOC"), "1\r\n");
    EXPECT_EQ(testsupport::read_file(dir / "b.LOC"), "2\r\n");
}

TEST(Writer, ReportsFailures) {
    testsupport::TempDir dir;
    LocalRecordWriter writer;
    EXPECT_FALSE(writer.open(dir / "no-such-folder" / "x.LOC"));
    // Writing after a failed open is refused without a crash, and failed() still reports the error
    // afterwards.
    EXPECT_FALSE(writer.write_line("x"));
    EXPECT_TRUE(writer.failed());

    LocalRecordWriter not_a_file;
    // On Linux this device can be opened for writing and fails only when written to, so open
    // itself has to turn down what is not a regular file.
    EXPECT_FALSE(not_a_file.open("/dev/full")) << "a device is no local record file";
    EXPECT_TRUE(not_a_file.failed());
}

// A full disk (here: a file size limit of 10,000 bytes) cuts the write of a line; the file
// that is put in place holds the whole lines before it and nothing of the cut one.
TEST(Writer, AFullDiskKeepsTheWholeLinesAndNoCutOne) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "out.LOC", "old\r\n");
    const std::string line(997, 'x');  // 999 bytes with its CR LF
    bool failed_at_close = false;
    {
        // The limit holds only inside this block, and the writer, declared after it, is destroyed
        // before it is lifted. The 30 lines need 29,970 bytes, far more than the limit allows.
        testsupport::FileSizeLimit limit(10000);
        LocalRecordWriter writer;
        ASSERT_TRUE(writer.open(dir / "out.LOC"));
        // The results of the single writes are ignored; the test requires only that close reports
        // the failure.
        for (int i = 0; i < 30; ++i) writer.write_line(line);
        failed_at_close = !writer.close();
    }
    EXPECT_TRUE(failed_at_close);
    const std::string kept = testsupport::read_file(dir / "out.LOC");
    EXPECT_EQ(kept.substr(0, 5), "old\r\n");
    EXPECT_EQ((kept.size() - 5) % 999, 0u) << "a cut line: " << kept.size() << " bytes";
    // (10000 - 5) / 999 is 10 in whole numbers, so 5 + 9990 = 9995 bytes are expected; an eleventh
    // line would need 10,994.
    EXPECT_EQ(kept.size(), 5 + 999 * ((10000 - 5) / 999)) << "every whole line that fitted";
}

TEST(ReaderAndWriter, WrittenLinesReadBackByteForByte) {
    testsupport::TempDir dir;
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i) {
        std::string line = conversion::local_key_build("1234", "S", "R");
        // The fill runs through 0x20 to 0x7E and so never holds a CR or LF, which would split the
        // line on reading. For i = 1 the single byte is 0x20 + 7 = 0x27.
        for (int j = 0; j < i; ++j) line += static_cast<char>(0x20 + (i * 7 + j) % 0x5F);
        line += sj("亜ｱ");
        lines.push_back(line);
    }
    {
        LocalRecordWriter writer;
        ASSERT_TRUE(writer.open(dir / "rt.LOC"));
        for (const auto& l : lines) writer.write_line(l);
        ASSERT_TRUE(writer.close());
    }
    LocalRecordReader::Status status;
    // The longest line has 39 key bytes, 299 of fill and 3 of Japanese text, 341 in all, and so
    // fits the limit of 512.
    EXPECT_EQ(read_all(dir / "rt.LOC", 512, status), lines);
}

}  // namespace
