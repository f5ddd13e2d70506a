// Re-runs of the XML steps end to end with the real XML converter and codec, in real folders:
// received documents found by whole name in the package's receive folder and EDIINFIL, the
// run's CII message file and local record files, the send side's XML document, and the
// documents that fail.
#include <filesystem>

#include "conversion/xml_codec.h"
#include "job_site.h"
#include "jobs/dispatcher.h"
#include "jobs/receive_convert_job.h"
#include "jobs/send_convert_job.h"
#include "jobs/work_files.h"

namespace jobs {
namespace {

using testing_support::HistoryRow;
using Names = std::vector<std::string>;
namespace fs = std::filesystem;

// Reads from the source tree, not from the test's own folder, so these job tests and the
// conversion tests are held to the same expected bytes.
std::string golden(const std::string& name) {
    return testsupport::read_file(testsupport::source_dir() / "tests" / "conversion" / "golden" /
                                  name);
}

// Fixture for the XML steps, run once per database engine. Run 7 is the finished run that the
// re-runs start from; a re-run works under the next free number, so the first one in a test writes
// its files and history rows as run 8. Tests that call RECEIVE_CONVERT_JOB directly choose their
// own run number instead.
class XmlConversionJobs : public testing_support::JobSite {
  protected:
    void SetUp() override {
        JobSite::SetUp();
        add_run(7);
        fs::create_directories(vmx());
        // The assembly jobs that follow a conversion are replaced by one that just reports "0000",
        // so the codes a test sees come from the conversion steps. CHAIN_JOBS is shared state, so
        // it is set again for every test.
        auto next = [](const std::string&, std::int32_t, std::string& code) { code = "0000"; };
        CHAIN_JOBS.ASSEMBLY_REGISTER_JOB = next;
        CHAIN_JOBS.ASSEMBLY_SEND_JOB = next;
    }
    // The package's receive folder, kept apart from rcv() so that a test can tell which of the two
    // a document was taken from. It takes effect for a center when it is passed to add_center.
    fs::path vmx() const { return dir_ / "VMX" / "RECV"; }

