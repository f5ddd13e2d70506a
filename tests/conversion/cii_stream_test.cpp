// The item stream: tags, group starts and the element reader, as tables of byte vectors.
#include "conversion/cii_stream.h"

#include <gtest/gtest.h>

#include "byte_vectors.h"
#include "support/test_db.h"

namespace conversion {
namespace {

using testing_support::bytes;

// A refused row expects an empty string, so it also claims that a failed append leaves the output
// alone. The item number is a signed 64-bit value, which lets rows go below zero and past the
// largest tag.
struct TagCase {
    const char* name;
    std::int64_t item_no;
    TagMode mode;
    bool ok;
    std::string expected;
};

class Tags : public testing::TestWithParam<TagCase> {};

// The string starts empty and is compared whole, so a stray byte written before a refusal fails
// the row just as a wrong tag does.
TEST_P(Tags, AreWrittenByMode) {
    const auto& c = GetParam();
    std::string out;
    EXPECT_EQ(cii_tag_append(out, c.item_no, c.mode), c.ok);
    EXPECT_EQ(out, c.expected);
}

// One-byte tags end at 239 (0xEF), because bytes from 0xF0 up carry control meanings in the
// stream. Two-byte tags are written high byte first and end at 0xEFFF for the same reason; 0xF000
// to 0xFFFF have no form at all. From 0x10000 the lead byte is 0xF0 plus the bits above the low
// sixteen: 0x12345 gives F1 23 45, and 0x7FFFF gives F7 FF FF, the last one accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, Tags,
    testing::Values(
        TagCase{"OneByteZero", 0, TagMode::OneByte, true, bytes({0})},
        TagCase{"OneByte239", 239, TagMode::OneByte, true, bytes({0xEF})},
        TagCase{"OneByte240Refused", 240, TagMode::OneByte, false, ""},
        TagCase{"OneByteNegativeRefused", -1, TagMode::OneByte, false, ""},
        TagCase{"TwoByte5", 5, TagMode::TwoByte, true, bytes({0x00, 0x05})},
        TagCase{"TwoByte240", 240, TagMode::TwoByte, true, bytes({0x00, 0xF0})},
        TagCase{"TwoByteEFFF", 0xEFFF, TagMode::TwoByte, true, bytes({0xEF, 0xFF})},
        TagCase{"TwoByteF000Refused", 0xF000, TagMode::TwoByte, false, ""},
        TagCase{"TwoByteFFFFRefused", 0xFFFF, TagMode::TwoByte, false, ""},
        TagCase{"ThreeByte10000", 0x10000, TagMode::TwoByte, true, bytes({0xF1, 0x00, 0x00})},
        TagCase{"ThreeByte12345", 0x12345, TagMode::TwoByte, true, bytes({0xF1, 0x23, 0x45})},
        TagCase{"ThreeByte7FFFF", 0x7FFFF, TagMode::TwoByte, true, bytes({0xF7, 0xFF, 0xFF})},
        TagCase{"Above7FFFFRefused", 0x80000, TagMode::TwoByte, false, ""},
        TagCase{"NegativeRefused", -5, TagMode::TwoByte, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The group number is text, since it may be a digit, a letter or a longer number, and the form
// written depends on which it is.
struct GroupCase {
    const char* name;
    const char* multi_no;
    TagMode mode;
    bool ok;
    std::string expected;
};

class GroupStarts : public testing::TestWithParam<GroupCase> {};

TEST_P(GroupStarts, AreWrittenByMode) {
    const auto& c = GetParam();
    std::string out;
    EXPECT_EQ(cii_group_start_append(out, c.multi_no, c.mode), c.ok);
    EXPECT_EQ(out, c.expected);
}

// One-byte mode writes a bare 0xFA whatever the number. In two-byte mode 1 to 9 become F0 FA and
// the digit's character, zero or a capital letter drops the F0, and numbers from 10 become F0 FD
// with two bytes, high first: 12 gives 00 0C. Of "AB" just the first letter is written. The test
// for ten comes before rounding, so "10.5" is written as 10 while "9.5" is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupStarts,
    testing::Values(
        GroupCase{"OneByteDigit", "3", TagMode::OneByte, true, bytes({0xFA})},
        GroupCase{"OneByteNumber", "12", TagMode::OneByte, true, bytes({0xFA})},
        GroupCase{"OneByteLetter", "B", TagMode::OneByte, true, bytes({0xFA})},
        GroupCase{"Digit", "3", TagMode::TwoByte, true, bytes({0xF0, 0xFA, 0x33})},
        GroupCase{"Zero", "0", TagMode::TwoByte, true, bytes({0xFA, 0x30})},
        GroupCase{"Letter", "B", TagMode::TwoByte, true, bytes({0xFA, 0x42})},
        GroupCase{"Letters", "AB", TagMode::TwoByte, true, bytes({0xFA, 0x41})},
        GroupCase{"Z", "Z", TagMode::TwoByte, true, bytes({0xFA, 0x5A})},
        GroupCase{"Number", "12", TagMode::TwoByte, true, bytes({0xF0, 0xFD, 0x00, 0x0C})},
        GroupCase{"LeadingZeros", "012", TagMode::TwoByte, true, bytes({0xF0, 0xFD, 0x00, 0x0C})},
        GroupCase{"Largest", "65535", TagMode::TwoByte, true, bytes({0xF0, 0xFD, 0xFF, 0xFF})},
        GroupCase{"TooLarge", "65536", TagMode::TwoByte, false, ""},
        GroupCase{"RoundedFromTen", "10.5", TagMode::TwoByte, true,
                  bytes({0xF0, 0xFD, 0x00, 0x0A})},
        GroupCase{"BelowTenThoughItRoundsToTen", "9.5", TagMode::TwoByte, false, ""},
        GroupCase{"SmallNumberNotOneDigit", "05", TagMode::TwoByte, false, ""},
        GroupCase{"AfterZ", "ZA", TagMode::TwoByte, false, ""},
        GroupCase{"Lowercase", "a", TagMode::TwoByte, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Reading elements from a stream held in one 32001-byte block.
class ElementReading : public testing::Test {
  protected:
    // Collects elements up to and including the one that ends the stream, so the sizes the tests
    // expect count that last element too.
    std::vector<CiiElement> read_all(const std::string& stream, TagMode mode = TagMode::OneByte) {
        testsupport::write_file(dir_ / "s.cii", stream);
        CiiFileReader file(dir_ / "s.cii");
        BlockReader in(file);
        in.start_message(BLOCK_SIZE_S, 1);
        std::vector<CiiElement> out;
        remaining_ = static_cast<std::int32_t>(stream.size());
        for (;;) {
            // An Invalid element doesn't end the loop; reading goes on with the byte after it,
            // which the tests rely on to see what follows.
            CiiElement e = cii_element_read(in, mode, remaining_);
            out.push_back(e);
            if (e.kind == CiiElement::Kind::EndOfInput || e.kind == CiiElement::Kind::EndOfMessage)
                break;
        }
        return out;
    }
    testsupport::TempDir dir_;
    // Kept as a member so that a test can check, after read_all returns, that the bytes left came
    // down to exactly zero.
    std::int32_t remaining_ = 0;
};

using K = CiiElement::Kind;

// Each of the eight bytes is an element of its own here. 0xFA carries no group value, and 0xF8 is
// Invalid although two-byte mode passes over it.
TEST_F(ElementReading, OneByteMode) {
    auto e = read_all(bytes({0x05, 0xFA, 0xFB, 0xFC, 0xFD, 0xF8, 0xFF, 0xFE}));
    ASSERT_EQ(e.size(), 8u);
    EXPECT_EQ(e[0].kind, K::Item);
    EXPECT_EQ(e[0].tag, 5);
    EXPECT_EQ(e[1].kind, K::GroupStart);
    EXPECT_EQ(e[1].group_by, CiiElement::GroupBy::None);
    EXPECT_EQ(e[2].kind, K::NextOccurrence);
    EXPECT_EQ(e[3].kind, K::GroupEnd);
    EXPECT_EQ(e[4].kind, K::NumberedInOneByte);
    EXPECT_EQ(e[5].kind, K::Invalid);
    EXPECT_EQ(e[6].kind, K::Invalid);
    EXPECT_EQ(e[7].kind, K::EndOfMessage);
    EXPECT_EQ(remaining_, 0);
}

// Reading starts in one-byte mode, and the first 0xF0 must change how all later calls read. After
// it 80 01 is tag 0x8001, or 32769, and F1 00 05 is 0x10005, or 65541. A second 0xF0 is merely
// passed over.
TEST_F(ElementReading, TwoByteModeAfterTheSwitch) {
    auto e = read_all(bytes({0xF0, 0x80, 0x01, 0xF1, 0x00, 0x05, 0xF0, 0xF8, 0xF9, 0x33, 0xFA, 0x31,
                             0xFD, 0x01, 0x02, 0xFF, 0xFE}));
    ASSERT_EQ(e.size(), 10u);
    EXPECT_EQ(e[0].kind, K::SwitchedMode);
    EXPECT_EQ(e[1].tag, 32769);
    EXPECT_EQ(e[2].tag, 65541);
    EXPECT_EQ(e[3].kind, K::Passed);
    EXPECT_EQ(e[4].kind, K::Passed);
    EXPECT_EQ(e[5].kind, K::Passed);  // 0xF9 and the byte after it
    EXPECT_EQ(e[6].kind, K::GroupStart);
    EXPECT_EQ(e[6].group_by, CiiElement::GroupBy::Byte);
    // The value is the character's code, 0x31, and not the number 1.
    EXPECT_EQ(e[6].group_value, '1');
    EXPECT_EQ(e[7].group_by, CiiElement::GroupBy::Number);
    // Two bytes, high first: 01 02 is 1 * 256 + 2 = 258.
    EXPECT_EQ(e[7].group_value, 258);
    EXPECT_EQ(e[8].kind, K::Invalid);
    EXPECT_EQ(e[9].kind, K::EndOfMessage);
    EXPECT_EQ(remaining_, 0);
}

// 0xF1 needs two more bytes and finds one, so the cut tag must end as EndOfInput and not come out
// as an item.
TEST_F(ElementReading, EndOfInputInsideATag) {
    auto e = read_all(bytes({0xF0, 0xF1, 0x00}));
    EXPECT_EQ(e.back().kind, K::EndOfInput);
}

}  // namespace
}  // namespace conversion
