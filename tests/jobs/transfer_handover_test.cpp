// The manual hand-over with the scripted operator in real folders: where the dialogs start
// and what they propose, the move of a received file and the copy of a send file, cancels,
// and the failures that end in "9999".
#include "jobs/transfer_handover.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/settings.h"
#include "platform/clock.h"
#include "support/scripted_operator_port.h"
#include "support/test_db.h"

namespace jobs {
namespace {

namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::write_file;

// The scripted port plays the operator: dialog_answers supplies what is picked, and calls records
// each dialog with its start folder and proposed name.
class HandOver : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir_ / "RCV");
        fs::create_directories(dir_ / "SND");
        fs::create_directories(dir_ / "IN");
        fs::create_directories(dir_ / "OUT");
        core::SETTING = {};
        core::SETTING.EDIINFIL = (dir_ / "RCV").string() + "/";
        core::SETTING.EDIOUTFIL = (dir_ / "SND").string() + "/";
        // The port is a global pointer to a member of the fixture, so TearDown has to clear it
        // before that member is destroyed.
        platform::set_port(&port_);
    }
    void TearDown() override {
        platform::set_port(nullptr);
        core::SETTING = {};
    }
    // Center "C001" and run 12 are fixed here and written out again in rcv and snd; they have to
    // change together.
    HANDOVER_REC request(const std::string& direction, const std::string& format,
                         const std::string& path) {
        HANDOVER_REC r;
        r.センターコード = "C001";
        r.通番 = 12;
        r.送受信種別 = direction;
        r.送受信データ形式 = format;
        r.ファイルパス = path;
        return r;
    }
    std::string in(const std::string& name) const { return (dir_ / "IN" / name).string(); }
    std::string out(const std::string& name) const { return (dir_ / "OUT" / name).string(); }
    // Spelled out rather than built by the jobs code, so a change of the naming rule shows up:
    // eight digits for the run, then the center code filled with "_" to twelve places.
    fs::path rcv(const std::string& ext) const {
        return dir_ / "RCV" / ("00000012_RCV_C001________." + ext);
    }
    fs::path snd(const std::string& ext) const {
        return dir_ / "SND" / ("00000012_SND_C001________." + ext);
    }

    testsupport::TempDir dir_;
    platform::ScriptedOperatorPort port_;
};

TEST_F(HandOver, ReceiveStartsInThePathsFolderAndMovesTheChosenFile) {
    struct Case {
        std::string direction, format, path, expected_call, ext;
    };
    // The path of the request is split for the dialog: in("RECV.DAT") makes it start in IN and
    // propose RECV.DAT, and an empty path gives neither folder nor name.
    const Case cases[] = {
        {"R", "C", in("RECV.DAT"), "open " + (dir_ / "IN").string() + "|RECV.DAT", "CII"},
        {"r", "x", in("RECV.DAT"), "open " + (dir_ / "IN").string() + "|RECV.DAT", "XML"},
        {"Ｒ", " Ｃ ", "", "open |", "CII"},
        {"ｒ", "X", "RECV.DAT", "open |RECV.DAT", "XML"},  // no folder part: a proposed name only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction + c.format + c.path);
        port_.calls.clear();
        // Written again for each case, because a successful receive moves it away.
        write_file(in("picked.dat"), "received bytes");
        // Blanks around the operator's answer are dropped before use; HANDOVER_PATH below holds
        // the path without them.
        port_.dialog_answers = {"  " + in("picked.dat") + " "};
        HANDOVER_REC r = request(c.direction, c.format, c.path);
        MANUAL_FILE_TRANSFER(r);
        EXPECT_EQ(r.RESULT, "0000");
        EXPECT_EQ(port_.calls, std::vector<std::string>{c.expected_call});
        EXPECT_EQ(read_file(rcv(c.ext)), "received bytes");
        EXPECT_FALSE(fs::exists(in("picked.dat")));
        EXPECT_EQ(HANDOVER_PATH, in("picked.dat"));
        // Two cases share each extension, so without the removal a later one could pass on the
        // file of an earlier one.
        fs::remove(rcv(c.ext));
    }
}

