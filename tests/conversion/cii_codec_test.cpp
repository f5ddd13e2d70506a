// The codec entry: the start line and the result codes, ERR.LOG that cannot be written,
// failures no code covers, and golden CII files for the fixture formats (each kept with a
// hex dump next to it in tests/conversion/golden/; EDI_UPDATE_GOLDEN=1 rewrites them).
#include "conversion/cii_codec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "codec_fixture.h"
#include "golden_files.h"
#include "platform/executable.h"
#include "support/file_size_limit.h"

namespace conversion {
namespace {

using testing_support::BodyBuilder;
using testing_support::expect_golden;
using testing_support::fixture_key;
using testing_support::golden_dir;
using testing_support::sj;

TEST(StartLine, SerialAndGeneralDateForm) {
    struct Case {
        const char* name;
        std::int32_t serial;
        const char* message;
    } cases[] = {
        {"EightDigits", 123, "--K476585 start--00000123  2002/11/25 9:05:07"},
        {"NegativeEightDigitsAfterTheSign", -123, "--K476585 start---00000123  2002/11/25 9:05:07"},
        {"Largest", INT32_MAX, "--K476585 start--2147483647  2002/11/25 9:05:07"},
        {"Smallest", INT32_MIN, "--K476585 start---2147483648  2002/11/25 9:05:07"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(codec_start_message(c.serial, {{2002, 11, 25}, {9, 5, 7}}), c.message) << c.name;
    }
}

using Entry = testing_support::CodecSite;

TEST_P(Entry, AnyOtherModeOnlyWritesTheStartLine) {
    EXPECT_EQ(run("3", "none.loc", "none.cii"), "0000");
    EXPECT_EQ(file("ERR.LOG"), "0000--K476585 start--00000123  2002/11/25 9:05:07\r\n");
    EXPECT_FALSE(exists("none.cii"));
}

TEST_P(Entry, LogLinesOfAStoppedConversion) {
    ASSERT_EQ(encode({fixture_key("1001", "PARTNER00077") + "X"}), "0001");
    EXPECT_EQ(file("ERR.LOG"), "0000--K476585 start--00000123  2002/11/25 9:05:07\r\n0001\r\n");
    // The next call clears the code and appends.
    ASSERT_EQ(run("3", "none.loc", "none.cii"), "0000");
    EXPECT_EQ(CodecSite::lines_of(file("ERR.LOG")).size(), 3u);
}

TEST_P(Entry, MissingInputIsAFailure) {
    EXPECT_EQ(run("1", "missing.loc", "out.cii"), "9999");
    EXPECT_EQ(run("2", "missing.cii", "out.LOC"), "9999");
    auto log = log_lines();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].substr(0, 4), "9999");
    EXPECT_FALSE(exists("out.cii"));
}

TEST_P(Entry, LogThatCannotBeWrittenEndsWith9999) {
    // A folder in the place of ERR.LOG: no one can open it for appending.
    auto logs = dir_ / "logs";
    std::filesystem::create_directories(logs / "ERR.LOG");
    ctx_.log_folder = logs;
    const std::string line = fixture_key("1001", "PARTNER00001") + BodyBuilder(105).at(1, "X").body;
    EXPECT_EQ(encode({line}), "9999");
    EXPECT_FALSE(exists("out.cii"));
    testsupport::write_file(dir_ / "in.cii", "");
    EXPECT_EQ(run("2", "in.cii", "out.LOC"), "9999");

    // A full disk: the log opens, but its lines never reach the file.
    auto full = dir_ / "full";
    std::filesystem::create_directories(full);
    std::filesystem::create_symlink("/dev/full", full / "ERR.LOG");
    ctx_.log_folder = full;
    EXPECT_EQ(encode({line}), "9999");
    EXPECT_EQ(ctx_.CONV_ERR_CODE, "9999");
    EXPECT_FALSE(exists("out.cii"));
    EXPECT_EQ(run("2", "in.cii", "out.LOC"), "9999");
    EXPECT_EQ(ctx_.CONV_ERR_CODE, "9999");
}

// When ERR.LOG cannot be written the decoder's local files stay as they were, as the
// encoder's CII file does, so that the retry of the conversion writes its lines once.
TEST_P(Entry, ALogThatCannotBeWrittenLeavesTheDecodedFilesAsTheyWere) {
    const std::string line = fixture_key("1001", "PARTNER00001") + BodyBuilder(105).at(1, "X").body;
    ASSERT_EQ(encode({line, line}, "good.cii"), "0000");
    testsupport::write_file(dir_ / "kept1001.LOC", "kept\r\n");
    auto full = dir_ / "full";
    std::filesystem::create_directories(full);
    std::filesystem::create_symlink("/dev/full", full / "ERR.LOG");
    ctx_.log_folder = full;
    EXPECT_EQ(decode(file("good.cii"), "out.LOC"), "9999");
    EXPECT_FALSE(exists("out1001.LOC"));
    EXPECT_EQ(decode(file("good.cii"), "kept.LOC"), "9999");
    EXPECT_EQ(file("kept1001.LOC"), "kept\r\n");
}

// A full disk while decoding: the lines that reached the disk whole stay, the cut one goes.
TEST_P(Entry, AFullDiskWhileDecodingKeepsTheWholeLinesOnly) {
    const std::string line = fixture_key("1001", "PARTNER00001") + BodyBuilder(105).at(1, "X").body;
    ASSERT_EQ(encode(std::vector<std::string>(200, line), "good.cii"), "0000");
    const std::string cii = file("good.cii");
    ASSERT_EQ(decode(cii, "clean.LOC"), "0000");
    const std::string clean = file("clean1001.LOC");
    const std::size_t line_bytes = clean.size() / 200;
    ASSERT_EQ(clean.size(), 200 * line_bytes);
    testsupport::write_file(dir_ / "in.cii", cii);
    std::string result;
    {
        testsupport::FileSizeLimit disk(10000);
        result = run("2", "in.cii", "out.LOC");
    }
    EXPECT_EQ(result, "9999");
    const std::string kept = file("out1001.LOC");
    EXPECT_EQ(kept.size(), line_bytes * (10000 / line_bytes)) << "whole lines, none cut";
    EXPECT_EQ(kept, clean.substr(0, kept.size()));
    EXPECT_NE(file("ERR.LOG").find(platform::cp932::from_utf8("ローカルファイル書込エラー")),
              std::string::npos)
        << file("ERR.LOG");
}

TEST_P(Entry, ADatabaseErrorIsAFailure) {
    const std::string line = fixture_key("1001", "PARTNER00001") + BodyBuilder(105).at(1, "X").body;
    ASSERT_EQ(encode({line}, "good.cii"), "0000");
    core::RDO_CONN.close();
    EXPECT_EQ(encode({line}), "9999");
    EXPECT_FALSE(exists("out.cii"));
    EXPECT_EQ(log_lines().at(0).substr(0, 4), "9999");
    // Receiving: the format lookup of the group header fails.
    std::filesystem::remove(dir_ / "ERR.LOG");
    EXPECT_EQ(decode(file("good.cii")), "9999");
    EXPECT_EQ(ctx_.CONV_ERR_CODE, "9999");
    EXPECT_EQ(log_lines().at(0).substr(0, 4), "9999");
}

TEST_P(Entry, EachCallStartsWithoutThePreviousCallsResults) {
    const std::string line = fixture_key("1001", "PARTNER00001") + BodyBuilder(105).at(1, "X").body;
    ASSERT_EQ(encode({line}, "good.cii"), "0000");
    const std::string good = file("good.cii");
    struct Case {
        const char* name;
        std::string mode, in;
        const char* result;
    } cases[] = {
        {"decoding a missing file", "2", "missing.cii", "9999"},
        {"encoding a missing file", "1", "missing.loc", "9999"},
        {"decoding a file cut inside its first header", "2", "cut.cii", "0007"},
        {"another mode", "3", "good.cii", "0000"},
    };
    testsupport::write_file(dir_ / "cut.cii", good.substr(0, 100));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(decode(good), "0000");
        ASSERT_EQ(ctx_.GROUP_BPID, "LOADEX01");
        ASSERT_EQ(ctx_.GROUP_INFO_CLASS, "1001");
        ASSERT_FALSE(ctx_.FORMAT_INFO.格納モード.empty());
        ctx_.CONV_ERR_CODE = "0042";  // as if left over
        EXPECT_EQ(run(c.mode, c.in, "again.out"), c.result);
        EXPECT_EQ(ctx_.CONV_ERR_CODE, c.result == std::string("0000") ? "" : c.result);
        EXPECT_EQ(ctx_.GROUP_BPID, "");
        EXPECT_EQ(ctx_.GROUP_INFO_CLASS, "");
        EXPECT_EQ(ctx_.FORMAT_INFO, FORMAT_INFO_REC{});
    }
}

