// The data-format letter as a table, and the file copy of the material makers in real
// folders: the work folders and the package's folder beside them.
#include "jobs/transfer_file_copy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "core/settings.h"
#include "jobs/work_files.h"
#include "support/test_db.h"

namespace {
namespace fs = std::filesystem;
using jobs::DATA_FORMAT_EXT;
using jobs::FILE_COPY_TRANSFER;
using jobs::XFER_REC;
using testsupport::read_file;
using testsupport::write_file;

// A letter counts in either case and either width, and ordinary blanks around it are dropped
// first: "  ｃ" gives "CII". A tab or a full-width blank is not dropped, and two letters such as
// "cc", or the extension itself, give "Err".
TEST(DataFormatExt, TurnsTheDataFormatLetterIntoTheExtension) {
    struct Case {
        const char* letter;
        const char* extension;
    } cases[] = {
        {"C", "CII"},    {"c", "CII"},   {"Ｃ", "CII"},  {"ｃ", "CII"}, {" C ", "CII"},
        {"  ｃ", "CII"}, {"X", "XML"},   {"x", "XML"},   {"Ｘ", "XML"}, {"ｘ", "XML"},
        {"X  ", "XML"},  {"", "Err"},    {"   ", "Err"}, {"M", "Err"},  {"CII", "Err"},
        {"XML", "Err"},  {"\tC", "Err"}, {"C\t", "Err"}, {"Ｍ", "Err"}, {"cc", "Err"},
        {"S", "Err"},    {"R", "Err"},   {"　C", "Err"},  // a full-width blank is no blank
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DATA_FORMAT_EXT(c.letter), c.extension) << "\"" << c.letter << "\"";
    }
}

// Three real folders under one temporary folder. The settings point at the two work folders, while
// the package's folder reaches the code only through the path in each request.
class FileCopyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(rcv);
        fs::create_directories(snd);
        fs::create_directories(side);
        // Cleared first, so no setting left by another test takes part; both paths are handed over
        // with a closing "/".
        core::SETTING = {};
        core::SETTING.EDIINFIL = rcv.string() + "/";
        core::SETTING.EDIOUTFIL = snd.string() + "/";
    }
    // core::SETTING is global and outlives the fixture, so these paths must not reach the next
    // test.
    void TearDown() override { core::SETTING = {}; }

    // The defaults, center "M001" and run 42, must match those of send_work and receive_work, or
    // the checks look for the files of another run.
    static XFER_REC request(const std::string& direction, const std::string& format,
                            const std::string& partner_side, const std::string& center = "M001",
                            double run = 42) {
        XFER_REC r;
        r.センターコード = center;
        r.通番 = run;
        r.送受信種別 = direction;
        r.送受信データ形式 = format;
        r.Pi_相手先メールアドレス = partner_side;
        return r;
    }
    // The stem comes from the jobs code itself, so these paths follow its naming rule; one check
    // in the receive test spells a name out in full.
    fs::path send_work(const std::string& ext, const std::string& center = "M001") const {
        return snd / (jobs::send_stem(42, center) + "." + ext);
    }
    fs::path receive_work(const std::string& ext, const std::string& center = "M001") const {
        return rcv / (jobs::received_stem(42, center) + "." + ext);
    }
    // Counts the regular files directly in the folder: is_regular_file() adds 1 or 0, and
    // subfolders are not entered.
    static std::size_t files_in(const fs::path& folder) {
        std::size_t n = 0;
        for (const auto& e : fs::directory_iterator(folder)) n += e.is_regular_file();
        return n;
    }

    // dir must stay declared before the paths, because members are initialized in declaration
    // order and the paths are built from it.
    testsupport::TempDir dir;
    const fs::path rcv = dir / "RCV", snd = dir / "SND", side = dir / "package side";
};

TEST_F(FileCopyTest, ASendCopiesTheWorkFileOverThePackagesSendFile) {
    write_file(send_work("CII"), "CII message");
    write_file(side / "send.CII", "the previous send");
    // Blanks around the format letter and behind the path are dropped: the bytes must land in
    // "send.CII", not in a file whose name ends in a blank.
    XFER_REC r = request("S", " c ", (side / "send.CII").string() + " ");
    FILE_COPY_TRANSFER(r);
    EXPECT_EQ(r.RESULT, "0000");
    EXPECT_EQ(read_file(side / "send.CII"), "CII message");
    EXPECT_EQ(read_file(send_work("CII")), "CII message") << "the work file stays";
    EXPECT_EQ(files_in(side), 1u) << "no temporary file left";

    write_file(send_work("XML"), "<xml/>");
    // Direction and format are both accepted full-width, the direction in lower case as well.
    XFER_REC x = request("ｓ", "Ｘ", (side / "send.XML").string());
    FILE_COPY_TRANSFER(x);
    EXPECT_EQ(x.RESULT, "0000");
    EXPECT_EQ(read_file(side / "send.XML"), "<xml/>");
}