    // An XML document of the golden CII message file (the converter's own output).
    std::string document() {
        // Converted on the first call and kept for the rest of the test. The sample files go into
        // dir_ itself, outside rcv() and snd(), so a call made after a job has run does not
        // disturb the exact folder listings.
        if (document_.empty()) {
            testsupport::write_file(dir_ / "sample.CII", golden("loadex01.cii"));
            conversion::XML_CODEC_MAIN((dir_ / "sample.CII").string(),
                                       (dir_ / "sample.xml").string(), 1);
            // CONVERSION is shared by all conversions, so the error code has to be read before
            // another one runs.
            EXPECT_EQ(conversion::CONVERSION.CONV_ERR_CODE, "");
            document_ = testsupport::read_file(dir_ / "sample.xml");
        }
        return document_;
    }
    // Re-runs step `proc` of run 7 for `file` and returns the overall end code that REPROC_EXEC
    // leaves in the record. The new run number is not returned; callers work it out from
    // run_count() or from knowing that theirs is the first re-run.
    std::string rerun(const std::string& proc, const std::string& direction,
                      const std::string& center, const fs::path& file) {
        REPROC_PARAM_REC r{direction, "1", proc, 7, center, ""};
        REPROC_EXEC(r, file.string());
        return r.終了コード;
    }
    std::string document_;
};

TEST_P(XmlConversionJobs, AReRunOfTheXmlStepConvertsTheDocumentThroughTheCiiFile) {
    // The second code has a blank in it, which must survive the way through file names and back to
    // the center.
    for (const std::string center : {"X001", "X 02"}) {
        SCOPED_TRACE(center);
        add_center(center, "1", "X", vmx().string());
        // Taken before the re-run adds its own run: with run 7 alone this gives 1 + 7 = 8, and 9
        // on the second pass.
        const int run = static_cast<int>(run_count()) + 7;
        const std::string stem = received_stem(run, center);
        const fs::path old_document = rcv() / (received_stem(7, center) + ".XML");
        testsupport::write_file(old_document, document());

        EXPECT_EQ(rerun("34", "R", center, old_document), "0000");
        // The exact listing also shows that the document was renamed to the new run's stem: a copy
        // would leave the run 7 name behind.
        EXPECT_EQ(names_in(rcv()), (Names{stem + ".CII", stem + ".XML", stem + "1001.LOC"}));
        EXPECT_EQ(testsupport::read_file(rcv() / (stem + ".CII")), golden("loadex01.cii"));
        EXPECT_EQ(testsupport::read_file(rcv() / (stem + "1001.LOC")),
                  golden("loadex01.decoded.loc"));
        std::vector<HistoryRow> r = rows(run);
        // The re-run writes a row of its own first, so the steps start at r[1]. A job called
        // directly has no such row, and its steps start at r[0].
        ASSERT_EQ(r.size(), 3u);
        EXPECT_EQ(r[1].処理種別, "34");
        EXPECT_EQ(r[1].終了コード, "0000");
        EXPECT_EQ(r[1].BPID, "LOADEX01");
        EXPECT_EQ(r[1].取引情報区分, "1001");
        EXPECT_EQ(r[1].格納モード, "M");
        EXPECT_EQ(r[1].詳細コード, "0000");
        // A step's row names the file it read: the XML document for "34", the CII file for "31".
        EXPECT_EQ(r[1].ファイル名, (rcv() / (stem + ".XML")).string());
        EXPECT_EQ(r[2].処理種別, "31");
        EXPECT_EQ(r[2].終了コード, "0000");
        EXPECT_EQ(r[2].ファイル名, (rcv() / (stem + ".CII")).string());
        // Empties the folder, since the next pass again expects an exact listing.
        for (const auto& n : names_in(rcv())) fs::remove(rcv() / n);
    }
}

TEST_P(XmlConversionJobs, AReRunOfTheXmlStepTakesTheDocumentInThePackagesReceiveFolder) {
    add_center("X001", "1", "X", vmx().string());
    const int run = static_cast<int>(run_count()) + 7;
    const fs::path old_document = vmx() / (received_stem(7, "X001") + ".XML");
    testsupport::write_file(old_document, document());
    EXPECT_EQ(rerun("34", "R", "X001", old_document), "0000");
    const std::string stem = received_stem(run, "X001");
    // The document is renamed where it lies and not moved to EDIINFIL; the files made from it go
    // to rcv().
    EXPECT_EQ(names_in(vmx()), Names{stem + ".XML"});
    EXPECT_EQ(names_in(rcv()), (Names{stem + ".CII", stem + "1001.LOC"}));
    std::vector<HistoryRow> r = rows(run);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[1].処理種別, "34");
    EXPECT_EQ(r[1].ファイル名, (vmx() / (stem + ".XML")).string());
    EXPECT_EQ(r[2].処理種別, "31");
    EXPECT_EQ(r[2].終了コード, "0000");
}

TEST_P(XmlConversionJobs, DocumentsAreTakenByWholeNameFromBothFoldersInOrder) {
    add_center("X+1", "1", "X", vmx().string());
    add_center("XX1", "1", "X", vmx().string());
    const std::string stem = received_stem(8, "X+1");
    // The higher number is put in the package's folder on purpose: 0002 must still come before
    // 0001, because folder order goes before name order. The lower-case extension must be accepted
    // as well.
    testsupport::write_file(vmx() / (stem + "0002.xml"), document());
    testsupport::write_file(rcv() / (stem + "0001.XML"), document());
    // Near misses: a longer extension, a leading dot, a leading letter, another center and another
    // run. "XX1" is what "X+1" would match if the code were read as a pattern. The content is not
    // XML, so a decoy that was taken would show up as an additional row or a failure.
    for (const std::string& decoy :
         {stem + ".XML.bak", "." + stem + ".XML", "x" + stem + ".XML",
          received_stem(8, "XX1") + ".XML", received_stem(9, "X+1") + ".XML"}) {
        testsupport::write_file(vmx() / decoy, "not a partner document");
    }
    std::string code;
    RECEIVE_CONVERT_JOB("X+1", 8, code);
    EXPECT_EQ(code, "0000");
    std::vector<HistoryRow> r = rows(8);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].ファイル名, (vmx() / (stem + "0002.xml")).string());
    EXPECT_EQ(r[1].ファイル名, (rcv() / (stem + "0001.XML")).string());
    EXPECT_EQ(r[2].処理種別, "31");
    // Both documents' groups are in the one CII file, so the class file holds both.
    const std::string one = golden("loadex01.decoded.loc");
    // The order of the two groups cannot be seen here, as both documents are the same; the rows
    // above check it.
    EXPECT_EQ(testsupport::read_file(rcv() / (stem + "1001.LOC")), one + one);
}

