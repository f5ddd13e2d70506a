// Sending: local record files encoded into CII message files against the fixture masters,
// through the real ODBC path: message groups by key, the item stream with its group codes,
// header and trailer, and the stops that leave the output file as it was.
#include "conversion/cii_encoder.h"

#include <gtest/gtest.h>

#include <sstream>

#include "codec_fixture.h"

namespace conversion {
namespace {

using testing_support::BodyBuilder;
using testing_support::bytes;
using testing_support::fixture_key;
using testing_support::sj;

const std::string kLoadex = fixture_key("1001", "PARTNER00001");

// The records of a CII file written in mode M: record id and body, 251 bytes each.
std::vector<std::string> records(const std::string& cii) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at + 251 <= cii.size(); at += 251) out.push_back(cii.substr(at, 251));
    return out;
}

// The item stream of a one-block message.
std::string stream_of(const std::string& record) {
    const int len =
        static_cast<unsigned char>(record[7]) * 256 + static_cast<unsigned char>(record[8]);
    return record.substr(9, static_cast<std::size_t>(len - 9));
}

using Encode = testing_support::CodecSite;

TEST_P(Encode, WritesGroupCodesOfNestedGroups) {
    // 伝票番号; group A occurrence 1 with 単価 and group B (occurrence 1 only), occurrence 2
    // empty, occurrence 3 with 区分; 備考.
    std::string body = BodyBuilder(105)
                           .at(1, "DENPYO1")
                           .at(11, "123.45")
                           .at(17, "AB")
                           .at(21, sj("品　　"))
                           .at(11 + 2 * 29 + 26, "K3")
                           .at(98, "END")
                           .body;
    ASSERT_EQ(encode({kLoadex + body}), "0000");
    const auto recs = records(file("out.cii"));
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0].substr(0, 2), "0C");
    EXPECT_EQ(recs[1].substr(0, 7), "9D00001");
    EXPECT_EQ(stream_of(recs[1]), bytes({1, 7}) + "DENPYO1" + bytes({0xFA, 3, 5}) + "12345" +
                                      bytes({0xFA, 5, 2}) + "AB" + bytes({6, 6}) + sj("品　　") +
                                      bytes({0xFC, 0xFB, 0xFA, 0xFC, 0xFB, 0xFA, 0xFC, 7, 2}) +
                                      "K3" + bytes({0xFC, 8, 3}) + "END");
    EXPECT_EQ(recs[2], "0E00001" + std::string(244, ' '));
    EXPECT_TRUE(log_lines().empty());
    EXPECT_EQ(ctx_.GROUP_BPID, "LOADEX01");
    EXPECT_EQ(ctx_.GROUP_INFO_CLASS, "1001");
    EXPECT_EQ(ctx_.FORMAT_INFO.様式識別, "LOADEX");
}

TEST_P(Encode, TrailingEmptyOccurrencesCloseInPlaceOfTheirMark) {
    // ALLATTR1's group G5 (two occurrences of 荷姿 at 289): only the first holds a value, and a
    // data row of the parent level follows: the 0xFB after it becomes 0xFC.
    std::string key = fixture_key("2001", "PARTNER00001");
    std::string only_first = BodyBuilder(298).at(289, "P1").body;
    std::string only_second = BodyBuilder(298).at(292, "P2").body;
    ASSERT_EQ(encode({key + only_first, key + only_second}), "0000");
    const auto recs = records(file("out.cii"));
    ASSERT_EQ(recs.size(), 4u);
    // G5 is numbered "3" in two-byte mode: F0 FA 33; 荷姿 is item 27 (00 1B).
    const std::string g5_first = bytes({0xF0, 0xFA, 0x33, 0x00, 0x1B, 2}) + "P1" + bytes({0xFC});
    const std::string g5_second =
        bytes({0xF0, 0xFA, 0x33, 0xFB, 0x00, 0x1B, 2}) + "P2" + bytes({0xFC});
    EXPECT_NE(stream_of(recs[1]).find(g5_first), std::string::npos);
    EXPECT_NE(stream_of(recs[2]).find(g5_second), std::string::npos);
    // Item 240 switches to two-byte tags even without a value.
    EXPECT_NE(stream_of(recs[1]).find(bytes({0xFC, 0xF0, 0xFA, 0x41})), std::string::npos);
}

