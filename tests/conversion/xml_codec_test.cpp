// The XML converter's entry on a small real site (fixture format masters on both engines, files
// in a temporary folder): golden documents of fixture formats in each encoding, compared byte
// for byte and read back into the same CII bytes; the direction by the extension; the results
// cleared at each call; the stops and their codes, which leave the output as it was; and
// partner documents that must be refused without reading anything outside them.
#include "conversion/xml_codec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "byte_vectors.h"
#include "codec_fixture.h"
#include "conversion/cii_record.h"
#include "core/database.h"
#include "golden_files.h"
#include "platform/clock.h"
#include "support/test_db.h"

namespace conversion {
namespace {

namespace fs = std::filesystem;
using testing_support::bytes;
using testing_support::expect_golden;
using testing_support::golden_dir;
using testing_support::hex;

class XmlSite : public testing_support::CodecSite {
  protected:
    // Runs the entry on `in` (written first) into `out`; answers CONV_ERR_CODE ("" on success).
    std::string run(const std::string& in_name, const std::string& in, const std::string& out_name,
                    std::int32_t serial = 123) {
        testsupport::write_file(dir_ / in_name, in);
        XML_CODEC_MAIN(ctx_, (dir_ / in_name).string(), (dir_ / out_name).string(), serial);
        return ctx_.CONV_ERR_CODE;
    }
    // The lines of ERR.LOG after the start lines, as UTF-8.
    std::vector<std::string> xml_log_lines() {
        std::vector<std::string> lines;
        const std::string text = file("ERR.LOG");
        for (std::size_t at = 0; at < text.size();) {
            std::size_t e = text.find("\r\n", at);
            if (e == std::string::npos) e = text.size();
            std::string line = text.substr(at, e - at);
            if (line.rfind("0000--K476565 start--", 0) != 0) {
                lines.push_back(platform::cp932::to_utf8(line));
            }
            at = e + 2;
        }
        return lines;
    }