TEST_P(XmlConversionJobs, AReceiveFolderThatIsEDIINFILConvertsEachDocumentOnce) {
    // The same folder, spelled with and without its "/", through "." and through a link.
    fs::create_directory_symlink(rcv(), dir_ / "RCV_LINK");
    const std::vector<std::string> spellings = {rcv().string(), rcv().string() + "/",
                                                (dir_ / "." / "RCV").string(),
                                                (dir_ / "RCV_LINK").string()};
    int run = 20;
    for (const std::string& folder : spellings) {
        SCOPED_TRACE(folder);
        // A new center and run per spelling (S20 with run 20, S21 with run 21) keep rows and stems
        // apart, so rcv() need not be emptied between passes.
        const std::string center = "S" + std::to_string(run);
        add_center(center, "1", "X", folder);
        const std::string stem = received_stem(run, center);
        testsupport::write_file(rcv() / (stem + ".XML"), document());
        std::string code;
        RECEIVE_CONVERT_JOB(center, run, code);
        EXPECT_EQ(code, "0000");
        std::vector<HistoryRow> r = rows(run);
        // A document found through both folders would give a second "34" row and double the
        // records in the class file.
        ASSERT_EQ(r.size(), 2u) << "one \"34\" row and the \"31\" row";
        EXPECT_EQ(r[0].処理種別, "34");
        EXPECT_EQ(r[1].処理種別, "31");
        EXPECT_EQ(testsupport::read_file(rcv() / (stem + "1001.LOC")),
                  golden("loadex01.decoded.loc"));
        ++run;
    }
}

TEST_P(XmlConversionJobs, ADocumentThatDoesNotParseFailsTheJobBeforeTheCiiStep) {
    add_center("X001", "1", "X", vmx().string());
    const std::string stem = received_stem(8, "X001");
    testsupport::write_file(vmx() / (stem + "0001.XML"), document());
    testsupport::write_file(vmx() / (stem + "0002.XML"), "<?xml version=\"1.0\"?><broken");
    std::string code;
    ::testing::internal::CaptureStderr();
    RECEIVE_CONVERT_JOB("X001", 8, code);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, "7200");
    std::vector<HistoryRow> r = rows(8);
    // The good document keeps its "0000" although the job as a whole ends with "7200".
    ASSERT_EQ(r.size(), 2u);  // two "34" rows, no "31"
    EXPECT_EQ(r[0].終了コード, "0000");
    EXPECT_EQ(r[1].処理種別, "34");
    EXPECT_NE(r[1].終了コード, "0000");
    // The BPID comes out of the document, so one that cannot be parsed leaves it empty.
    EXPECT_EQ(r[1].BPID, "");
}

TEST_P(XmlConversionJobs, AReRunOfTheCiiStepOfAnXmlPartnerUsesTheCiiFile) {
    add_center("X001", "1", "X", vmx().string());
    const fs::path old_cii = rcv() / (received_stem(7, "X001") + ".CII");
    testsupport::write_file(old_cii, golden("loadex01.cii"));
    EXPECT_EQ(rerun("31", "R", "X001", old_cii), "0000");
    std::vector<HistoryRow> r = rows(8);
    // No "34" row: the re-run starts at the CII step and needs no XML document, even for an XML
    // partner.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].処理種別, "31");
    EXPECT_EQ(r[1].終了コード, "0000");
}

TEST_P(XmlConversionJobs, ALocalStepOfAnXmlPartnerGoesOnToTheXmlDocument) {
    add_center("X 02", "1", "X");
    const std::string stem = send_stem(8, "X 02");
    testsupport::write_file(snd() / (send_stem(7, "X 02") + "1001.LOC"), golden("loadex01.loc"));
    EXPECT_EQ(rerun("32", "S", "X 02", snd() / (send_stem(7, "X 02") + "1001.LOC")), "0000");
    EXPECT_EQ(names_in(snd()), (Names{stem + ".CII", stem + ".XML", stem + "1001.LOC"}));
    EXPECT_EQ(testsupport::read_file(snd() / (stem + ".CII")), golden("loadex01.cii"));
    // Comparable with document() because the CII file made from the local records equals the
    // golden one that document() is converted from.
    EXPECT_EQ(testsupport::read_file(snd() / (stem + ".XML")), document());
    std::vector<HistoryRow> r = rows(8);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[1].処理種別, "32");
    EXPECT_EQ(r[2].処理種別, "33");
    EXPECT_EQ(r[2].送受信種別, "S");
    EXPECT_EQ(r[2].終了コード, "0000");
    EXPECT_EQ(r[2].BPID, "LOADEX01");
    EXPECT_EQ(r[2].取引情報区分, "1001");
    EXPECT_EQ(r[2].格納モード, "M");
    EXPECT_EQ(r[2].詳細コード, "0000");
    EXPECT_EQ(r[2].ファイル名, (snd() / (stem + ".CII")).string());
}

