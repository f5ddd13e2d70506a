// The translator's files: the parameter files byte for byte as each writer leaves them (the
// class list from FL1914, from a section cut at "\" or at the buffer), the values and
// settings refused before anything is written, and the status lines cut by position.
#include <gtest/gtest.h>

#include <filesystem>

#include "jobs/translator_run.h"
#include "jobs/translator_status.h"
#include "translator_site.h"

namespace jobs::testing_support {
namespace {
namespace fs = std::filesystem;

// Runs the parameter writers for run 123 and compares the bytes on disk and the shared globals
// they set. A test changes sections, path_keys or master rows where it needs to, calls
// write_settings, runs a writer and reads the file back, mostly through written(). The
// TranslatorStatus tests further down do without this fixture and hand lines and files straight to
// the parser and the reader.
class TranslatorFiles : public TranslatorSite {
  protected:
    void SetUp() override {
        TranslatorSite::SetUp();
        // The name starts with a slash, so joined to an empty folder setting it would be a path at
        // the root. The refusal test looks for exactly that file.
        PARAM_FILE_NAME = "/EDI00000123.INI";
        STATUS_FILE_NAME = "/00000123_K_IN_STATUS.TXT";
        // The codes are globals that a refused call changes, so they go back to 0000 here. The
        // refusal test calls SetUp for each case and relies on it.
        JOB_END_CODE = "0000";
        JOB_DETAIL_CODE = "0000";
    }
    std::string written() const { return testsupport::read_file(dir_ / "PARAM/EDI00000123.INI"); }
    std::string status_line() const {
        // folder() already ends in a separator, so the name stands here without the leading slash
        // of STATUS_FILE_NAME.
        return "/[EDI]STATUS_FILE='" + folder("STATUS") + "00000123_K_IN_STATUS.TXT'\r\n";
    }
};

TEST_P(TranslatorFiles, TheAssemblyRegistrationListsItsSectionUpToTheBackslash) {
    // The third entry is a single backslash. It ends the list, so 1003 must not turn up in the
    // file.
    sections["JKBN_K_J"] = {"1001", "1002", "\\", "1003"};
    write_settings();
    ASSERT_TRUE(ASSEMBLY_REGISTER_PARAM_WRITE("ABC", 123, "K10001"));
    // The run number is padded to eight digits and the center to twelve characters with
    // underscores: ABC gets nine of them. The partner passed in leaves no MAKER line here, unlike
    // in the extraction files.
    EXPECT_EQ(written(),
              "/[EDI]1001TXT='%EDI_IN%00000123_RCV_ABC_________1001.LOC'\r\n"
              "/[EDI]1002TXT='%EDI_IN%00000123_RCV_ABC_________1002.LOC'\r\n"
              "/[EDI]OPERATOR='OP001'\r\n" +
                  status_line());
    EXPECT_EQ(TRANS_CMDLINE, translator());
    EXPECT_EQ(PARAM_DIR, folder("PARAM"));
    EXPECT_EQ(HIST_FILE_DIR, rcv().string() + "/");
    EXPECT_EQ(names_in(dir_ / "PARAM"), std::vector<std::string>{"EDI00000123.INI"})
        << "no temporary file is left beside it";
}

TEST_P(TranslatorFiles, ExtractionTakesTheCentersMasterClassesBeforeItsSection) {
    // The classes are added out of order and expected sorted. The blank in the center code becomes
    // an underscore in the file names, giving C_04 and eight more underscores.
    add_send_classes("C 04", {"2001", "1001"});
    add_send_classes("K10001", {"3001"});  // the pass's partner is not the center
    sections["JKBN_K_S"] = {"4001"};
    write_settings();
    ASSERT_TRUE(ASSEMBLY_EXTRACT_PARAM_WRITE("C 04", 123, "K10001"));
    EXPECT_EQ(written(),
              "/[EDI]1001TXT='%EDI_OUT%00000123_SND_C_04________1001.LOC'\r\n"
              "/[EDI]2001TXT='%EDI_OUT%00000123_SND_C_04________2001.LOC'\r\n"
              "/[EDI]OPERATOR='OP001'\r\n" +
                  status_line() + "/[EDI]MAKER='K10001'\r\n");
    EXPECT_EQ(HIST_FILE_DIR, folder("SND"));

    // Without master rows the section serves; the material writer takes its own command.
    path_keys["JVCMDLINEZS"] = "/bin/echo material";
    write_settings();
    // The file has the same name as the one before, so the full comparison also shows that the old
    // text was replaced. Class 1001 is expected although JKBN_K_S still holds 4001, so this writer
    // does not take its list from that section.
    ASSERT_TRUE(MATERIAL_EXTRACT_PARAM_WRITE("M001", 123, "Z50001"));
    EXPECT_EQ(written(),
              "/[EDI]1001TXT='%EDI_OUT%00000123_SND_M001________1001.LOC'\r\n"
              "/[EDI]OPERATOR='OP001'\r\n" +
                  status_line() + "/[EDI]MAKER='Z50001'\r\n");
    EXPECT_EQ(TRANS_CMDLINE, "/bin/echo material");
}

TEST_P(TranslatorFiles, ASectionLongerThanTheBufferIsCutThere) {
    // Entries of four bytes and a NUL: 254 bytes of the 256 hold 51 of them (1000 to 1050).
    std::vector<std::string> many;
    // Sixty entries would need 300 bytes. Fifty take 250 with their NULs and the four digits of
    // the next one end at byte 254, so 1050 is the last class that fits whole.
    for (int c = 1000; c < 1060; ++c) many.push_back(std::to_string(c));
    sections["JKBN_K_J"] = many;
    write_settings();
    // An empty partner is accepted by the registration writer.
    ASSERT_TRUE(ASSEMBLY_REGISTER_PARAM_WRITE("ABC", 123, ""));
    const std::string text = written();
    EXPECT_NE(text.find("/[EDI]1050TXT="), std::string::npos);
    EXPECT_EQ(text.find("/[EDI]1051TXT="), std::string::npos);
}

TEST_P(TranslatorFiles, TheMaterialRegistrationNamesItsFileByTheCenterInCp932) {
    PARAM_FILE_NAME = "/EDI00000123_RCVM001.TXT";
    STATUS_FILE_NAME = "/00000123_Z_IN_STATUS.TXT";
    // The name is held as UTF-8 and must reach the file as CP932, which is why the whole expected
    // text is converted before the comparison.
    core::OPERATOR.担当者コード = "山田";
    ASSERT_TRUE(MATERIAL_REGISTER_PARAM_WRITE("M001", 123));
    EXPECT_EQ(
        testsupport::read_file(dir_ / "PARAM/EDI00000123_RCVM001.TXT"),
        platform::cp932::from_utf8("/[EDI]1001TXT='%EDI_IN%00000123_RCV_M001________1001.LOC'\r\n"
                                   "/[EDI]OPERATOR='山田'\r\n"
                                   "/[EDI]STATUS_FILE='" +
                                   folder("STATUS") + "00000123_Z_IN_STATUS.TXT'\r\n"));
    EXPECT_EQ(TRANS_PROG_PATH, translator());
    // This folder is not the one in the file's STATUS_FILE line, which names STATUS.
    EXPECT_EQ(REG_STATUS_DIR, folder("REGSTATUS"));
    EXPECT_EQ(HIST_FILE_DIR, folder("SND"));
}

// Values that would end an apostrophe-quoted value early, settings whose emptiness would put
// a file at the root, and an unwritable folder: nothing is written, with the code that says so.
TEST_P(TranslatorFiles, RefusedValuesAndMissingSettingsWriteNothing) {
    struct Case {
        const char* name;
        // May be empty, and calling an empty std::function throws, so the loop tests it first.
        std::function<void(TranslatorFiles&)> arrange;
        // The expected codes fall into two groups: 9999 with 0000 for a value that is refused,
        // 4100 with 0001 for a setting or folder that cannot be used.
        std::string center, partner, end, detail;
    };
    const std::vector<Case> cases = {
        {"apostrophe in the partner", {}, "C001", "K1'0001", "9999", "0000"},
        {"control character in the partner", {}, "C001", "K1\n0001", "9999", "0000"},
        {"apostrophe in the center", {}, "C'01", "K10001", "9999", "0000"},
        {"apostrophe in the operator",
         [](TranslatorFiles&) { core::OPERATOR.担当者コード = "OP'1"; }, "C001", "K10001", "9999",
         "0000"},
        {"a class of the master that is no code",
         [](TranslatorFiles& t) { t.add_send_classes("C001", {"10'1"}); }, "C001", "K10001", "9999",
         "0000"},
        {"a section line of the form key=value",
         [](TranslatorFiles& t) {
             // The valid 1001 before it does not save the list: one bad line refuses the whole
             // file.
             t.sections["JKBN_K_S"] = {"1001", "X=1"};
         },
         "C001", "K10001", "9999", "0000"},
        {"a section line with odd bytes",
         [](TranslatorFiles& t) {
             // The literal is split because a hex escape takes in all hex digits that follow.
             // Written in one piece, \x011 would be the single byte 0x11 instead of 0x01 and the
             // digit 1.
             t.sections["JKBN_K_S"] = {
                 "10\x01"
                 "1"};
         },
         "C001", "K10001", "9999", "0000"},
        {"no class at all",
         [](TranslatorFiles& t) {
             // The backslash comes first, so the list ends before 1001 and is empty.
             t.sections["JKBN_K_S"] = {"\\", "1001"};
         },
         "C001", "K10001", "9999", "0000"},
        {"PRPATH empty", [](TranslatorFiles& t) { t.path_keys["PRPATH"] = ""; }, "C001", "K10001",
         "4100", "0001"},
        {"the command empty", [](TranslatorFiles& t) { t.path_keys.erase("JVCMDLINEKS"); }, "C001",
         "K10001", "4100", "0001"},
        {"FL1102_FILE empty", [](TranslatorFiles& t) { t.path_keys["FL1102_FILE"] = ""; }, "C001",
         "K10001", "4100", "0001"},
        {"JVSTPATH empty", [](TranslatorFiles&) { core::SETTING.JVSTPATH.clear(); }, "C001",
         "K10001", "4100", "0001"},
        {"a parameter folder that does not exist",
         [](TranslatorFiles& t) { t.path_keys["PRPATH"] = t.folder("NOWHERE"); }, "C001", "K10001",
         "4100", "0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already called SetUp once and calls TearDown after the body, so this
        // order keeps the calls paired while each case starts afresh.
        TearDown();
        SetUp();
        // Has to come after SetUp, which would undo the change, and before write_settings, which
        // passes it on.
        if (c.arrange) c.arrange(*this);
        write_settings();
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(ASSEMBLY_EXTRACT_PARAM_WRITE(c.center, 123, c.partner));
        const std::string logged = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(JOB_END_CODE, c.end);
        EXPECT_EQ(JOB_DETAIL_CODE, c.detail);
        EXPECT_TRUE(names_in(dir_ / "PARAM").empty());
        EXPECT_FALSE(fs::exists("/EDI00000123.INI"));
        EXPECT_NE(logged.find("ASSEMBLY_EXTRACT_PARAM_WRITE"), std::string::npos) << logged;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TranslatorFiles, ::testing::ValuesIn(testsupport::engines()),
                         engine_test_name);

// ---- status lines ----

struct ParseCase {
    const char* name;
    std::string line;
    // 0 when the line could be cut and 9 when it could not. A line that reports a failure is still
    // well formed: it returns 0 and shows the failure only in the end code.
    std::int16_t result;
    std::string end;  // from "0000"
    // The widths are 1, 4, 12, 6 and 6, then two for the result, 31 in all: 0, 1001, COMPANY00001,
    // 000120, 000118, 00.
    std::string kind, info_class, partner, in, out;
};

TEST(TranslatorStatus, LinesAreCutByPosition) {
    const std::string end_line = "1" + std::string(16, ' ') + "000003000003" + "00";
    // The same gap counts differently by kind: without its last two characters a class line
    // passes, an end line fails. The counts differ too: a blank input count is 0, a blank output
    // count is an error. Input is converted before output, so a bad input count leaves both at 0
    // while a bad output count keeps the input.
    const std::vector<ParseCase> cases = {
        {"two characters short: the result counts as zero", "01001COMPANY00001000120000118", 0,
         "0000", "0", "1001", "COMPANY00001", "120", "118"},
        {"a failing result", "01002COMPANY0000100012000011812", 0, "9999", "0", "1002",
         "COMPANY00001", "120", "118"},
        {"blank output count", "01001COMPANY00001000120      00", 9, "9999", "0", "1001",
         "COMPANY00001", "120", "0"},
        {"output count not a number", "01001COMPANY0000100012000x11800", 9, "9999", "0", "1001",
         "COMPANY00001", "120", "0"},
        {"blank input count", "01001COMPANY00001      00011800", 0, "0000", "0", "1001",
         "COMPANY00001", "0", "118"},
        {"input count with a leading number", "01001COMPANY0000112 ab 00011800", 0, "0000", "0",
         "1001", "COMPANY00001", "12", "118"},
        {"input count not a number", "01001COMPANY00001abcdef00011800", 9, "9999", "0", "1001",
         "COMPANY00001", "0", "0"},
        {"a short line", "01001COMP", 9, "9999", "0", "1001", "COMP        ", "0", "0"},
        {"the end line", end_line, 0, "0000", "1", "    ", std::string(12, ' '), "3", "3"},
        {"an end line two short", end_line.substr(0, 29), 9, "9999", "1", "    ",
         std::string(12, ' '), "3", "3"},
        {"an end line of one character", "1", 9, "9999", "1", "    ", std::string(12, ' '), "0",
         "0"},
        {"another kind", "21001COMPANY0000100000100000100", 0, "0000", "2", "1001", "COMPANY00001",
         "1", "1"},
        {"character positions, not bytes", "01001東京商事株式会社ＡＢ  00000700000700", 0, "0000",
         "0", "1001", "東京商事株式会社ＡＢ  ", "7", "7"},
        {"an empty line", "", 9, "9999", " ", "    ", std::string(12, ' '), "0", "0"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRANSLATOR_STATUS_REC rec;
        std::string end = "0000";
        EXPECT_EQ(TRANSLATOR_STATUS_PARSE(c.line, rec, end), c.result);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(rec.種別, c.kind);
        EXPECT_EQ(rec.情報区分, c.info_class);
        EXPECT_EQ(rec.相手先企業コード, c.partner);
        // The parser returns counts as numbers in text, 000120 as 120, whereas the reader below
        // leaves the zeros in place.
        EXPECT_EQ(rec.入力レコード数, c.in);
        EXPECT_EQ(rec.出力レコード数, c.out);
    }
    TRANSLATOR_STATUS_REC rec;
    // The caller's end code is only ever made worse, so one string carried over several lines
    // keeps an earlier failure.
    std::string end = "9999";
    EXPECT_EQ(TRANSLATOR_STATUS_PARSE("01001COMPANY0000100012000011800", rec, end), 0);
    EXPECT_EQ(end, "9999") << "never set back to 0000";
}

TEST(TranslatorStatus, TheFirstLineOfAFileIsReadAsItStands) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        std::optional<std::string> file;  // nothing: no file
        std::int16_t result;
        std::string end;
    };
    // A missing file and an empty one both end with 9999, but only the empty one returns 9. After
    // the first line just the kind is looked at, so 0x and a bare 1 pass, and reading stops at the
    // 1. Blank counts in a first line do no harm here, a blank result does.
    const std::vector<Case> cases = {
        {"no file", std::nullopt, 0, "9999"},
        {"a class line", "01001Z50001      00000200000200\r\n1\r\n", 0, "0000"},
        {"kind 2 then lines up to the end line",
         "21001Z50001      00000200000200\r\n0x\r\n1\r\nnot read\r\n", 0, "0000"},
        {"a failing result", "01001Z50001      00000200000212\r\n", 0, "9999"},
        {"the end line first", "1" + std::string(28, ' ') + "00\r\n", 0, "0000"},
        {"an empty file", "", 9, "9999"},
        {"a blank result", "01001Z50001      000002000002\r\n", 9, "9999"},
        {"a kind that is no number", "X1001Z50001      00000200000200\r\n", 9, "9999"},
        {"a later line without its kind", "01001Z50001      00000200000200\r\n\r\n1\r\n", 9,
         "9999"},
    };
    STATUS_FILE_NAME = "/00000001_Z_IN_STATUS.TXT";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away the previous case's file; removing one that is not there is no error.
        fs::remove(dir / "00000001_Z_IN_STATUS.TXT");
        if (c.file) testsupport::write_file(dir / "00000001_Z_IN_STATUS.TXT", *c.file);
        TRANSLATOR_STATUS_REC rec;
        // A value no case expects, so a reader that left the code alone would be noticed. Unlike
        // the parser, the reader also sets 0000.
        std::string end = "????";
        EXPECT_EQ(TRANSLATOR_STATUS_READ(dir.path().string() + "/", rec, end), c.result);
        EXPECT_EQ(end, c.end);
    }
    testsupport::write_file(dir / "00000001_Z_IN_STATUS.TXT",
                            "01001Z50001      00000200000300\r\n");
    TRANSLATOR_STATUS_REC rec;
    std::string end;
    // The folder comes without its trailing slash this time, and the file is found all the same.
    TRANSLATOR_STATUS_READ(dir.path().string(), rec, end);
    EXPECT_EQ(rec.相手先企業コード, "Z50001      ");
    EXPECT_EQ(rec.入力レコード数, "000002") << "as it stands";
    EXPECT_EQ(rec.出力レコード数, "000003");
    EXPECT_EQ(status_count(rec.出力レコード数), 3);
    // A blank count has no value at all, which keeps it apart from a count of zero.
    EXPECT_EQ(status_count("      "), std::nullopt);
}

}  // namespace
}  // namespace jobs::testing_support