TEST_F(HandOver, FailuresAndRefusalsGiveNineNineNineNine) {
    // Only a CII send file is made; the case "send without its work file" asks for XML and relies
    // on that.
    write_file(snd("CII"), "send");
    write_file(rcv("CII"), "the run's own receive file");
    // `dialogs` is the number of dialogs opened before the failure: 0 means that the transfer
    // ended before the operator was asked anything.
    struct Case {
        const char* what;
        HANDOVER_REC r;
        std::deque<std::optional<std::string>> answers;
        std::size_t dialogs;
    };
    // Starts from a valid receive request, so the center code alone is at fault.
    auto with_center = [&](std::string center) {
        HANDOVER_REC r = request("R", "C", in("a"));
        r.センターコード = center;
        return r;
    };
    // A cancelled receive ends after one dialog, while a cancelled send asks again. In the last
    // case two cancels use up the answers, and the third dialog, which finds none left, ends the
    // transfer instead of another round.
    const Case cases[] = {
        {"unknown format", request("R", "Z", in("a")), {}, 0},
        {"empty format", request("S", "", out("a")), {}, 0},
        {"unknown direction", request(" R", "C", in("a")), {}, 0},
        {"center code of thirteen characters", with_center("C012345678901"), {}, 0},
        {"center code with a path", with_center("../C"), {}, 0},
        {"receive cancelled", request("R", "C", in("a")), {std::nullopt}, 1},
        {"chosen file missing", request("R", "C", in("a")), {in("missing")}, 1},
        {"the work file itself chosen", request("R", "C", in("a")), {rcv("CII").string()}, 1},
        {"send target folder missing", request("S", "C", out("a")), {(dir_ / "NO/x").string()}, 1},
        {"send target a folder", request("S", "C", out("a")), {(dir_ / "OUT").string()}, 1},
        {"send without its work file", request("S", "X", out("a")), {}, 0},
        {"save dialog never answered",
         request("S", "C", out("a")),
         {std::nullopt, std::nullopt},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        port_.calls.clear();
        port_.dialog_answers = c.answers;
        // The table is const and the transfer writes RESULT, so each case works on a copy.
        HANDOVER_REC r = c.r;
        MANUAL_FILE_TRANSFER(r);
        EXPECT_EQ(r.RESULT, "9999");
        EXPECT_EQ(port_.calls.size(), c.dialogs);
        EXPECT_EQ(read_file(rcv("CII")), "the run's own receive file");
        EXPECT_EQ(read_file(snd("CII")), "send");
    }
    // None of these failures opens a message box; RESULT alone tells the caller.
    EXPECT_TRUE(port_.messages.empty());
}

TEST_F(HandOver, SendComesBackAfterEachCancelAndReplacesTheChosenFile) {
    write_file(snd("XML"), "<doc/>");
    write_file(out("SEND.XML"),
               "an older file");  // the operator answered Yes to the overwrite question
    port_.dialog_answers = {std::nullopt, std::nullopt, out("SEND.XML")};
    HANDOVER_REC r = request("s", "X", out("PROPOSED.XML"));
    MANUAL_FILE_TRANSFER(r);
    EXPECT_EQ(r.RESULT, "0000");
    const std::string folder = (dir_ / "OUT").string();
    // The proposed name is offered only once: a cancel empties it, so the second and third dialogs
    // keep the folder but propose nothing.
    EXPECT_EQ(port_.calls,
              (std::vector<std::string>{"save " + folder + "|PROPOSED.XML", "save " + folder + "|",
                                        "save " + folder + "|"}));
    EXPECT_EQ(read_file(out("SEND.XML")), "<doc/>");
    EXPECT_EQ(read_file(snd("XML")), "<doc/>");  // the send file stays
}

TEST_F(HandOver, TargetThatCannotBeWrittenFails) {
    // A folder nobody may create files in, root included.
    write_file(snd("CII"), "send");
    port_.dialog_answers = {std::string("/proc/edi-hand-over-target")};
    // The path in the request lies in the existing OUT folder, so the failure comes from the
    // target the operator chose.
    HANDOVER_REC r = request("S", "C", out("x"));
    MANUAL_FILE_TRANSFER(r);
    EXPECT_EQ(r.RESULT, "9999");
    EXPECT_FALSE(fs::exists("/proc/edi-hand-over-target"));
}

TEST(FileDialogs, CancelEmptiesBothOutputs) {
    platform::ScriptedOperatorPort port;
    platform::set_port(&port);
    // Neither output starts empty, so the first call shows that a cancel clears old values instead
    // of leaving them.
    std::string chosen = "old", name = "proposed";
    // Taken in the order of the four calls below: a cancel and a pick for opening, then the same
    // for saving.
    port.dialog_answers = {std::nullopt, std::string(" /tmp/x "), std::nullopt,
                           std::string("/tmp/y")};
    EXPECT_FALSE(OPEN_FILE_DIALOG("/start", chosen, name));
    EXPECT_EQ(chosen, "");
    EXPECT_EQ(name, "");
    name = "n";
    EXPECT_TRUE(OPEN_FILE_DIALOG("/start", chosen, name));
    EXPECT_EQ(chosen, "/tmp/x");
    // After a pick both outputs hold the same full path without its blanks; the second does not
    // get the bare file name.
    EXPECT_EQ(name, "/tmp/x");
    name = "n";
    EXPECT_FALSE(SAVE_FILE_DIALOG("/start", chosen, name));
    EXPECT_EQ(chosen, "");
    EXPECT_EQ(name, "");
    // name is not set again here, so the dialog receives the empty one left by the cancel and is
    // recorded as "save /start|".
    EXPECT_TRUE(SAVE_FILE_DIALOG("/start", chosen, name));
    EXPECT_EQ(chosen, "/tmp/y");
    EXPECT_EQ(port.calls, (std::vector<std::string>{"open /start|proposed", "open /start|n",
                                                    "save /start|n", "save /start|"}));
    // No fixture clears the global pointer for this test, and the local port is gone on return.
    platform::set_port(nullptr);
}

}  // namespace
}  // namespace jobs