TEST_P(Encode, GroupsByKey) {
    const std::string a = kLoadex;
    const std::string b = fixture_key("1001", "PARTNER00003");
    const std::string body = BodyBuilder(105).at(1, "X").body;
    ASSERT_EQ(encode({a + body, a + body, "", "   ", a + body, b + body, b + body, a + body}),
              "0000");
    const auto recs = records(file("out.cii"));
    ASSERT_EQ(recs.size(), 3u + 2u + 4u + 2u + 1u);
    auto ids = [&] {
        std::string s;
        for (const auto& r : recs) s += r.substr(0, 2) + (r[1] == 'D' ? r.substr(2, 5) : "") + " ";
        return s;
    }();
    EXPECT_EQ(ids, "0C 9D00001 9D00002 9D00003 0E 0C 9D00001 9D00002 0E 0C 9D00001 0E ");
    EXPECT_EQ(recs[4].substr(2, 5), "00003");
    EXPECT_EQ(recs[8].substr(2, 5), "00002");
    // The second group's header: partner 3, storage " " with flag "11", JIS two-byte text.
    EXPECT_EQ(recs[5].substr(2 + 61, 12), "PARTNER00003");
    EXPECT_EQ(recs[5].substr(2 + 103, 2), "11");
    EXPECT_EQ(recs[5][2 + 146], ' ');
    EXPECT_EQ(recs[5][2 + 148], 'S');
    EXPECT_EQ(recs[0].substr(2 + 115, 12), "021125090507");
}

TEST_P(Encode, AppendsToAnExistingFileAndWritesNothingForBlankInput) {
    testsupport::write_file(dir_ / "out.cii", "EARLIER");
    ASSERT_EQ(encode({"", "    "}), "0000");
    EXPECT_EQ(file("out.cii"), "EARLIER");
    ASSERT_EQ(encode({kLoadex + BodyBuilder(105).at(1, "X").body}), "0000");
    const std::string cii = file("out.cii");
    EXPECT_EQ(cii.substr(0, 7), "EARLIER");
    EXPECT_EQ(cii.size(), 7u + 3 * 251);
}

TEST_P(Encode, ModeSWritesUnpaddedBlocksAndFlag10) {
    const std::string key = fixture_key("3001", "PARTNER00002");
    ASSERT_EQ(encode({key + BodyBuilder(35370).at(1, "NAME").at(21, "AB").body}), "0000");
    const std::string cii = file("out.cii");
    EXPECT_EQ(cii.substr(2 + 103, 2), "10");
    EXPECT_EQ(cii[2 + 146], 'S');
    // 取引先名 and 取引先名漢字 (full-width "ＡＢ" in UTF-16: 21 FF 22 FF), nothing else.
    const std::string msg = cii.substr(251);
    const std::string stream =
        bytes({1, 4}) + "NAME" + bytes({2, 4, 0x21, 0xFF, 0x22, 0xFF, 0xFA, 0xFC});
    EXPECT_EQ(msg.substr(0, 9), "9D00001" + bytes({0, static_cast<int>(9 + stream.size())}));
    EXPECT_EQ(msg.substr(9, stream.size() + 1), stream + bytes({0xFE}));
    EXPECT_EQ(msg.substr(9 + stream.size() + 1), "0E00001" + std::string(244, ' '));
}

struct StopCase {
    const char* name;
    std::vector<std::string> lines;
    std::string result;
};