TEST_P(Entry, TheDefaultLogFolderIsTheExecutablesOwn) {
    // Tests place the program in a site of their own; the log follows it there.
    const auto bin = dir_ / "site/EDI/BIN";
    std::filesystem::create_directories(bin);
    platform::set_executable_path(bin / "edi_history");
    ctx_.log_folder.clear();
    EXPECT_EQ(run("3", "none.loc", "none.cii"), "0000");
    platform::set_executable_path("");
    EXPECT_EQ(testsupport::read_file(bin / "ERR.LOG"),
              "0000--K476585 start--00000123  2002/11/25 9:05:07\r\n");
}

// ---- Golden files -------------------------------------------------------------------------

struct GoldenCase {
    const char* name;  // file stem in golden/
    const char* info_class;
    const char* partner;
};

class Golden : public testing_support::CodecSite {};

// The local file of a case (golden/<name>.loc, CRLF lines) encodes into golden/<name>.cii,
// and that decodes into golden/<name>.decoded.loc; the decoded lines encode into the same CII
// bytes again.
TEST_P(Golden, EncodeAndDecodeTheFixtureFormats) {
    const std::vector<GoldenCase> cases = {
        {"loadex01", "1001", "PARTNER00001"},
        {"allattr1_jis", "2001", "PARTNER00001"},
        {"allattr1_utf16", "2001", "PARTNER00002"},
        {"blnk01", "4001", "PARTNER00003"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string local =
            testsupport::read_file(golden_dir() / (std::string(c.name) + ".loc"));
        testsupport::write_file(dir_ / "in.loc", local);
        std::filesystem::remove(dir_ / "out.cii");
        ASSERT_EQ(run("1", "in.loc", "out.cii"), "0000");
        const std::string cii = file("out.cii");
        expect_golden(std::string(c.name) + ".cii", cii);

        const std::string decoded_name = std::string("back") + c.info_class + ".LOC";
        std::filesystem::remove(dir_ / decoded_name);
        ASSERT_EQ(run("2", "out.cii", "back.LOC"), "0000");
        const std::string decoded = file(decoded_name);
        expect_golden(std::string(c.name) + ".decoded.loc", decoded);

        // Lines in the decoder's form come back byte for byte.
        testsupport::write_file(dir_ / "again.loc", decoded);
        std::filesystem::remove(dir_ / "again.cii");
        ASSERT_EQ(run("1", "again.loc", "again.cii"), "0000");
        std::filesystem::remove(dir_ / ("again" + std::string(c.info_class) + ".LOC"));
        ASSERT_EQ(run("2", "again.cii", "again.LOC"), "0000");
        EXPECT_EQ(file("again" + std::string(c.info_class) + ".LOC"), decoded);
        // Raw bytes ("BB") have no conversion to the local side: logged, nothing else.
        for (const auto& line : log_lines()) EXPECT_EQ(line, "0021");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Entry, ::testing::ValuesIn(testsupport::engines()),
                         [](const auto& info) { return testsupport::engine_name(info.param); });
INSTANTIATE_TEST_SUITE_P(SQLite, Golden, ::testing::Values(testsupport::Engine::SQLite),
                         [](const auto& info) { return testsupport::engine_name(info.param); });

}  // namespace
}  // namespace conversion
