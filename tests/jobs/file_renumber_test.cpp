// The renumbering of a re-processed step's work file in real folders: which file is taken,
// what its new name is, and the refusals that leave every file as it was.
#include "jobs/file_renumber.h"

#include "job_site.h"
#include "jobs/dispatcher.h"
#include "jobs/work_files.h"

namespace jobs {
namespace {

// Runs REPROC_FILE_RENUMBER against real files in the work folders, with the suite repeated for
// each database engine. The fixture fills the globals REPROC_PARAM and REPROC_SEQ, renumber()
// hands back the end code that the call leaves in REPROC_PARAM, and the tests compare folder
// listings, file bytes and the operator messages with what they expect. Since this state outlives
// a call, the loops over cases put the code back to 0000 and clear the messages first. The last
// test goes through REPROC_EXEC instead, where the numbers come from the history rows.
const std::string kOld = "00000007", kNew = "00000012";

class Renumber : public testing_support::JobSite {
  protected:
    void SetUp() override {
        JobSite::SetUp();
        REPROC_PARAM = {};
        REPROC_PARAM.送受信種別 = "R";
        // The old number 7 and the new number 12 must agree with kOld and kNew, which are the same
        // numbers filled with zeros to eight digits.
        REPROC_PARAM.通番 = 7;
        // Starting from success means that a 5100 seen by a test was set by the call itself.
        REPROC_PARAM.終了コード = "0000";
        REPROC_SEQ = 12;
    }
    std::string renumber(const std::string& file_name) {
        REPROC_FILE_RENUMBER(file_name);
        return REPROC_PARAM.終了コード;
    }
    void put(const std::filesystem::path& p, const std::string& bytes = "data") {
        testsupport::write_file(p, bytes);
    }
    using Names = std::vector<std::string>;
};

TEST_P(Renumber, TheRecordedFileGetsTheNewNumber) {
    const std::string name = kOld + "_RCV_C001________.CII";
    put(rcv() / name, "CII bytes");
    // The blanks around the path must be trimmed before the file is looked up.
    EXPECT_EQ(renumber("  " + (rcv() / name).string() + " "), "0000");
    EXPECT_EQ(names_in(rcv()), Names{kNew + "_RCV_C001________.CII"});
    EXPECT_EQ(testsupport::read_file(rcv() / (kNew + "_RCV_C001________.CII")), "CII bytes");
    EXPECT_TRUE(port_.messages.empty());
}

TEST_P(Renumber, EveryOccurrenceOfTheOldNumberIsReplaced) {
    // The old number stands twice here, at the front and where the center code usually is, so
    // replacing just the prefix would fail.
    const std::string name = kOld + "_RCV_" + kOld + ".LOC";
    put(rcv() / name);
    EXPECT_EQ(renumber((rcv() / name).string()), "0000");
    EXPECT_EQ(names_in(rcv()), Names{kNew + "_RCV_" + kNew + ".LOC"});
}

TEST_P(Renumber, WithoutARecordedNameTheFirstFileByNameIsTaken) {
    // The files are created out of name order, so creation order cannot give the right answer. The
    // names first differ after the underscores, where "." sorts before "1", which puts the .CII
    // file ahead of 1001 and 1002.
    put(rcv() / (kOld + "_RCV_C001________1002.LOC"));
    put(rcv() / (kOld + "_RCV_C001________1001.LOC"));
    put(rcv() / (kOld + "_RCV_C001________.CII"));
    // By name this one would come first of all, so the test also shows that hidden files are
    // passed over.
    put(rcv() / ("." + kOld + "_hidden"));
    EXPECT_EQ(renumber(""), "0000");
    EXPECT_EQ(names_in(rcv()),
              (Names{"." + kOld + "_hidden", kOld + "_RCV_C001________1001.LOC",
                     kOld + "_RCV_C001________1002.LOC", kNew + "_RCV_C001________.CII"}));
}

TEST_P(Renumber, AMissingFileIs5100WithTheMessageToRestoreFirst) {
    struct Case {
        const char* name;
        std::string file_name;
    };
    put(rcv() / "00000008_RCV_C001________.CII");  // another run's file
    put(rcv() / ("." + kOld + ".CII"));            // hidden
    // The empty name starts a search of the folder, which holds just another run's file and a
    // hidden one. The other cases name something directly, and two of those, the folder and the
    // hidden file, do exist but are still treated as missing.
    const std::vector<Case> cases = {
        {"no_numbered_file", ""},
        {"recorded_file_gone", (rcv() / (kOld + "_RCV_C001________.CII")).string()},
        {"relative_name", kOld + "_RCV_C001________.CII"},
        {"a_folder", rcv().string()},
        {"hidden_file", (rcv() / ("." + kOld + ".CII")).string()},
        {"wildcard_taken_literally", (rcv() / (kOld + "*")).string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        port_.messages.clear();
        REPROC_PARAM.終了コード = "0000";
        EXPECT_EQ(renumber(c.file_name), "5100");
        ASSERT_EQ(port_.messages.size(), 1u);
        EXPECT_EQ(port_.messages[0].text,
                  "処理対象のEDIファイルが存在しません\r\n"
                  "EDIファイルを復元してから再処理を実行して下さい");
        EXPECT_EQ(port_.messages[0].icon, platform::Icon::Exclamation);
        EXPECT_EQ(port_.messages[0].buttons, platform::Buttons::Ok);
    }
    // One check after the loop is enough, because a rename in an earlier case would still show
    // here.
    EXPECT_EQ(names_in(rcv()), (Names{"." + kOld + ".CII", "00000008_RCV_C001________.CII"}));
}

TEST_P(Renumber, RefusalsAre5100WithTheirReasonAndRenameNothing) {
    struct Case {
        const char* name;
        std::filesystem::path file;
        // In the first case this file already has the new name, so a rename would overwrite it. In
        // the second it has the same name in the right folder and must not be taken in place of
        // the file that was asked for.
        std::filesystem::path also;  // a file that must stay as it is
        std::string reason;          // in the message; "" for none (only a log line)
    };
    const std::string cii = "_RCV_C001________.CII";
    const std::string in_rcv = "にあるファイルではありません";
    const std::vector<Case> cases = {
        {"target_present", rcv() / (kOld + cii), rcv() / (kNew + cii), ""},
        {"file_in_another_folder", dir_ / "elsewhere" / (kOld + cii), rcv() / (kOld + cii),
         "フォルダ " + core::SETTING.EDIINFIL + " " + in_rcv},
        {"file_in_the_send_folder", snd() / (kOld + cii), {}, in_rcv},
        {"name_without_the_old_number",
         rcv() / "00000001_RCV_C001________.CII",
         {},
         "ファイル名に通番 " + kOld + " がありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the receive folder so that a file left by the case before, such as the one with
        // the new name, cannot cause the refusal. names_in returns a finished list, so deleting
        // does not disturb the walk.
        for (const auto& n : names_in(rcv())) std::filesystem::remove(rcv() / n);
        put(c.file, "the file");
        if (!c.also.empty()) put(c.also, "the other");
        port_.messages.clear();
        REPROC_PARAM.終了コード = "0000";
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(renumber(c.file.string()), "5100");
        ::testing::internal::GetCapturedStderr();
        // A target that is already present gives 5100 without a message, so the end code is the
        // caller's sign of it.
        if (c.reason.empty()) {
            EXPECT_TRUE(port_.messages.empty());
        } else {
            ASSERT_EQ(port_.messages.size(), 1u);
            const std::string& text = port_.messages[0].text;
            EXPECT_NE(text.find(c.reason), std::string::npos) << text;
            EXPECT_NE(text.find(c.file.filename().string()), std::string::npos) << text;
            EXPECT_EQ(port_.messages[0].icon, platform::Icon::Exclamation);
        }
        EXPECT_EQ(testsupport::read_file(c.file), "the file");
        if (!c.also.empty()) {
            EXPECT_EQ(testsupport::read_file(c.also), "the other");
        }
    }
}

TEST_P(Renumber, AReceivedDocumentIsAlsoTakenFromTheCentersReceiveFolder) {
    const std::filesystem::path vmx = dir_ / "VMX";
    // The control row makes this folder the center's receive folder, and the center code set below
    // leads to that row.
    add_center("X001", "1", "X", vmx.string() + "/");
    REPROC_PARAM.センターコード = "X001";
    const std::string document = kOld + "_RCV_X001________.XML";
    struct Case {
        const char* name;
        std::string proc;
        std::string code;
    };
    // The same file is accepted for step 34, with or without blanks around the code, and refused
    // for step 31, which may use the receive work folder alone.
    for (const Case& c : {Case{"xml_step", "34", "0000"}, Case{"cii_step", "31", "5100"},
                          Case{"xml_step_with_blanks", " 34 ", "0000"}}) {
        SCOPED_TRACE(c.name);
        // Without this the renamed document of the first case would still be there and spoil the
        // listing of the next.
        std::filesystem::remove_all(vmx);
        put(vmx / document, "the document");
        REPROC_PARAM.処理種別 = c.proc;
        REPROC_PARAM.終了コード = "0000";
        port_.messages.clear();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(renumber((vmx / document).string()), c.code);
        ::testing::internal::GetCapturedStderr();
        if (c.code == "0000") {
            EXPECT_EQ(names_in(vmx), Names{kNew + "_RCV_X001________.XML"}) << "kept its folder";
            EXPECT_TRUE(port_.messages.empty());
        } else {
            EXPECT_EQ(names_in(vmx), Names{document});
            ASSERT_EQ(port_.messages.size(), 1u);
            EXPECT_NE(port_.messages[0].text.find(core::SETTING.EDIINFIL), std::string::npos);
        }
        // Checked for both outcomes: the document is renamed where it lies and is not moved to the
        // work folder.
        EXPECT_TRUE(names_in(rcv()).empty());
    }
}

TEST_P(Renumber, TheSendDirectionUsesTheSendFolder) {
    // The direction alone selects the folder, since the empty file name below gives no path.
    REPROC_PARAM.送受信種別 = "S";
    put(snd() / (kOld + "_SND_C001________1001.LOC"));
    EXPECT_EQ(renumber(""), "0000");
    EXPECT_EQ(names_in(snd()), Names{kNew + "_SND_C001________1001.LOC"});
}

TEST_P(Renumber, ASecondReRunOfTheSameStepFindsNoFile) {
    // With run 7 as the highest number, the first re-run gets 8 and the second gets 9.
    add_run(7);
    const std::string name = kOld + "_RCV_C001________.CII";
    put(rcv() / name);
    // The conversion is replaced by a stub that reports success, so the renumbering is the only
    // thing that touches the file.
    CHAIN_JOBS.RECEIVE_CONVERT_JOB = [](const std::string&, std::int32_t, std::string& code) {
        code = "0000";
    };
    REPROC_PARAM_REC first;
    first.送受信種別 = "R";
    first.相手先種別 = "3";
    first.処理種別 = "31";
    first.通番 = 7;
    first.センターコード = "C001";
    // Copied before the first run, because REPROC_EXEC writes its end code into the record it is
    // given.
    REPROC_PARAM_REC second = first;
    REPROC_EXEC(first, (rcv() / name).string());
    EXPECT_EQ(first.終了コード, "0000");
    // The recorded path still holds number 7, but the first re-run has renamed the file to 8, so
    // nothing is found.
    REPROC_EXEC(second, (rcv() / name).string());
    EXPECT_EQ(second.終了コード, "5100");
    EXPECT_EQ(names_in(rcv()), Names{"00000008_RCV_C001________.CII"});
    // The refused re-run still has its own history row, and its parent row carries the 5100.
    EXPECT_EQ(rows(9).at(0).終了コード, "5100");
    EXPECT_EQ(port_.messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Engines, Renumber, ::testing::ValuesIn(testsupport::engines()),
                         testing_support::engine_test_name);

}  // namespace
}  // namespace jobs