TEST_P(Encode, StopsLeaveTheOutputAsItWas) {
    const std::string body = BodyBuilder(105).at(1, "X").body;
    const std::vector<StopCase> cases = {
        {"NoMessageGroup", {kLoadex + body, fixture_key("1001", "PARTNER00077") + body}, "0001"},
        {"NoFormat", {fixture_key("9002", "PARTNER00009") + body}, "0002"},
        {"NoCiiRows", {fixture_key("9003", "PARTNER00009") + body}, "0003"},
        {"NoLocalRows", {fixture_key("9004", "PARTNER00009") + body}, "0004"},
        {"ShortLine", {"     1001"}, "0001"},
    };
    for (const auto& c : cases) {
        testsupport::write_file(dir_ / "out.cii", "BEFORE");
        std::filesystem::remove(dir_ / "ERR.LOG");
        EXPECT_EQ(encode(c.lines), c.result) << c.name;
        EXPECT_EQ(file("out.cii"), "BEFORE") << c.name;
        EXPECT_EQ(log_lines(), std::vector<std::string>{c.result}) << c.name;
    }
    std::filesystem::remove(dir_ / "out.cii");
    EXPECT_EQ(encode({fixture_key("9002", "PARTNER00009") + body}), "0002");
    EXPECT_FALSE(exists("out.cii"));
}

// Layouts the fixture does not hold: a group number that two-byte tags cannot carry (code 5)
// and an item number no tag can carry (code 6); the message before the faulty one is lost
// with the rest, since the whole output is put back.
TEST_P(Encode, UnwritableGroupAndItemNumbersStop) {
    auto c = db_->connect();
    for (const char* cls : {"7005", "7006"}) {
        c.execute(
            "INSERT INTO \"FL1916メッセージグループ情報マスタ\" (\"相手先コード\", \"自社コード\","
            " \"情報区分\", \"BPID\", \"格納モード\") VALUES ('PARTNER00007', 'OWNCOMPANY01', ?,"
            " 'BADNO001', 'M')",
            {std::string(cls)});
        c.execute(
            "INSERT INTO \"FL1902フォーマット情報マスタ\" (\"情報区分コード\", \"BPID\") VALUES (?,"
            " 'BADNO001')",
            {std::string(cls)});
    }
    auto insert = [&](const char* kind, const char* cls, int serial, int level, int no,
                      const char* attr, int length, const char* multi, int repeat,
                      const char* pos) {
        c.execute(
            "INSERT INTO \"FL1903レコードフォーマット情報マスタ\" (\"フォーマット種別\","
            " \"情報区分コード\", \"BPID\", \"項目通番\", \"対応項目通番\", \"レベル番号\", "
            "\"項目№\","
            " \"項目位置\", \"属性\", \"長さ\", \"小数部長さ\", \"マルチ明細番号\", \"繰返し数\")"
            " VALUES (?, ?, 'BADNO001', ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)",
            {std::string(kind), std::string(cls), std::int64_t{serial}, std::int64_t{serial},
             std::int64_t{level}, std::int64_t{no}, std::string(pos), std::string(attr),
             std::int64_t{length}, std::string(multi), std::int64_t{repeat}});
    };
    for (const char* kind : {"E", "L"}) {
        insert(kind, "7005", 1, 0, 240, "X", 2, "0", 0, "1");
        insert(kind, "7005", 2, 0, 2, "M", 0, "05", 2, "3");
        insert(kind, "7005", 3, 1, 3, "X", 1, "0", 0, "3");
        insert(kind, "7006", 1, 0, 240, "X", 2, "0", 0, "1");
        insert(kind, "7006", 2, 0, 0xF000, "X", 2, "0", 0, "3");
    }
    const std::string body = "AAB B ";
    testsupport::write_file(dir_ / "out.cii", "BEFORE");
    EXPECT_EQ(encode({fixture_key("7005", "PARTNER00007") + body}), "0005");
    EXPECT_EQ(file("out.cii"), "BEFORE");
    EXPECT_EQ(encode({fixture_key("7006", "PARTNER00007") + body}), "0006");
    EXPECT_EQ(file("out.cii"), "BEFORE");
}