TEST_F(FileCopyTest, AReceiveTakesThePackagesFileAwayIntoTheWorkFile) {
    write_file(side / "recv.CII", "received");
    // Occupies the target beforehand, so the receive has to replace a file and not just create
    // one.
    write_file(receive_work("CII"), "an older copy");
    XFER_REC r = request("R", "C", (side / "recv.CII").string());
    FILE_COPY_TRANSFER(r);
    EXPECT_EQ(r.RESULT, "0000");
    EXPECT_EQ(read_file(receive_work("CII")), "received");
    EXPECT_FALSE(fs::exists(side / "recv.CII")) << "after success only the work file exists";

    // Receiving again for the run finds nothing at the package's receive path.
    XFER_REC again = request("r", "C", (side / "recv.CII").string());
    FILE_COPY_TRANSFER(again);
    EXPECT_EQ(again.RESULT, "9999");
    EXPECT_EQ(read_file(receive_work("CII")), "received") << "the first receive stays";

    // A center code with a blank: the blank becomes "_" in the work file's name.
    write_file(side / "recv.XML", "<xml/>");
    // In the work file's name run 42 fills eight digits and the code twelve places: "M 01" becomes
    // "M_01" followed by eight "_".
    XFER_REC blank = request("Ｒ", "x", (side / "recv.XML").string(), "M 01");
    FILE_COPY_TRANSFER(blank);
    EXPECT_EQ(blank.RESULT, "0000");
    EXPECT_EQ(read_file(rcv / "00000042_RCV_M_01________.XML"), "<xml/>");
}

// Every failure is "9999"; the source stays where it was and no target is half written.
TEST_F(FileCopyTest, FailuresGiveNineNineNineNineAndLoseNoFile) {
    // One source for each direction, so the loop can see after each case that neither was moved or
    // changed.
    write_file(send_work("CII"), "CII message");
    write_file(side / "recv.CII", "received");
    write_file(dir / "a file", "not a folder");
    const std::string send_side = (side / "send.CII").string();
    const std::string recv_side = (side / "recv.CII").string();
    // The request is held by value and the table is not const, since the transfer writes RESULT
    // into it. The direction is not trimmed, unlike the format: " S" fails here, while the format
    // " c " passed above.
    struct Case {
        const char* name;
        XFER_REC request;
    } cases[] = {
        {"empty data format", request("S", "", send_side)},
        {"unknown data format", request("S", "M", send_side)},
        {"direction with a blank", request(" S", "C", send_side)},
        {"unknown direction", request("X", "C", send_side)},
        {"missing work file", request("S", "X", send_side)},
        {"missing target folder", request("S", "C", (dir / "none/send.CII").string())},
        {"target folder is a file", request("S", "C", (dir / "a file/send.CII").string())},
        {"target is a folder", request("S", "C", side.string() + "/")},
        {"empty target", request("S", "C", "")},
        {"missing package file", request("R", "C", (side / "none.CII").string())},
        {"receive into a missing folder", request("R", "C", recv_side)},
        {"send onto the work file", request("S", "C", send_work("CII").string())},
        {"send onto the work file by another name",
         request("S", "C", (snd / "." / send_work("CII").filename()).string())},
        {"receive from the work file", request("R", "C", receive_work("CII").string())},
        {"code of thirteen characters", request("S", "C", send_side, "M000000000001")},
        {"code naming a folder", request("S", "C", send_side, "../M001")},
        {"serial that is no number",
         request("S", "C", send_side, "M001", std::numeric_limits<double>::quiet_NaN())},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The receive folder is a setting and not part of the request, so this one case has to
        // change it between the building of the table and the call.
        if (std::string(c.name) == "receive into a missing folder") {
            core::SETTING.EDIINFIL = (dir / "no RCV").string() + "/";
        }
        FILE_COPY_TRANSFER(c.request);
        // Put back at once, or the cases that follow would run with the missing folder too.
        core::SETTING.EDIINFIL = rcv.string() + "/";
        EXPECT_EQ(c.request.RESULT, "9999");
        EXPECT_EQ(read_file(send_work("CII")), "CII message");
        EXPECT_EQ(read_file(side / "recv.CII"), "received");
        EXPECT_FALSE(fs::exists(side / "send.CII"));
        // recv.CII is the only file allowed here, so a partial target or a leftover temporary file
        // would raise the count to two.
        EXPECT_EQ(files_in(side), 1u);
        EXPECT_EQ(files_in(rcv), 0u);
    }
}

}  // namespace
