// The records of a CII message file: blocks of a message, group header and trailer, and the
// block-aware reading of a message's bytes.
#include "conversion/cii_record.h"

#include <gtest/gtest.h>

#include "byte_vectors.h"
#include "support/test_db.h"

namespace conversion {
namespace {

using testing_support::bytes;

// One message to write and the sizes it must give. The image is a header of 9 or 17 bytes, the
// stream and a closing 0xFE. The first block holds block_size bytes of it, and each later block
// holds block_size - 1 behind a lead byte of its own.
struct BlockCase {
    const char* name;
    int block_size;
    // True fills the last block with spaces up to block_size; false ends the output right after
    // the 0xFE.
    bool pad;
    std::size_t stream_len;
    std::size_t out_len;
    std::string lead_bytes;  // the lead byte of every block, in order
};

class MessageBlocks : public testing::TestWithParam<BlockCase> {};

TEST_P(MessageBlocks, CutsTheImageIntoBlocks) {
    const auto& c = GetParam();
    std::string stream(c.stream_len, 'x');
    std::string out;
    MESSAGE_BLOCKS_APPEND(out, c.block_size, c.pad, 1, stream);
    ASSERT_EQ(out.size(), c.out_len);
    std::string leads;
    // Stepping by block_size lands on the first byte of each block, including a shorter last one.
    for (std::size_t at = 0; at < out.size(); at += c.block_size) leads += out[at];
    EXPECT_EQ(leads, c.lead_bytes);
    EXPECT_EQ(out[1], 'D');
    // The image is intact once the lead bytes of the continuation blocks are removed.
    std::string image = out.substr(0, std::min<std::size_t>(out.size(), c.block_size));
    for (std::size_t at = c.block_size; at < out.size(); at += c.block_size) {
        // substr stops at the end of out, so a short unpadded last block needs no special case.
        image += out.substr(at + 1, c.block_size - 1);
    }
    // The short header is used while header plus stream is at most 32768 bytes: 9 + 32759 still
    // fits, and one more byte switches to the 17-byte form.
    const std::size_t head = c.stream_len <= 32759 ? 9 : 17;
    EXPECT_EQ(image.substr(head, c.stream_len), stream);
    EXPECT_EQ(static_cast<unsigned char>(image[head + c.stream_len]), 0xFE);
    if (c.pad) {
        EXPECT_EQ(image.find_first_not_of(' ', head + c.stream_len + 1), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBlocks,
    testing::Values(BlockCase{"EmptyStreamModeM", 251, true, 0, 251, "9"},
                    BlockCase{"ExactlyOneBlock", 251, true, 241, 251, "9"},
                    BlockCase{"OneByteOver", 251, true, 242, 502, "19"},
                    BlockCase{"TenBlocks", 251, true, 241 + 250 * 9, 2510, "1234567819"},
                    BlockCase{"ModeSUnpadded", 32001, false, 100, 110, "9"},
                    BlockCase{"ModeSTwoBlocks", 32001, false, 32759, 32001 + 1 + 768, "19"},
                    BlockCase{"LongFormModeS", 32001, false, 32760, 32001 + 1 + 777, "19"}),
    [](const auto& info) { return std::string(info.param.name); });

// The length counts the header and the stream but not the closing 0xFE, so an empty stream gives
// 9.
TEST(MessageBlocksTest, ShortAndLongFormHeaders) {
    std::string out;
    MESSAGE_BLOCKS_APPEND(out, 251, true, 7, "");
    EXPECT_EQ(out.substr(0, 10), std::string("9D00007") + bytes({0x00, 0x09, 0xFE}));

    out.clear();
    MESSAGE_BLOCKS_APPEND(out, 32001, false, 123456, std::string(32759, 'a'));
    // Only the first five digits of message number 123456 are kept.
    EXPECT_EQ(out.substr(2, 7), "12345" + bytes({0x80, 0x00}));  // length 32768

    out.clear();
    MESSAGE_BLOCKS_APPEND(out, 32001, false, 1, std::string(32760, 'a'));
    // In the long form three marker bytes and seven decimal digits take the place of the two-byte
    // length: 17 + 32760 = 32777.
    EXPECT_EQ(out.substr(7, 10), bytes({0x80, 0x80, 0xF7}) + "0032777");
}

TEST(GroupRecords, TrailerCountsMessages) {
    CII_GROUP_TRAILER_REC t;
    t.set_message_count(3);
    EXPECT_EQ(std::string(t.bytes.data(), t.bytes.size()), "00003" + std::string(244, ' '));
    // A count wider than the five-digit field keeps its leading digits and does not spill into the
    // blanks after it.
    t.set_message_count(1234567);
    EXPECT_EQ(std::string(t.bytes.data(), 5), "12345");
}

// Offsets count from the start of the record body, without the two-byte record id. Short values
// are filled with spaces and long ones cut to the field width; the eight-character BPID is split
// 4, 2 and 2 over three fields, and bpid() joins them again.
TEST(GroupRecords, HeaderFieldsFromTheMessageGroupRow) {
    MESSAGE_GROUP_REC row;
    row.運用モード = "P";
    row.発信者コード = "SENDER";
    row.受信者コード = "RECEIVER-CODE-TOO-LONG";
    row.BPID = "ABCDEFGH";
    row.情報区分 = "1234";
    row.交換参照番号 = "REF";
    row.シンタックスIDバージョン = "CII301";
    row.格納モード = "S";
    row._16ビット文字コード = "U";
    CII_GROUP_HEADER_REC h;
    GROUP_HEADER_BUILD(row, {{2002, 11, 25}, {9, 5, 7}}, h);
    EXPECT_EQ(h.bytes[0], 'P');
    EXPECT_EQ(h.field(25, 12), "SENDER      ");
    EXPECT_EQ(h.field(61, 12), "RECEIVER-COD");
    EXPECT_EQ(h.field(73, 4), "ABCD");
    EXPECT_EQ(h.field(77, 2), "EF");
    EXPECT_EQ(h.field(79, 2), "GH");
    EXPECT_EQ(h.field(81, 12), std::string(12, ' '));
    EXPECT_EQ(h.field(93, 4), "1234");
    EXPECT_EQ(h.field(103, 2), "10");
    EXPECT_EQ(h.field(105, 10), "REF       ");
    EXPECT_EQ(h.field(115, 12), "021125090507");
    EXPECT_EQ(h.field(139, 6), "CII301");
    EXPECT_EQ(h.bytes[145], 'E');
    EXPECT_EQ(h.bytes[146], 'S');
    EXPECT_EQ(h.bytes[148], 'U');
    EXPECT_EQ(h.field(179, 70), std::string(70, ' '));
    EXPECT_EQ(h.bpid(), "ABCDEFGH");
    EXPECT_EQ(h.info_class(), "1234");

    // "M" and the blank mode (also an empty column) both carry "11".
    for (const char* mode : {"M", " ", ""}) {
        row.格納モード = mode;
        // The same h is built again, so the "10" left by mode S has to be overwritten here.
        GROUP_HEADER_BUILD(row, {{2002, 11, 25}, {9, 5, 7}}, h);
        EXPECT_EQ(h.field(103, 2), "11") << "mode '" << mode << "'";
        EXPECT_EQ(block_size_of(h.storage_mode()), 251);
    }
}

TEST(GroupRecords, BlockSizeOfStorageModes) {
    EXPECT_EQ(block_size_of(' '), 251);
    EXPECT_EQ(block_size_of('M'), 251);
    EXPECT_EQ(block_size_of('S'), 32001);
    EXPECT_EQ(block_size_of('X'), 0);
    EXPECT_EQ(block_size_of(std::string_view("")), 251);
    // A mode of more than one character has no block size, even when it begins with a valid one.
    EXPECT_EQ(block_size_of(std::string_view("MS")), 0);
}

// A message written by the writer reads back through the block reader, a value crossing
// a block boundary without the lead byte of the next block.
TEST(BlockReading, ReadsAcrossBlockBoundaries) {
    testsupport::TempDir dir;
    std::string stream;
    // Values stay below 200, so no stream byte can be mistaken for the closing 0xFE.
    for (int i = 0; i < 600; ++i) stream.push_back(static_cast<char>(i % 200));
    std::string out;
    MESSAGE_BLOCKS_APPEND(out, 251, true, 1, stream);
    MESSAGE_BLOCKS_APPEND(out, 251, true, 2, "ab");
    testsupport::write_file(dir / "m.cii", out);

    CiiFileReader file(dir / "m.cii");
    ASSERT_TRUE(file.is_open());
    char head[9];
    ASSERT_EQ(file.read(head, 9), 9u);
    BlockReader in(file);
    // The nine header bytes were read straight from the file, so the reader has to be told how
    // much of the first block is already used. Otherwise it would look for the next lead byte in
    // the wrong place.
    in.start_message(251, 9);
    // 9 + 240 = 249, so the bulk read stops two bytes before the end of the first block. The
    // single-byte reads then cross into the next blocks at i = 242 and i = 492.
    std::string got(240, '\0');
    ASSERT_TRUE(in.CII_BYTES_READ(got.data(), got.size()));
    for (int i = 240; i < 600; ++i) {
        int b = in.CII_BYTE_READ();
        ASSERT_GE(b, 0);
        got.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(got, stream);
    EXPECT_EQ(in.CII_BYTE_READ(), 0xFE);
    // Skips the padding of the third block, leaving the file at the lead byte of the second
    // message.
    ASSERT_TRUE(in.skip_rest_of_block());
    EXPECT_EQ(file.get(), '9');
    EXPECT_EQ(file.get(), 'D');
}

// The header announces 20 bytes but the file ends after 12. A value that can't be read whole
// fails, and a single-byte read then gives -1, which no data byte can equal.
TEST(BlockReading, EndOfFileInsideAValue) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "cut.cii", "9D00001" + bytes({0, 20}) + "abc");
    CiiFileReader file(dir / "cut.cii");
    char head[9];
    ASSERT_EQ(file.read(head, 9), 9u);
    BlockReader in(file);
    in.start_message(251, 9);
    char buf[5];
    EXPECT_FALSE(in.CII_BYTES_READ(buf, 5));
    EXPECT_EQ(in.CII_BYTE_READ(), -1);
}

// Written bytes reach the target only through finish(true), which adds them after the existing
// content. Each writer has its own scope so that its destructor has run before the file is
// checked.
TEST(CiiFileWriterTest, AFinishWithoutKeepingLeavesTheFileAsItWas) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "out.cii", "before");
    {
        CiiFileWriter w;
        ASSERT_TRUE(w.open(dir / "out.cii"));
        ASSERT_TRUE(w.write_bytes("after"));
        EXPECT_EQ(testsupport::read_file(dir / "out.cii"), "before") << "nothing in place yet";
        EXPECT_TRUE(w.finish(false));
    }
    EXPECT_EQ(testsupport::read_file(dir / "out.cii"), "before");
    {
        CiiFileWriter w;
        ASSERT_TRUE(w.open(dir / "new.cii"));
        ASSERT_TRUE(w.write_bytes("x"));
        EXPECT_FALSE(std::filesystem::exists(dir / "new.cii"));
    }  // gone without a finish: dropped as well
    EXPECT_FALSE(std::filesystem::exists(dir / "new.cii"));
    {
        CiiFileWriter w;
        ASSERT_TRUE(w.open(dir / "out.cii"));
        ASSERT_TRUE(w.write_bytes("+more"));
        EXPECT_TRUE(w.finish(true));
    }
    EXPECT_EQ(testsupport::read_file(dir / "out.cii"), "before+more");
    // Only out.cii may remain: neither dropped writer leaves anything in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file stays";
}

}  // namespace
}  // namespace conversion