// A storage mode without a block size, and a local layout the loader cannot place: the
// conversion stops at the group header with code 3 or 4 and writes nothing.
TEST_P(Encode, UnknownStorageModeAndBrokenLayoutStopAtTheHeader) {
    auto c = db_->connect();
    c.execute(
        "INSERT INTO \"FL1916メッセージグループ情報マスタ\" (\"相手先コード\", \"自社コード\","
        " \"情報区分\", \"BPID\", \"格納モード\") VALUES ('PARTNER00007', 'OWNCOMPANY01', ?, ?, ?)",
        {std::string("1001"), std::string("LOADEX01"), std::string("Q")});
    c.execute(
        "INSERT INTO \"FL1916メッセージグループ情報マスタ\" (\"相手先コード\", \"自社コード\","
        " \"情報区分\", \"BPID\", \"格納モード\") VALUES ('PARTNER00007', 'OWNCOMPANY01', ?, ?, ?)",
        {std::string("7008"), std::string("BROKEN01"), std::string("M")});
    c.execute(
        "INSERT INTO \"FL1902フォーマット情報マスタ\" (\"情報区分コード\", \"BPID\") VALUES (?, ?)",
        {std::string("7008"), std::string("BROKEN01")});
    // "E": one item at level 0; "L": the same item at level 1 without a group row.
    for (const auto& [kind, level] : {std::pair{"E", 0}, std::pair{"L", 1}}) {
        c.execute(
            "INSERT INTO \"FL1903レコードフォーマット情報マスタ\" (\"フォーマット種別\","
            " \"情報区分コード\", \"BPID\", \"項目通番\", \"対応項目通番\", \"レベル番号\", "
            "\"項目№\", \"項目位置\", \"属性\", \"長さ\", \"小数部長さ\", \"マルチ明細番号\","
            " \"繰返し数\") VALUES (?, '7008', 'BROKEN01', 1, 1, ?, 1, '1', 'X', 2, 0, '0', 0)",
            {std::string(kind), std::int64_t{level}});
    }
    const std::string body = BodyBuilder(105).at(1, "X").body;
    testsupport::write_file(dir_ / "out.cii", "BEFORE");
    EXPECT_EQ(encode({fixture_key("1001", "PARTNER00007") + body}), "0003");
    EXPECT_EQ(file("out.cii"), "BEFORE");
    EXPECT_EQ(encode({fixture_key("7008", "PARTNER00007") + body}), "0004");
    EXPECT_EQ(file("out.cii"), "BEFORE");
}

// ---- Group codes of small layouts, without a database ----------------------------------------

// One row of a small layout, the same on both sides: level, 属性, 長さ, 繰返し数, item number,
// マルチ明細番号 and the local 項目位置.
struct SmallRow {
    int level;
    const char* attr;
    int length;
    int repeat;
    int item_no;
    const char* multi;
    const char* position;
};

ItemTable small_layout(const std::vector<SmallRow>& rows) {
    ItemTable t;
    int serial = 0;
    for (const auto& r : rows) {
        FORMAT_ITEM_REC e;
        e.項目通番 = e.対応項目通番 = ++serial;
        e.レベル番号 = r.level;
        e.属性 = r.attr;
        e.長さ = r.length;
        e.繰返し数 = r.repeat;
        e.項目No = r.item_no;
        e.マルチ明細番号 = r.multi;
        e.項目位置 = r.position;
        t.push_back(e);
    }
    EXPECT_TRUE(t.finish_load()) << t.layout_error();
    return t;
}

// A flat group G of three occurrences of one two-byte member (body 1, 3, 5), then a data row
// D of level 0 (body 7).
const std::vector<SmallRow> kFlatThenItem = {
    {0, "M", 0, 3, 1, "1", "1"}, {1, "X", 2, 0, 2, "0", "1"}, {0, "X", 2, 0, 3, "0", "7"}};
// The same group followed by a group row H of level 0 with one member (body 7).
const std::vector<SmallRow> kFlatThenGroup = {{0, "M", 0, 3, 1, "1", "1"},
                                              {1, "X", 2, 0, 2, "0", "1"},
                                              {0, "M", 0, 1, 4, "2", "7"},
                                              {1, "X", 2, 0, 5, "0", "7"}};
// Item number 240 first, then a group numbered "3" and one numbered "12".
const std::vector<SmallRow> kTwoByteGroups = {{0, "X", 2, 0, 240, "0", "1"},
                                              {0, "M", 0, 1, 1, "3", "3"},
                                              {1, "X", 2, 0, 5, "0", "3"},
                                              {0, "M", 0, 1, 2, "12", "5"},
                                              {1, "X", 2, 0, 6, "0", "5"}};