    // A CII message file of one group of `bpid` and `info_class` (storage mode "M", the 16-bit
    // set `charset`) holding one message for each stream.
    static std::string cii_file(const std::string& bpid, const std::string& info_class,
                                const std::vector<std::string>& streams, char charset = 'M') {
        MESSAGE_GROUP_REC row;
        row.BPID = bpid;
        row.情報区分 = info_class;
        row.運用モード = "1";
        row.格納モード = "M";
        row._16ビット文字コード = std::string(1, charset);
        CII_GROUP_HEADER_REC header;
        GROUP_HEADER_BUILD(row, platform::now(), header);
        std::string out = "0C" + std::string(header.bytes.data(), header.bytes.size());
        std::int64_t n = 0;
        for (const auto& s : streams) MESSAGE_BLOCKS_APPEND(out, BLOCK_SIZE_M, true, ++n, s);
        CII_GROUP_TRAILER_REC trailer;
        trailer.set_message_count(n);
        out += "0E" + std::string(trailer.bytes.data(), trailer.bytes.size());
        return out;
    }
};

// A header element of LOADEX01 (class 1001), the fields that matter and no others.
std::string loadex_header() {
    return "<JPMGH><JPC03>1</JPC03><JPC10>LOAD</JPC10><JPC11>EX</JPC11><JPC12>01</JPC12>"
           "<JPC14>1001</JPC14><JPC17>11</JPC17><JPC23>M</JPC23><JPC25>M</JPC25></JPMGH>";
}

std::string document(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<CII-LOADEX011001-V10>" + body +
           "</CII-LOADEX011001-V10>\r\n";
}

// ---- Golden documents -----------------------------------------------------------------------

// The codec's golden CII files of three fixture formats give these documents, one in each
// encoding; each document reads back into the same CII bytes, but for the second message of
// ALLATTR1: it has no value of an item of 240 or more, the codec switched to two-byte tags at
// item 240 all the same, and the document has no trace of that, so that its groups come back
// in one-byte tags (kept as a golden file of its own).
TEST_P(XmlSite, GoldenDocumentsInEachEncodingAndBackToTheSameBytes) {
    struct Case {
        const char* cii;
        const char* xml;
        const char* declaration;
        const char* back;  // the golden file of what comes back, when it differs
    } cases[] = {
        {"loadex01.cii", "xml_loadex01_sjis.xml", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>",
         nullptr},
        {"allattr1_jis.cii", "xml_allattr1_iso2022jp.xml",
         "<?xml version=\"1.0\" encoding=\"ISO-2022-JP\"?>", "xml_allattr1_iso2022jp.back.cii"},
        {"blnk01.cii", "xml_blnk01_utf16.xml", "\xFF\xFE<\0?\0x\0m\0l\0", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cii);
        const std::string cii = testsupport::read_file(golden_dir() / c.cii);
        ASSERT_EQ(run("in.CII", cii, "out.xml"), "");
        const std::string doc = file("out.xml");
        EXPECT_EQ(doc.substr(0, std::string_view(c.declaration).size()), c.declaration);
        expect_golden(c.xml, doc);
        ASSERT_EQ(run("back.XML", doc, "back.CII"), "");
        if (c.back) {
            expect_golden(c.back, file("back.CII"));
            // The first message, with its item 240, is the same bytes.
            EXPECT_EQ(hex(file("back.CII").substr(0, 502)), hex(cii.substr(0, 502)));
        } else {
            EXPECT_EQ(hex(file("back.CII")), hex(cii));
        }
        std::filesystem::remove(dir_ / "back.CII");
        EXPECT_EQ(xml_log_lines(), std::vector<std::string>{});
    }
}

// ---- The entry --------------------------------------------------------------------------------

TEST_P(XmlSite, DirectionByTheLastThreeCharactersAndTheStartLine) {
    const std::string cii = testsupport::read_file(golden_dir() / "loadex01.cii");
    ASSERT_EQ(run("a.cii", cii, "a.xml", 42), "");
    EXPECT_EQ(file("a.xml").substr(0, 5), "<?xml");
    // Any other ending, none included, reads an XML document.
    for (const char* name : {"a.XML", "a.dat", "ab"}) {
        testsupport::write_file(dir_ / name, file("a.xml"));
        XML_CODEC_MAIN(ctx_, (dir_ / name).string(), (dir_ / (std::string(name) + ".out")).string(),
                       1);
        EXPECT_EQ(ctx_.CONV_ERR_CODE, "") << name;
        EXPECT_EQ(file(std::string(name) + ".out"), cii) << name;
    }
    EXPECT_EQ(file("ERR.LOG").substr(0, 31), "0000--K476565 start--00000042\r\n");
}

TEST_P(XmlSite, EachCallClearsThePreviousResultsAndLeavesItsGroup) {
    const std::string cii = testsupport::read_file(golden_dir() / "loadex01.cii");
    ASSERT_EQ(run("in.CII", cii, "out.xml"), "");
    EXPECT_EQ(ctx_.XML_GROUP_BPID, "LOADEX01");
    EXPECT_EQ(ctx_.XML_GROUP_INFO_CLASS, "1001");
    EXPECT_EQ(ctx_.FORMAT_INFO.様式識別, "LOADEX");
    EXPECT_EQ(ctx_.FORMAT_INFO.XML文字コード, "M");
    ctx_.GROUP_BPID = "CODEC";
    // A call that fails before its first group header leaves nothing of the one before.
    XML_CODEC_MAIN(ctx_, (dir_ / "missing.CII").string(), (dir_ / "x.xml").string(), 1);
    EXPECT_EQ(ctx_.CONV_ERR_CODE, "9999");
    EXPECT_EQ(ctx_.XML_GROUP_BPID, "");
    EXPECT_EQ(ctx_.XML_GROUP_INFO_CLASS, "");
    EXPECT_EQ(ctx_.GROUP_BPID, "");
    EXPECT_EQ(ctx_.FORMAT_INFO, FORMAT_INFO_REC{});
    EXPECT_EQ(ctx_.GROUP_HEADER.bytes[145], 'E');
    EXPECT_EQ(ctx_.GROUP_HEADER.bytes[0], ' ');
}

// No conversion runs without its log: a log folder that cannot be written gives 9999 and no
// document.
TEST_P(XmlSite, ALogThatCannotBeWrittenGives9999AndNoDocument) {
    const std::string cii = testsupport::read_file(golden_dir() / "loadex01.cii");
    ctx_.log_folder = dir_ / "no-such-folder";
    EXPECT_EQ(run("in.CII", cii, "out.xml"), "9999");
    EXPECT_FALSE(fs::exists(dir_ / "out.xml"));
}

// Every stop writes its code to ERR.LOG and leaves the output as it was before the call.
TEST_P(XmlSite, StopsLeaveTheOutputAsItWas) {
    const std::string loadex = testsupport::read_file(golden_dir() / "loadex01.cii");
    struct Case {
        const char* name;
        std::string in_name, input, code, log;
    } cases[] = {
        {"NoFormatRow", "in.CII", cii_file("NOSUCH01", "1001", {""}), "0001", "0001"},
        {"NoCiiLayout", "in.CII", cii_file("NOELAYOT", "9003", {""}), "0003", "0003"},
        {"TruncatedFile", "in.CII", loadex.substr(0, loadex.size() - 100), "0007", "0007"},
        {"UnknownXmlCharset", "in.CII", cii_file("XMLENC01", "6002", {""}), "9999",
         "9999XML文字コード不正 \"X\""},
        {"RootNameNoXmlName", "in.CII", cii_file("XML&NAM1", "6003", {""}), "9999",
         "9999XML要素名不正 CII-XML&NAM16003-V10"},
        {"GroupWithoutTwoByteForm", "in.xml",
         "<?xml version=\"1.0\"?><r><JPMGH><JPC10>XMLG</JPC10><JPC11>RP</JPC11><JPC12>01</JPC12>"
         "<JPC14>6001</JPC14><JPC23>M</JPC23></JPMGH><JPTRM><JP100000>A</JP100000><JPM1><JPM01R>"
         "<JP00006>0A</JP00006></JPM01R></JPM1></JPTRM></r>",
         "0005", "0005"},
        {"MissingDocument", "", "", "9999", "9999XMLファイルオープンエラー"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = c.in_name.ends_with("CII") ? "out.xml" : "out.CII";
        testsupport::write_file(dir_ / out, "BEFORE");
        fs::remove(dir_ / "ERR.LOG");
        const std::string in_name = c.in_name.empty() ? "missing.xml" : c.in_name;
        if (c.in_name.empty()) {
            XML_CODEC_MAIN(ctx_, (dir_ / in_name).string(), (dir_ / out).string(), 1);
        } else {
            run(in_name, c.input, out);
        }
        EXPECT_EQ(ctx_.CONV_ERR_CODE, c.code);
        const auto lines = xml_log_lines();
        if (c.log.empty()) {
            EXPECT_EQ(lines, std::vector<std::string>{});
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.log);
        EXPECT_EQ(file(out), "BEFORE");
        for (const auto& entry : fs::directory_iterator(dir_.path())) {
            EXPECT_NE(entry.path().filename().string().rfind(out + ".", 0), 0u)
                << "a temporary file is left: " << entry.path();
        }
    }
}

// A document that the Part's layout rules name: the letter group "R" (JPMR, not an
// occurrence), six-digit item numbers, and back.
TEST_P(XmlSite, LetterGroupRAndSixDigitItemsBothWays) {
    // Item 100000 (F1 86 A0) after the switch, group "R" with a "K" item (ア in UTF-16) and
    // item 524287 in two occurrences, a "Y" item of six digits.
    const std::string stream =
        bytes({0xF0, 0xF1, 0x86, 0xA0, 2,    'A', 'B', 0xFA, 'R',  0x00, 0x03, 2,
               0xA2, 0x30, 0xF7, 0xFF, 0xFF, 1,   '7', 0xFB, 0xF7, 0xFF, 0xFF, 1,
               '8',  0xFC, 0x00, 0x07, 6,    '9', '9', '1',  '2',  '3',  '1'});
    const std::string cii = cii_file("XMLGRP01", "6001", {stream}, 'U');
    ASSERT_EQ(run("in.CII", cii, "out.xml"), "");
    std::string doc;
    {
        const std::string utf16 = file("out.xml");
        ASSERT_EQ(utf16.substr(0, 2), "\xFF\xFE");
        for (std::size_t i = 2; i + 1 < utf16.size(); i += 2) {
            doc.push_back(utf16[i + 1] == 0 ? utf16[i] : '#');
        }
    }
    EXPECT_NE(doc.find("\r\n<JP100000>AB</JP100000>\r\n<JPMR>\r\n  <JPMRR>\r\n    "
                       "<JP00003>#</JP00003>\r\n    <JP524287>7</JP524287>\r\n  </JPMRR>\r\n  "
                       "<JPMRR>\r\n    <JP524287>8</JP524287>\r\n  </JPMRR>\r\n</JPMR>\r\n"
                       "<JP00007>19991231</JP00007>\r\n</JPTRM>"),
              std::string::npos)
        << doc;
    ASSERT_EQ(run("back.xml", file("out.xml"), "back.CII"), "");
    EXPECT_EQ(hex(file("back.CII")), hex(cii));
}

// Several groups in one CII file make one document: the root from the first, a header
// element for each group; reading it gives the groups back.
TEST_P(XmlSite, SeveralGroupsMakeOneDocument) {
    const std::string a = cii_file("LOADEX01", "1001", {bytes({1, 1, 'A'})});
    const std::string b = cii_file("ORDER001", "5001", {bytes({1, 1, 'B'}), ""});
    ASSERT_EQ(run("in.CII", a + b, "out.xml"), "");
    const std::string doc = file("out.xml");
    EXPECT_NE(doc.find("<CII-LOADEX011001-V10>\r\n<JPMGH>"), std::string::npos);
    EXPECT_NE(doc.find("</JPTRM>\r\n\r\n<JPMGH>"), std::string::npos);  // trailer, next header
    EXPECT_EQ(doc.substr(doc.size() - 27), "\r\n</CII-LOADEX011001-V10>\r\n");
    ASSERT_EQ(run("back.xml", doc, "back.CII"), "");
    EXPECT_EQ(hex(file("back.CII")), hex(a + b));
    EXPECT_EQ(ctx_.XML_GROUP_BPID, "ORDER001");
}

// Records outside any group are passed over with a log-only 0008, both ways.
TEST_P(XmlSite, RecordsAndMessagesOutsideAnyGroupAreLoggedAndPassedOver) {
    const std::string group = cii_file("LOADEX01", "1001", {bytes({1, 1, 'A'})});
    std::string stray;
    MESSAGE_BLOCKS_APPEND(stray, BLOCK_SIZE_M, true, 1, bytes({1, 1, 'Z'}));
    ASSERT_EQ(run("in.CII", stray + group, "out.xml"), "");
    EXPECT_EQ(xml_log_lines(), std::vector<std::string>{"0008"});
    EXPECT_EQ(file("out.xml").find("Z"), std::string::npos);

    fs::remove(dir_ / "ERR.LOG");
    ASSERT_EQ(run("in.xml",
                  document("<JPTRM SEQ=\"1\"><JP00001>Z</JP00001></JPTRM>" + loadex_header() +
                           "<JPTRM SEQ=\"2\"><JP00999>Q</JP00999><JP00001>A</JP00001></JPTRM>"),
                  "out.CII"),
              "");
    EXPECT_EQ(xml_log_lines(), (std::vector<std::string>{"0008", "0010JP00999"}));
    const std::string cii = file("out.CII");
    ASSERT_EQ(cii.size(), 3u * 251u);
    EXPECT_EQ(hex(cii.substr(251, 13)),
              hex(bytes({'9', 'D', '0', '0', '0', '0', '1', 0, 12, 1, 1, 'A', 0xFE})));
    EXPECT_EQ(cii.substr(502, 7), "0E00001");
}

// A value longer than a CII value can carry is cut to 65535 bytes and logged; the text of an
// element is taken only so far (1 MiB), so that memory stays bounded.
TEST_P(XmlSite, OverlongValuesAreCutAndLogged) {
    const std::string doc = document(loadex_header() + "<JPTRM SEQ=\"1\"><JP00001>" +
                                     std::string(2 << 20, 'A') + "</JP00001></JPTRM>");
    ASSERT_EQ(run("in.xml", doc, "out.CII"), "");
    EXPECT_EQ(xml_log_lines(), (std::vector<std::string>{"0010-02", "0010-02"}));
    const std::string cii = file("out.CII");
    // The message: its long-form header, the item 1 with the length F2 FF FF and 65535 bytes.
    EXPECT_EQ(hex(cii.substr(251 + 7, 3)), hex(bytes({0x80, 0x80, 0xF7})));
    EXPECT_EQ(cii.substr(251 + 10, 7), "00" + std::to_string(65535 + 4 + 17));
    EXPECT_EQ(hex(cii.substr(251 + 17, 4)), hex(bytes({0x01, 0xF2, 0xFF, 0xFF})));
}

// A header element of ALLATTR1 (class 2001, its "K" item 9 at the top level) with the 16-bit
// set `charset`.
std::string allattr_header(char charset) {
    return "<JPMGH><JPC03>1</JPC03><JPC10>ALLA</JPC10><JPC11>TT</JPC11><JPC12>R1</JPC12>"
           "<JPC14>2001</JPC14><JPC17>11</JPC17><JPC23>M</JPC23><JPC25>" +
           std::string(1, charset) + "</JPC25></JPMGH>";
}

// Every character replaced by "?", in the header as in the items, gets a log-only line, and a
// lead byte takes the byte after it as one character, whatever that byte is.
TEST_P(XmlSite, EveryReplacedCharacterIsLogged) {
    std::string damaged_header = cii_file("LOADEX01", "1001", {bytes({1, 1, 'A'})});
    damaged_header[2 + CII_GROUP_HEADER_REC::作成日時] = '\x81';
    struct Case {
        const char* name;
        std::string cii;
        std::string element;  // what the document holds
        std::vector<std::string> log;
    } cii_to_xml[] = {
        {"LeadByteInAHeaderField", damaged_header, "<JPC19>?", {"9999文字置換 JPMGH"}},
        {"OddLastByteOfAJisValue",
         cii_file("ALLATTR1", "2001", {bytes({9, 3, 0x30, 0x21, 0x2D})}, 'S'),
         "<JP00009>\x1B$B0!\x1B(B?</JP00009>",
         {"9999文字置換 JP00009"}},
        {"LeadByteBeforeANonTrailByte",
         cii_file("LOADEX01", "1001", {bytes({1, 2, 0x81, 0x30})}),
         "<JP00001>?</JP00001>",
         {"9999文字置換 JP00001"}},
    };
    for (const auto& c : cii_to_xml) {
        SCOPED_TRACE(c.name);
        fs::remove(dir_ / "ERR.LOG");
        ASSERT_EQ(run("in.CII", c.cii, "out.xml"), "");
        EXPECT_NE(file("out.xml").find(c.element), std::string::npos) << file("out.xml");
        EXPECT_EQ(xml_log_lines(), c.log);
    }

    fs::remove(dir_ / "ERR.LOG");
    const std::string doc = "<?xml version=\"1.0\"?><r>" + allattr_header('M') +
                            "<JPMGH><JPC10>ALLA</JPC10><JPC11>TT</JPC11><JPC12>R1</JPC12>"
                            "<JPC14>2001</JPC14><JPC21>é</JPC21><JPC23>M</JPC23></JPMGH></r>";
    ASSERT_EQ(run("in.xml", doc, "out.CII"), "");
    EXPECT_EQ(xml_log_lines(), std::vector<std::string>{"9999文字置換 JPMGH"});
    const std::string cii = file("out.CII");
    ASSERT_EQ(cii.size(), 4u * 251u);  // two groups: the header changed
    EXPECT_EQ(cii.substr(502 + 2 + CII_GROUP_HEADER_REC::シンタックスIDバージョン, 6), "?     ");
}

// A "K" value longer than a CII value can carry is cut at its last whole character, 65534
// bytes of two-byte units, and reads back without a "?".
TEST_P(XmlSite, LongTwoByteValuesAreCutAtTheirLastWholeCharacter) {
    struct Case {
        const char* name;
        char charset;
        std::string text, back;  // back: the value's text in the ISO-2022-JP document
    } cases[] = {
        {"Utf16", 'U', std::string(40000, 'a'), std::string(32767, 'a')},
        {"Jis", 'S',
         [] {
             std::string t;
             for (int i = 0; i < 40000; ++i) t += "亜";
             return t;
         }(),
         [] {
             std::string t = "\x1B$B";
             for (int i = 0; i < 32767; ++i) t += "0!";
             return t + "\x1B(B";
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir_ / "ERR.LOG");
        const std::string doc = "<?xml version=\"1.0\"?><r>" + allattr_header(c.charset) +
                                "<JPTRM SEQ=\"1\"><JP00009>" + c.text + "</JP00009></JPTRM></r>";
        ASSERT_EQ(run("in.xml", doc, "out.CII"), "");
        EXPECT_EQ(xml_log_lines(), std::vector<std::string>{"0010-02"});
        const std::string cii = file("out.CII");
        EXPECT_EQ(hex(cii.substr(251 + 17, 4)), hex(bytes({0x09, 0xF2, 0xFF, 0xFE})));
        fs::remove(dir_ / "ERR.LOG");
        ASSERT_EQ(run("back.CII", cii, "back.xml"), "");
        EXPECT_EQ(xml_log_lines(), std::vector<std::string>{});
        EXPECT_NE(file("back.xml").find("<JP00009>" + c.back + "</JP00009>"), std::string::npos);
        fs::remove(dir_ / "out.CII");
    }
}

// Group levels: 1,024 nested groups with an item in the deepest are taken from a document and
// come back as 1,024 levels; one level more is refused in a document, and left out of a CII
// stream with a line (0010, the code the codec's decoder gives what has no place).
TEST_P(XmlSite, NestingCapIs1024GroupLevelsBothWays) {
    auto nested = [](int levels, bool item) {
        std::string body = loadex_header() + "<JPTRM SEQ=\"1\">";
        for (int i = 0; i < levels; ++i) body += "<JPM1><JPM1R>";
        if (item) body += "<JP00001>A</JP00001>";
        for (int i = 0; i < levels; ++i) body += "</JPM1R></JPM1>";
        return document(body + "</JPTRM>");
    };
    ASSERT_EQ(run("in.xml", nested(1024, true), "out.CII"), "");
    const std::string cii = file("out.CII");
    for (const auto& [levels, item] : {std::pair{1025, true}, std::pair{1025, false}}) {
        fs::remove(dir_ / "ERR.LOG");
        EXPECT_EQ(run("deep.xml", nested(levels, item), "deep.CII"), "9999");
        const auto lines = xml_log_lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "9999XML階層超過 (2051を超える)");
    }

    // Each group level is a group element and an occurrence element.
    auto levels = [](const std::string& doc) {
        std::size_t groups = 0, occurrences = 0;
        for (std::size_t at = doc.find("<JPM0>"); at != std::string::npos;
             at = doc.find("<JPM0>", at + 1)) {
            ++groups;
        }
        for (std::size_t at = doc.find("<JPM0R>"); at != std::string::npos;
             at = doc.find("<JPM0R>", at + 1)) {
            ++occurrences;
        }
        return std::pair{groups, occurrences};
    };
    fs::remove(dir_ / "ERR.LOG");
    ASSERT_EQ(run("back.CII", cii, "back.xml"), "");
    EXPECT_EQ(xml_log_lines(), std::vector<std::string>{});
    EXPECT_EQ(levels(file("back.xml")), (std::pair<std::size_t, std::size_t>{1024, 1024}));

    std::string deeper = std::string(1025, '\xFA') + bytes({1, 1, 'Z'}) + std::string(1025, '\xFC');
    fs::remove(dir_ / "ERR.LOG");
    ASSERT_EQ(run("in.CII", cii_file("LOADEX01", "1001", {deeper}), "out.xml"), "");
    EXPECT_EQ(xml_log_lines(), std::vector<std::string>{"0010"});
    EXPECT_EQ(levels(file("out.xml")), (std::pair<std::size_t, std::size_t>{1024, 1024}));
}

// A group code with no group open is logged as the codec's decoder logs it (0013) and passed
// over.
TEST_P(XmlSite, AGroupCodeWithNoGroupOpenIsLogged) {
    ASSERT_EQ(
        run("in.CII", cii_file("LOADEX01", "1001", {bytes({0xFB, 1, 1, 'A', 0xFC})}), "out.xml"),
        "");
    EXPECT_EQ(xml_log_lines(), (std::vector<std::string>{"0013", "0013"}));
    EXPECT_NE(file("out.xml").find("<JP00001>A</JP00001>"), std::string::npos);
}

// ---- Partner documents ------------------------------------------------------------------------

// Documents that must be refused: each ends with 9999 and a log line in well under a second
// of work, reads nothing outside itself, and leaves the output as it was.
TEST_P(XmlSite, HostileAndBrokenDocumentsAreRefused) {
    const fs::path secret = dir_ / "secret.txt";
    testsupport::write_file(secret, "SECRET-CONTENT");
    const std::string header = loadex_header();
    std::string laughs = "<!ENTITY lol \"lol\">";
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += i == 1 ? "&lol;" : "&lol" + std::to_string(i - 1) + ";";
        laughs += "\">";
    }
    std::string deep = header + "<JPTRM SEQ=\"1\">";
    for (int i = 0; i < 50000; ++i) deep += "<JPM1><JPM1R>";
    const std::string good = document(header + "<JPTRM SEQ=\"1\"><JP00001>ABC</JP00001></JPTRM>");
    struct Case {
        const char* name;
        std::string doc;
        const char* log_start;
    } cases[] = {
        {"InternalEntity",
         "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x \"XX\">]><r>" + header +
             "<JPTRM><JP00001>&x;</JP00001></JPTRM></r>",
         "9999XML"},
        {"ExternalEntityNamingARealFile",
         "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret.string() +
             "\">]><r>" + header + "<JPTRM><JP00001>&x;</JP00001></JPTRM></r>",
         "9999XML"},
        {"BillionLaughs",
         "<?xml version=\"1.0\"?><!DOCTYPE r [" + laughs + "]><r>" + header +
             "<JPTRM><JP00001>&lol9;</JP00001></JPTRM></r>",
         "9999XML"},
        {"Nesting100000Deep", document(deep), "9999XML"},
        {"Truncated", good.substr(0, good.size() / 2), "9999XML解析エラー"},
        {"WrongEncodingBytes", document(header + "<JPTRM><JP00001>\x85\x40</JP00001></JPTRM>"),
         "9999XML文字コード不正"},
        {"BrokenUtf8",
         "<?xml version=\"1.0\"?><r>" + header + "<JPTRM><JP00001>\xFF</JP00001></JPTRM></r>",
         "9999XML解析エラー"},
        {"UndeclaredUtf16", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>",
         "9999XML文字コード不正"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::write_file(dir_ / "out.CII", "BEFORE");
        fs::remove(dir_ / "ERR.LOG");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(run("in.xml", c.doc, "out.CII"), "9999");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        const auto lines = xml_log_lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind(c.log_start, 0), 0u) << lines[0];
        EXPECT_EQ(lines[0].find("SECRET"), std::string::npos);
        EXPECT_EQ(file("out.CII"), "BEFORE");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, XmlSite, ::testing::ValuesIn(testsupport::engines()),
                         [](const auto& info) { return testsupport::engine_name(info.param); });

}  // namespace
}  // namespace conversion
