// Receiving: CII message files decoded into local record files against the fixture masters,
// through the real ODBC path; the record loop, the blank body, item placement and the
// malformed inputs that matter.
#include "conversion/cii_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "codec_fixture.h"
#include "conversion/cii_record.h"
#include "conversion/cii_stream.h"

namespace conversion {
namespace {

using testing_support::bytes;
using testing_support::fixture_key;
using testing_support::sj;

// A group header of the fixture format LOADEX01 (class 1001): sender OWNCOMPANY01 and
// receiver PARTNER00001 at their places, storage mode and flag as given.
std::string header(const std::string& info_class = "1001", const std::string& bpid = "LOADEX01",
                   char mode = 'M', const std::string& flag = "11", char charset = 'M') {
    CII_GROUP_HEADER_REC h;
    h.bytes.fill(' ');
    auto put = [&](std::size_t at, const std::string& s) {
        std::copy(s.begin(), s.end(), h.bytes.begin() + at);
    };
    put(25, "OWNCOMPANY01");
    put(61, "PARTNER00001");
    put(73, bpid);
    put(93, info_class);
    put(103, flag);
    h.bytes[146] = mode;
    h.bytes[148] = charset;
    return "0C" + std::string(h.bytes.data(), h.bytes.size());
}

std::string trailer(int count) {
    CII_GROUP_TRAILER_REC t;
    t.set_message_count(count);
    return "0E" + std::string(t.bytes.data(), t.bytes.size());
}

std::string message(const std::string& stream, int block = 251, int no = 1) {
    std::string out;
    MESSAGE_BLOCKS_APPEND(out, block, block == 251, no, stream);
    return out;
}

// An item in one-byte mode: tag, length, value.
std::string item(int tag, const std::string& value) {
    return std::string(1, static_cast<char>(tag)) + static_cast<char>(value.size()) + value;
}

// The blank body of LOADEX01 (105 bytes): zeros at the numeric places of the first
// occurrences, full-width blanks for 品名.
std::string loadex_blank() {
    std::string b(105, ' ');
    for (int k = 0; k < 3; ++k) b.replace(10 + 29 * k, 6, "000.00");
    for (int k = 0; k < 2; ++k) b.replace(20 + 10 * k, 6, sj("　　　"));
    return b;
}

using Decode = testing_support::CodecSite;

TEST_P(Decode, BuildsTheBlankBodyOfTheGroup) {
    ASSERT_EQ(decode(header() + message("") + trailer(1)), "0000");
    EXPECT_EQ(file("out1001.LOC"), fixture_key("1001", "PARTNER00001") + loadex_blank() + "\r\n");
    EXPECT_EQ(ctx_.LOCAL_BODY_LEN, 105);
    EXPECT_EQ(ctx_.GROUP_BPID, "LOADEX01");
    EXPECT_EQ(ctx_.GROUP_INFO_CLASS, "1001");
    EXPECT_EQ(ctx_.FORMAT_INFO.格納モード, "M");
    EXPECT_TRUE(log_lines().empty());
}

TEST_P(Decode, PutsItemsOfNestedOccurrencesAtTheirStrides) {
    // 伝票番号, then group A: occurrence 1 with 単価 and group B (two occurrences),
    // occurrence 2 with 区分 only; 備考 at the end.
    std::string s = item(1, "DENPYO1") + bytes({0xFA}) + item(3, "12345") + bytes({0xFA}) +
                    item(5, "AB") + item(6, sj("品")) + bytes({0xFB}) + item(5, "CD") +
                    bytes({0xFC}) + bytes({0xFB}) + item(7, "K2") + bytes({0xFC}) + item(8, "END");
    ASSERT_EQ(decode(header() + message(s) + trailer(1)), "0000");
    std::string body = loadex_blank();
    body.replace(0, 10, "DENPYO1   ");
    body.replace(10, 6, "123.45");
    body.replace(16, 4, "AB  ");
    body.replace(20, 6, sj("品　　"));
    body.replace(26, 4, "CD  ");
    body.replace(36 + 29, 3, "K2 ");
    body.replace(97, 8, "END     ");
    EXPECT_EQ(file("out1001.LOC"), fixture_key("1001", "PARTNER00001") + body + "\r\n");
    EXPECT_TRUE(log_lines().empty());
}

TEST_P(Decode, NestedOccurrencesAddTheirStrides) {
    // Occurrence 2 of group A (stride 29), occurrence 2 of group B (stride 10) inside it:
    // 記号 (項目位置 17) lands at 17 + 29 + 10; the nested blanks of A's later occurrences
    // stay blank.
    std::string s = bytes({0xFA, 0xFB, 0xFA, 0xFB}) + item(5, "EF") + bytes({0xFC, 0xFC});
    ASSERT_EQ(decode(header() + message(s) + trailer(1)), "0000");
    std::string body = loadex_blank();
    body.replace(17 + 29 + 10 - 1, 4, "EF  ");
    EXPECT_EQ(file("out1001.LOC"), fixture_key("1001", "PARTNER00001") + body + "\r\n");
    EXPECT_TRUE(log_lines().empty());
}

TEST_P(Decode, LogsWhatItCannotPlaceAndGoesOn) {
    // An unknown tag (10), a stray 0xFB (13), 0xFD in one-byte mode (11), an occurrence
    // beyond the local layout's three (10 -01), a value longer than its field (10 -02).
    std::string s = item(1, "ABCDEFGHIJKLMN") + item(99, "X") + bytes({0xFB, 0xFD}) +
                    bytes({0xFA}) + bytes({0xFB, 0xFB}) + bytes({0xFB}) + item(7, "LATE") +
                    bytes({0xFC});
    ASSERT_EQ(decode(header() + message(s) + trailer(1)), "0000");
    EXPECT_EQ(log_lines(),
              (std::vector<std::string>{"0010-02", "0010", "0013", "0011", "0010-01"}));
    const auto lines = CodecSite::lines_of(file("out1001.LOC"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 39u + 105u);
    EXPECT_EQ(lines[0].substr(39, 10), "ABCDEFGHIJ");
}

TEST_P(Decode, AGroupNotFoundStillOpensADepth) {
    // Two-byte mode: group 99 is no group of LOADEX01; its item is not found at depth 1, and
    // after its end the level-0 item 8 is found again.
    std::string s = bytes({0xF0, 0xFD, 0x00, 0x63, 0x00, 0x03, 0x01}) + "5" + bytes({0xFC}) +
                    bytes({0x00, 0x08, 0x03}) + "END";
    ASSERT_EQ(decode(header() + message(s) + trailer(1)), "0000");
    EXPECT_EQ(log_lines(), std::vector<std::string>{"0010"});
    EXPECT_EQ(CodecSite::lines_of(file("out1001.LOC")).at(0).substr(39 + 97, 8), "END     ");
}

TEST_P(Decode, RecordLoopAndItsLogLines) {
    // Padding of a record the reader does not skip (flag "10" in mode M): code 8 -02 per pair;
    // a digit not followed by "D": code 8 -01; a data record before any header: code 8.
    std::string cii = message("") + header("1001", "LOADEX01", 'M', "10") + message(item(1, "A")) +
                      "5X" + trailer(1);
    ASSERT_EQ(decode(cii), "0000");
    auto log = log_lines();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "0008");
    EXPECT_EQ(log[1], "0008-02");
    EXPECT_EQ(log.back(), "0008-01");
    // The blanks after the 13 bytes of the message, two at a time.
    EXPECT_EQ(std::count(log.begin(), log.end(), "0008-02"), (251 - 13) / 2);
}

struct LoggedCase {
    const char* name;
    std::string cii;
    std::string result;
    std::vector<std::string> log;
    std::size_t lines;
    std::string first_item;  // body bytes 1-10 of the first line
};

TEST_P(Decode, OddStreamsAreLoggedAndTheLineStillWritten) {
    const std::string h = header();
    auto with_length = [](std::string m, int delta) {
        m[8] = static_cast<char>(static_cast<unsigned char>(m[8]) + delta);
        return m;
    };
    const std::string a = message(item(1, "A"));
    const std::vector<LoggedCase> cases = {
        {"AnnouncedLengthOneTooLarge",
         h + with_length(a, 1) + trailer(1),
         "0000",
         {"0012" + sj("長さ違い")},
         1,
         "A         "},
        {"AnnouncedLengthOneTooSmall",
         h + with_length(a, -1) + trailer(1),
         "0000",
         {"0012" + sj("長さ違い")},
         1,
         "A         "},
        {"SameTagTwiceTheSecondWins",
         h + message(item(1, "FIRST") + item(1, "SECOND")) + trailer(1),
         "0000",
         {},
         1,
         "SECOND    "},
        {"StrayGroupEndAtDepth0",
         h + message(bytes({0xFC}) + item(1, "A")) + trailer(1),
         "0000",
         {"0013"},
         1,
         "A         "},
        {"InvalidByteInOneByteMode",
         h + message(item(1, "A") + bytes({0xFF})) + trailer(1),
         "0000",
         {"0013"},
         1,
         "A         "},
        {"DataRecordAfterTheTrailer", h + a + trailer(1) + a, "0000", {"0008"}, 1, "A         "},
        {"BadLengthByteLogsBothCodes",
         h + message(bytes({0x01, 0xF5})) + trailer(1),
         "0015",
         {"0009", "0015"},
         0,
         ""},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(dir_ / "ERR.LOG");
        std::filesystem::remove(dir_ / "out1001.LOC");
        EXPECT_EQ(decode(c.cii), c.result) << c.name;
        EXPECT_EQ(log_lines(), c.log) << c.name;
        const auto lines = CodecSite::lines_of(file("out1001.LOC"));
        ASSERT_EQ(lines.size(), c.lines) << c.name;
        if (c.lines > 0) {
            EXPECT_EQ(lines[0].substr(39, 10), c.first_item) << c.name;
        }
    }
}

TEST_P(Decode, TwoGroupsOfOneClassShareTheirFileAndAppend) {
    std::string group = header() + message(item(1, "A")) + trailer(1);
    testsupport::write_file(dir_ / "out1001.LOC", "OLD\r\n");
    ASSERT_EQ(decode(group + group), "0000");
    auto lines = CodecSite::lines_of(file("out1001.LOC"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "OLD");
}

TEST_P(Decode, ALocalFileThatCannotBeWrittenIsAFailure) {
    // The disk is full: the lines only fail when the file is flushed at the trailer (or at
    // the next header).
    std::filesystem::create_symlink("/dev/full", dir_ / "out1001.LOC");
    const std::string group = header() + message(item(1, "A")) + trailer(1);
    EXPECT_EQ(decode(group), "9999");
    EXPECT_EQ(log_lines().at(0).substr(0, 4), "9999");
    EXPECT_EQ(decode(header() + message(item(1, "A")) + header("2001", "ALLATTR1") + trailer(1)),
              "9999");
}

TEST_P(Decode, StorageFlag20ReadsOverItsMessages) {
    std::string cii = header("1001", "LOADEX01", 'M', "20") + message(item(1, "A")) + trailer(1);
    ASSERT_EQ(decode(cii), "0000");
    EXPECT_TRUE(exists("out1001.LOC"));
    EXPECT_EQ(file("out1001.LOC"), "");
}

TEST_P(Decode, LongMessagesInModeSAcrossBlocks) {
    // BIGSTOR1 (class 3001, mode "S", two-byte text in UTF-16): a 300-byte value (length
    // F2 01 2C) and 140 detail occurrences make a long-form message over two 32001-byte blocks.
    std::string hiragana;
    for (int i = 0; i < 100; ++i) hiragana += bytes({0x42, 0x30});  // あ, low byte first
    std::string s =
        item(1, "NAME") + bytes({0x03, 0xF2, 0x01, 0x2C}) + std::string(300, 'r') + bytes({0xFA});
    for (int k = 0; k < 140; ++k) {
        if (k) s += bytes({0xFB});
        s += item(5, std::string(30, static_cast<char>('a' + k % 26))) + item(6, hiragana);
    }
    s += bytes({0xFC}) + item(9, "TOTAL");
    ASSERT_GT(s.size(), 32759u);
    std::string cii = header("3001", "BIGSTOR1", 'S', "10", 'U') + message(s, 32001) + trailer(1);
    ASSERT_EQ(cii[2 + 249 + 7], static_cast<char>(0x80));  // the long form
    ASSERT_EQ(decode(cii), "0000");
    auto lines = CodecSite::lines_of(file("out3001.LOC"));
    ASSERT_EQ(lines.size(), 1u);
    const std::string body = lines[0].substr(39);
    EXPECT_EQ(body.substr(60, 300), std::string(300, 'r'));
    std::string a100;
    for (int i = 0; i < 100; ++i) a100 += sj("あ");
    // Occurrence k of 明細記号 (30 bytes at 361) and 明細品名 (200 at 391), stride 250.
    for (int k : {0, 1, 130, 139}) {
        EXPECT_EQ(body.substr(360 + 250 * k, 30), std::string(30, static_cast<char>('a' + k % 26)))
            << k;
        EXPECT_EQ(body.substr(390 + 250 * k, 200), a100) << k;
    }
    EXPECT_EQ(body.substr(35360, 10), "TOTAL     ");
    EXPECT_TRUE(log_lines().empty());
}

TEST_P(Decode, AnEmptyFileAndTheLongestShortForm) {
    ASSERT_EQ(decode(""), "0000");
    EXPECT_FALSE(exists("out1001.LOC"));
    EXPECT_TRUE(log_lines().empty());

    // A stream of 32759 bytes: the length bytes 0x80 0x00 are the short form's 32768. Its one
    // value (備考 of BIGSTOR1) is longer than the local field and is cut there.
    const std::string value = std::string(300, 'r') + std::string(32755 - 300, 's');
    const std::string s = bytes({0x03, 0xF2, 0x7F, 0xF3}) + value;
    ASSERT_EQ(s.size(), 32759u);
    const std::string m = message(s, 32001);
    ASSERT_EQ(m.substr(7, 2), bytes({0x80, 0x00}));
    ASSERT_EQ(decode(header("3001", "BIGSTOR1", 'S', "10", 'U') + m + trailer(1)), "0000");
    EXPECT_EQ(log_lines(), std::vector<std::string>{"0010-02"});
    const auto lines = CodecSite::lines_of(file("out3001.LOC"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(39 + 60, 301), std::string(300, 'r') + " ");
}

// A small format of two-byte items for PARTNER00007 under class `cls`: its message-group
// and format rows, and its "E" and "L" rows (level, item number, 属性, マルチ明細番号, local
// 項目位置; 長さ 2, 繰返し数 1). Rows whose item number is listed in `no_local` get no "L" row.
struct SmallRow {
    int level, item_no;
    const char *attr, *multi, *pos;
};

void add_small_format(platform::odbc::Connection& c, const std::string& cls,
                      const std::string& bpid, const std::vector<SmallRow>& rows,
                      const std::vector<int>& no_local = {}) {
    c.execute(
        "INSERT INTO \"FL1916メッセージグループ情報マスタ\" (\"相手先コード\", \"自社コード\","
        " \"情報区分\", \"BPID\", \"格納モード\", \"発信者コード\", \"受信者コード\") VALUES"
        " ('PARTNER00007', 'OWNCOMPANY01', ?, ?, 'M', 'OWNCOMPANY01', 'PARTNER00007')",
        {cls, bpid});
    c.execute(
        "INSERT INTO \"FL1902フォーマット情報マスタ\" (\"情報区分コード\", \"BPID\") VALUES (?, ?)",
        {cls, bpid});
    for (const char* kind : {"E", "L"}) {
        int serial = 0;
        for (const auto& r : rows) {
            ++serial;
            const bool skip =
                std::string(kind) == "L" &&
                std::find(no_local.begin(), no_local.end(), r.item_no) != no_local.end();
            if (skip) continue;
            c.execute(
                "INSERT INTO \"FL1903レコードフォーマット情報マスタ\" (\"フォーマット種別\","
                " \"情報区分コード\", \"BPID\", \"項目通番\", \"対応項目通番\", \"レベル番号\", "
                "\"項目№\", \"項目位置\", \"属性\", \"長さ\", \"小数部長さ\", \"マルチ明細番号\","
                " \"繰返し数\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 2, 0, ?, 1)",
                {std::string(kind), cls, bpid, std::int64_t{serial}, std::int64_t{serial},
                 std::int64_t{r.level}, std::int64_t{r.item_no}, std::string(r.pos),
                 std::string(r.attr), std::string(r.multi)});
        }
    }
}

// Groups of one level that start with the same bytes in two-byte mode: "AB" and "AC" both
// with 0xFA 0x41, two unnumbered ones (マルチ明細番号 "0") with 0xFA 0x30. Each is found after
// the one before it, so that the file reads back.
TEST_P(Decode, GroupsStartedByTheSameBytesReadBackInTheirOrder) {
    auto c = db_->connect();
    add_small_format(c, "7010", "LETTERS1",
                     {{0, 240, "X", "0", "1"},
                      {0, 2, "M", "AB", "3"},
                      {1, 3, "X", "0", "3"},
                      {0, 4, "M", "AC", "5"},
                      {1, 5, "X", "0", "5"},
                      {0, 6, "M", "0", "7"},
                      {1, 7, "X", "0", "7"},
                      {0, 8, "M", "0", "9"},
                      {1, 9, "X", "0", "9"}});
    const std::string line = fixture_key("7010", "PARTNER00007") + "Z1P1Q1R1S1";
    ASSERT_EQ(encode({line}), "0000");
    const std::string cii = file("out.cii");
    ASSERT_NE(cii.find(bytes({0xFC, 0xFA, 0x41, 0x00, 0x05})), std::string::npos);
    ASSERT_EQ(decode(cii), "0000");
    EXPECT_EQ(CodecSite::lines_of(file("out7010.LOC")), std::vector<std::string>{line});
    EXPECT_TRUE(log_lines().empty());
}

// A CII item that no local row takes: the encoder writes nothing for it, the decoder drops
// its value, neither logs anything.
TEST_P(Decode, ACiiItemWithoutALocalRowIsLeftOut) {
    auto c = db_->connect();
    add_small_format(c, "7011", "NOLOCAL1",
                     {{0, 1, "X", "0", "1"}, {0, 2, "X", "0", "3"}, {0, 3, "X", "0", "3"}}, {2});
    const std::string key = fixture_key("7011", "PARTNER00007");
    ASSERT_EQ(encode({key + "A1B1"}), "0000");
    const std::string cii = file("out.cii");
    EXPECT_EQ(cii.substr(251 + 9, 9), bytes({1, 2}) + "A1" + bytes({3, 2}) + "B1" + bytes({0xFE}));
    ASSERT_EQ(decode(cii.substr(0, 251) + message(item(1, "A1") + item(2, "XX") + item(3, "B1")) +
                     cii.substr(502)),
              "0000");
    EXPECT_EQ(CodecSite::lines_of(file("out7011.LOC")), std::vector<std::string>{key + "A1B1"});
    EXPECT_TRUE(log_lines().empty());
}

struct StopCase {
    const char* name;
    std::string cii;
    std::string result;
};

TEST_P(Decode, StopsWithTheCodeOfTheFault) {
    const std::string h = header();
    const std::string m = message(item(1, "A") + bytes({0xFA}) + item(3, "1") + bytes({0xFC}));
    const std::vector<StopCase> cases = {
        {"NoFormat", header("1001", "NOSUCH") + m + trailer(1), "0001"},
        {"NoCiiRows", header("9003", "NOELAYOT") + m + trailer(1), "0003"},
        {"NoLocalRows", header("9004", "NOLLAYOT") + m + trailer(1), "0004"},
        {"UnknownStorageMode", header("1001", "LOADEX01", 'Q') + m + trailer(1), "0003"},
        {"ZeroLength", h + message(bytes({0x01, 0x00})) + trailer(1), "0015"},
        {"BadLengthByte", h + message(bytes({0x01, 0xF5})) + trailer(1), "0015"},
        {"CutInHeader", h.substr(0, 100), "0007"},
        {"CutInRecordId", h + m + trailer(1) + "0", "0007"},
        {"CutInMessageHeader", h + m.substr(0, 5), "0007"},
        {"CutInLongFormHeader", h + "9D00001" + bytes({0x80, 0x80, 0xF7}) + "00", "0007"},
        {"CutMidValue", h + m.substr(0, 11), "0007"},
        {"CutMidLength", h + "9D00001" + bytes({0x00, 0x20, 0x01, 0xF2, 0x01}), "0007"},
        {"CutBeforeEndByte", h + m.substr(0, m.find(static_cast<char>(0xFE))), "0007"},
        {"CutInPadding", h + m.substr(0, 200), "0007"},
        {"CutBeforeTrailer", h + m, "0007"},
        {"CutInTrailer", h + m + trailer(1).substr(0, 50), "0007"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(dir_ / "ERR.LOG");
        EXPECT_EQ(decode(c.cii), c.result) << c.name;
        auto log = log_lines();
        EXPECT_FALSE(log.empty()) << c.name;
        if (!log.empty()) {
            EXPECT_EQ(log.back().substr(0, 4), c.result) << c.name;
        }
    }
}

TEST_P(Decode, GarbageAfterASoundHeaderEndsWithAReceiveCodeAndWholeLines) {
    // Whatever follows the header, the call returns (no crash, no hang) with "0000" or a
    // stop code of the receive direction, which the log names last; every line written is
    // a whole line of the group (key and the 105-byte body); every log line has a code of
    // the receive direction.
    std::string junk;
    for (int i = 0; i < 4000; ++i) junk.push_back(static_cast<char>((i * 7919) % 256));
    const std::string h = header();
    std::vector<std::string> inputs;
    for (std::size_t cut = 0; cut < 600; cut += 37) {
        inputs.push_back(h + "9D00001" + bytes({0x80, 0x80}) + junk.substr(cut) + trailer(1));
        inputs.push_back(h + junk.substr(cut));
    }
    inputs.push_back(h + std::string(1000, static_cast<char>(0xFF)));
    const std::vector<std::string> stop_codes = {"0000", "0007", "0015"};
    const std::vector<std::string> log_codes = {"0007", "0008", "0009", "0010", "0011",
                                                "0012", "0013", "0015", "0021"};
    auto one_of = [](const std::vector<std::string>& set, const std::string& code) {
        return std::find(set.begin(), set.end(), code) != set.end();
    };
    const std::string key = fixture_key("1001", "PARTNER00001");
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        SCOPED_TRACE("input " + std::to_string(k));
        std::filesystem::remove(dir_ / "ERR.LOG");
        std::filesystem::remove(dir_ / "out1001.LOC");
        const std::string result = decode(inputs[k]);
        EXPECT_TRUE(one_of(stop_codes, result)) << result;
        EXPECT_EQ(ctx_.CONV_ERR_CODE, result == "0000" ? "" : result);
        const auto log = log_lines();
        if (result != "0000") {
            ASSERT_FALSE(log.empty());
            EXPECT_EQ(log.back(), result);
        }
        for (const auto& line : log) EXPECT_TRUE(one_of(log_codes, line.substr(0, 4))) << line;
        const std::string local = file("out1001.LOC");
        EXPECT_TRUE(local.empty() || local.ends_with("\r\n"));
        for (const auto& line : CodecSite::lines_of(local)) {
            EXPECT_EQ(line.size(), key.size() + 105);
            EXPECT_EQ(line.substr(0, key.size()), key);
        }
    }
}

TEST(LocalTemplate, ReachesTheDecimalPointOfTheLastItem) {
    // A level-0 "X" of 4 at 1 and a "9" of 5 with 2 places at 5: the fields end at 8, the
    // number's text "000.00" at 10.
    ConversionContext ctx;
    auto row = [](int serial, const char* attr, int length, int decimals, const char* pos) {
        FORMAT_ITEM_REC r;
        r.項目通番 = serial;
        r.属性 = attr;
        r.長さ = length;
        r.小数部長さ = decimals;
        r.項目位置 = pos;
        return r;
    };
    ctx.LOCAL_ITEMS.push_back(row(1, "X", 4, 0, "1"));
    ctx.LOCAL_ITEMS.push_back(row(2, "9", 5, 2, "5"));
    ASSERT_TRUE(ctx.LOCAL_ITEMS.finish_load());
    ASSERT_TRUE(LOCAL_TEMPLATE_BUILD(ctx));
    EXPECT_EQ(ctx.LOCAL_LINE_TEMPLATE, "    000.00");
    EXPECT_EQ(ctx.LOCAL_BODY_LEN, 10);
}

TEST(LocalLinePut, NeverWritesPastTheLine) {
    std::string line = "-----";
    EXPECT_TRUE(LOCAL_LINE_PUT(line, 2, "AB"));
    EXPECT_EQ(line, "-AB--");
    EXPECT_FALSE(LOCAL_LINE_PUT(line, 4, "XYZ"));
    EXPECT_EQ(line, "-ABXY");
    EXPECT_FALSE(LOCAL_LINE_PUT(line, 5, sj("亜")));  // no half of a character
    EXPECT_EQ(line, "-ABXY");
    EXPECT_FALSE(LOCAL_LINE_PUT(line, 6, "Q"));
    EXPECT_EQ(line, "-ABXY");
}

TEST(LocalOutputName, TheClassGoesBeforeTheExtensionOfTheFileName) {
    EXPECT_EQ(local_output_name("/rcv/00000001_RCV_CENTER______.LOC", "1001"),
              "/rcv/00000001_RCV_CENTER______1001.LOC");
    EXPECT_EQ(local_output_name("/a.b/c/name.LOC", "1001"), "/a.b/c/name1001.LOC");
    EXPECT_EQ(local_output_name("/a.b/c/name", "1001"), "/a.b/c/name1001");
    EXPECT_EQ(local_output_name("/x/n.LOC", "a/b"), "/x/na_b.LOC");
}

INSTANTIATE_TEST_SUITE_P(Engines, Decode, ::testing::ValuesIn(testsupport::engines()),
                         [](const auto& info) { return testsupport::engine_name(info.param); });

}  // namespace
}  // namespace conversion