// The local side of kFlatThenItem with room for two occurrences only (D at 5).
const std::vector<SmallRow> kFlatOfTwoThenItem = {
    {0, "M", 0, 2, 1, "1", "1"}, {1, "X", 2, 0, 2, "0", "1"}, {0, "X", 2, 0, 3, "0", "5"}};

struct StreamCase {
    const char* name;
    const std::vector<SmallRow>* layout;
    std::string body;
    std::string stream;
    const std::vector<SmallRow>* local = nullptr;  // the local layout when it differs
    std::vector<std::string> log = {};             // the ERR.LOG lines it writes
};

class GroupCodes : public testing::TestWithParam<StreamCase> {};

TEST_P(GroupCodes, FollowTheOccurrencesThatHoldValues) {
    const auto& c = GetParam();
    ConversionContext ctx;
    testsupport::TempDir logs;
    ctx.log_folder = logs.path();
    ctx.CII_ITEMS = small_layout(*c.layout);
    ctx.LOCAL_ITEMS = small_layout(c.local ? *c.local : *c.layout);
    ctx.links.build(ctx.CII_ITEMS, ctx.LOCAL_ITEMS);
    ctx.GROUP_HEADER.bytes[CII_GROUP_HEADER_REC::格納モード] = 'S';
    ctx.LOCAL_LINE = c.body;
    std::string blocks;
    ASSERT_TRUE(CII_MESSAGE_ENCODE(ctx, 1, blocks));
    ASSERT_EQ(blocks.size(), 9 + c.stream.size() + 1);
    EXPECT_EQ(blocks.substr(9, c.stream.size()), c.stream);
    std::vector<std::string> log;
    if (std::filesystem::exists(logs / "ERR.LOG")) {
        std::istringstream in(testsupport::read_file(logs / "ERR.LOG"));
        for (std::string line; std::getline(in, line);)
            log.push_back(line.substr(0, line.size() - 1));
    }
    EXPECT_EQ(log, c.log);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupCodes,
    testing::Values(StreamCase{"FirstAndThirdThenAnItem", &kFlatThenItem, "A1  A3B1",
                               bytes({0xFA, 2, 2}) + "A1" + bytes({0xFB, 0xFB, 2, 2}) + "A3" +
                                   bytes({0xFC, 3, 2}) + "B1"},
                    StreamCase{"OnlyFirstThenAnItem", &kFlatThenItem, "A1    B1",
                               bytes({0xFA, 2, 2}) + "A1" + bytes({0xFC, 3, 2}) + "B1"},
                    StreamCase{"OnlyFirstAtTheEnd", &kFlatThenItem, "A1      ",
                               bytes({0xFA, 2, 2}) + "A1" + bytes({0xFC})},
                    StreamCase{"NoOccurrenceHoldsAValue", &kFlatThenItem, "      B1",
                               bytes({0xFA, 0xFC, 3, 2}) + "B1"},
                    StreamCase{"OnlyFirstThenAGroupRow", &kFlatThenGroup, "A1    B1",
                               bytes({0xFA, 2, 2}) + "A1" + bytes({0xFB, 0xFC, 0xFA, 5, 2}) + "B1" +
                                   bytes({0xFC})},
                    StreamCase{"SwitchBeforeItem240WithoutValue", &kTwoByteGroups, "  C1D1",
                               bytes({0xF0, 0xF0, 0xFA, 0x33, 0x00, 0x05, 2}) + "C1" +
                                   bytes({0xFC, 0xF0, 0xFD, 0x00, 0x0C, 0x00, 0x06, 2}) + "D1" +
                                   bytes({0xFC})},
                    StreamCase{"OccurrenceBeyondTheLocalOnesDroppedAndLogged",
                               &kFlatThenItem,
                               "A1A2B1",
                               bytes({0xFA, 2, 2}) + "A1" + bytes({0xFB, 2, 2}) + "A2" +
                                   bytes({0xFC, 3, 2}) + "B1",
                               &kFlatOfTwoThenItem,
                               {"0010-01"}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Engines, Encode, ::testing::ValuesIn(testsupport::engines()),
                         [](const auto& info) { return testsupport::engine_name(info.param); });

}  // namespace
}  // namespace conversion