TEST_P(XmlConversionJobs, AReRunOfTheXmlStepConvertsTheRenumberedCiiFile) {
    add_center("X001", "1", "X");
    const std::string stem = send_stem(8, "X001");
    const fs::path old_cii = snd() / (send_stem(7, "X001") + ".CII");
    testsupport::write_file(old_cii, golden("loadex01.cii"));
    EXPECT_EQ(rerun("33", "S", "X001", old_cii), "0000");
    EXPECT_EQ(names_in(snd()), (Names{stem + ".CII", stem + ".XML"}));
    EXPECT_EQ(testsupport::read_file(snd() / (stem + ".XML")), document());
    std::vector<HistoryRow> r = rows(8);
    // No "32" row: the chain is entered after the local step, with the CII file renamed from run 7
    // to run 8.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].処理種別, "33");
    EXPECT_EQ(r[1].終了コード, "0000");
}

TEST_P(XmlConversionJobs, AReRunOfTheXmlStepLeavesAWaitingTranslatorOutputAlone) {
    // A "42" chain that stopped after its extraction left SND_{CENTER12}9001.LOC waiting: a
    // re-run of another run's XML step sends its own CII file's data, for either outcome of
    // the waiting file's class.
    add_center("X001", "1", "X");
    // The center is filled up with underscores to twelve characters and followed by class 9001.
    // The name has no run number, so it could belong to any run of this center.
    const std::string waiting = "SND_X001________9001.LOC";
    const std::string cii = golden("loadex01.cii");
    struct Case {
        const char* name;
        std::string waiting_content;
    };
    int run = 8;
    for (const Case& c : {Case{"a_class_that_converts", golden("loadex01.loc")},
                          Case{"a_class_without_a_group", "     9001 not a record"}}) {
        SCOPED_TRACE(c.name);
        // Also needed because the first pass renamed the run 7 CII file; it is written anew below.
        for (const auto& n : names_in(snd())) fs::remove(snd() / n);
        testsupport::write_file(snd() / waiting, c.waiting_content);
        const fs::path old_cii = snd() / (send_stem(7, "X001") + ".CII");
        testsupport::write_file(old_cii, cii);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(rerun("33", "S", "X001", old_cii), "0000");
        ::testing::internal::GetCapturedStderr();
        const std::string stem = send_stem(run, "X001");
        EXPECT_EQ(names_in(snd()), (Names{stem + ".CII", stem + ".XML", waiting}));
        EXPECT_EQ(testsupport::read_file(snd() / (stem + ".CII")), cii);
        EXPECT_EQ(testsupport::read_file(snd() / (stem + ".XML")), document());
        EXPECT_EQ(testsupport::read_file(snd() / waiting), c.waiting_content);
        std::vector<HistoryRow> r = rows(run);
        // A "32" row here would mean that the waiting local file had been converted too.
        ASSERT_EQ(r.size(), 2u);
        EXPECT_EQ(r[1].処理種別, "33");
        ++run;
    }
}

TEST_P(XmlConversionJobs, ACiiFileCutShortFailsTheXmlStep) {
    add_center("X001", "1", "X");
    const std::string cii = golden("loadex01.cii");
    const fs::path old_cii = snd() / (send_stem(7, "X001") + ".CII");
    testsupport::write_file(old_cii, cii.substr(0, cii.size() / 2));
    EXPECT_EQ(rerun("33", "S", "X001", old_cii), "7200");
    std::vector<HistoryRow> r = rows(8);
    ASSERT_EQ(r.size(), 2u);
    // The re-run's own row carries the job's code, the same one that rerun() returns, while the
    // step's row keeps the more specific "0007".
    EXPECT_EQ(r[0].終了コード, "7200");
    EXPECT_EQ(r[1].終了コード, "0007");
}

INSTANTIATE_TEST_SUITE_P(Engines, XmlConversionJobs, ::testing::ValuesIn(testsupport::engines()),
                         testing_support::engine_test_name);

}  // namespace
}  // namespace jobs
