// The restore screen against a real database and real folders: opening from the main window,
// the header and the list, the marks, the copy rules (a file shared by steps copied once, a work
// file never replaced, the missing file named), names from the history that try to leave the
// folders, work folders that cannot be written, no partial file, and the keys.
#include <filesystem>
#include <map>
#include <optional>

#include "history_site_fixture.h"
#include "platform/cp932.h"
#include "screens/twips.h"

using screens_test::Date;
using screens_test::HistorySiteFixture;
using screens_test::insert_history;
using screens_test::Null;
using screens_test::s;
using screens_test::Time;

namespace {
namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;  // name -> content

// Gives each test an archive folder OLD and the two work folders RCV and SND below the site, with
// the settings pointing at them. Tests then write history for run 20, open the screen with
// RESTORE_MAIN, press Cmd_HUKUGEN and compare messages, folders and RESTORE_RESULT.
class Restore : public HistorySiteFixture {
  protected:
    void SetUp() override {
        HistorySiteFixture::SetUp();
        for (const char* d : {"OLD", "RCV", "SND"}) fs::create_directories(site / d);
        // The folder settings end in "/". A receive folder without it is turned down by the
        // restore, as a later test shows.
        core::SETTING.EDIINFIL = (site / "RCV").string() + "/";
        core::SETTING.EDIOUTFIL = (site / "SND").string() + "/";
        // The archive folder comes from EDI.ini, written in CP932, and not from SETTING. The value
        // has a blank before and after it, so every restore that works with this file also shows
        // that those blanks do not become part of the path.
        testsupport::write_file(
            site / "EDI.ini",
            platform::cp932::from_utf8("[PATH]\nOLD_FILE= " + (site / "OLD").string() + "/ \n"));
    }

    // Run 20 of direction `direction` with one step per file name.
    void add_run(const char* direction, const std::vector<std::string>& files) {
        auto c = db->connect();
        const Date d{2024, 6, 1};
        // Branch 0 is the run's own row, with type "01"; the screen's header is filled from it and
        // the list from the steps.
        insert_history(
            c, {20, 0, s(direction), s("1"), s("01"), d, Time{8, 5, 9}, Null{}, Null{}, s("C001")});
        // Incremented before use, so the steps are numbered from 1 and never collide with the
        // run's row at 0.
        int b = 0;
        for (const auto& f : files) {
            // The values are positional: the file name is the twenty-first, and the Nulls between
            // the center code and it must keep their number, or the name lands in another column.
            insert_history(c,
                           {20,     ++b,    s(direction), s("1"), s("10"), d,      Time{8, 6, 0},
                            Null{}, Null{}, s("C001"),    Null{}, Null{},  Null{}, Null{},
                            Null{}, Null{}, Null{},       Null{}, Null{},  Null{}, s(f.c_str())});
        }
    }

    // Reads names and contents together, so one comparison finds a missing file, a changed one and
    // a leftover. A folder that does not exist counts as empty.
    static Files files_in(const fs::path& folder) {
        Files f;
        if (!fs::is_directory(folder)) return f;
        for (const auto& e : fs::directory_iterator(folder)) {
            f[e.path().filename().string()] = testsupport::read_file(e.path());
        }
        return f;
    }
};

TEST_P(Restore, TheMainWindowsButtonOpensTheSelectedRunWithItsSteps) {
    list_runs("R");
    click_row(window->GRID, 1);  // run 1
    QTest::mouseClick(window->CMD_0, Qt::LeftButton);
    auto& r = restore();
    ASSERT_TRUE(r.isVisible());
    // The global pointer must name the window that is shown.
    EXPECT_EQ(screens::RESTORE_FORM, &r);
    EXPECT_EQ(r.windowTitle(), "組立メーカEDI手動送信");
    EXPECT_EQ(r.lbl_PGID->text(), "G4725253");
    EXPECT_EQ(r.lbl_Tuban->text(), "1");
    EXPECT_EQ(r.lbl_Center_CD->text(), "C001");
    EXPECT_EQ(r.lbl_Center_NM->text(), "東京センター");
    EXPECT_EQ(r.lbl_DATE->text(), "2024/06/01");
    EXPECT_EQ(r.lbl_TIME->text(), "09:00:00");
    EXPECT_EQ(screens::RESTORE_DIRECTION, "R");
    // The step of Nulls has no processing-type name and is left out.
    EXPECT_EQ(screens::RESTORE_ROWS, 2);
    // Row 0 of the grid is the heading, so two restorable steps make three rows and step rows are
    // counted from 1.
    ASSERT_EQ(r.GRID_ROWS->rowCount(), 3);
    using Cells = std::vector<std::string>;
    EXPECT_EQ(grid_row(r.GRID_ROWS, 0),
              (Cells{"", "  ", " 処理種別 ", " 処理名 ", " 入力ファイル名 "}));
    // The list shows the file name as the history holds it, path included; it is cut to its last
    // part only when the file is restored.
    EXPECT_EQ(grid_row(r.GRID_ROWS, 1), (Cells{"", "○", "10", "データ受信", "/old/RCV/A.CII"}));
    EXPECT_EQ(grid_row(r.GRID_ROWS, 2), (Cells{"", "○", "31", "受信データ変換", "A.CII"}));
    EXPECT_TRUE(r.GRID->selectionModel()->isRowSelected(1, {}));
    EXPECT_TRUE(port.messages.empty());
    // Column 0 is hidden and so reports a width of 0; the others are given in twips and converted
    // by px.
    const int twips[] = {0, 500, 1700, 1700, 7000};
    for (int c = 0; c < screens::kRestoreColumns; ++c) {
        EXPECT_EQ(r.GRID->columnWidth(c), c == 0 ? 0 : screens::px(twips[c])) << c;
    }
    EXPECT_TRUE(r.GRID->isColumnHidden(0));
    EXPECT_EQ(r.GRID->rowHeight(1), screens::px(360));
    EXPECT_EQ(r.GRID_ROWS->index(1, 1).data(Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter))
        << "the mark is right-aligned";
    EXPECT_EQ(r.GRID_ROWS->index(1, 3).data(Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignLeft | Qt::AlignVCenter));

    // F5 in the restore grid shows the processing information of the main list's run.
    QTest::keyClick(r.GRID, Qt::Key_F5);
    EXPECT_TRUE(procinfo().isVisible());
    EXPECT_EQ(procinfo().lbl_SYORI->text(), "受信処理");
}

// A click toggles the mark only when the row clicked before it was the same one. Here the clicks
// go 1, 2, 1, 2, and each differs from the one before, so both marks stay "○". The next click on 2
// repeats the row and gives "×", and one more gives "○" again.
TEST_P(Restore, AMarkTogglesOnASecondClickOnTheSameRowOnly) {
    add_run("R", {"A.CII", "B.CII"});
    restore().RESTORE_MAIN("20");
    auto* g = restore().GRID;
    // Reads the cell anew at each call, so it shows the mark after the latest click.
    auto mark = [&](int row) { return restore().GRID_ROWS->cell(row, 1); };
    click_row(g, 1);
    EXPECT_EQ(mark(1), "○") << "a first click only selects";
    click_row(g, 2);
    click_row(g, 1);
    click_row(g, 2);
    EXPECT_EQ(mark(1), "○");
    EXPECT_EQ(mark(2), "○") << "alternating rows never toggle";
    click_row(g, 2);
    EXPECT_EQ(mark(2), "×");
    click_row(g, 2);
    EXPECT_EQ(mark(2), "○");
    click_row(g, 0, true);
    EXPECT_EQ(mark(0), "  ") << "the heading row keeps its text";
    EXPECT_TRUE(g->selectionModel()->isRowSelected(0, {}));
}

// What the work folder holds after a restore of run 20 from an archive folder.
struct CopyCase {
    const char* name;
    // "R" or "S"; it goes into the history rows and also decides which work folder the case fills
    // and checks.
    const char* direction;
    std::vector<std::string> history_files;
    Files archive, work_before;
    std::vector<int> skipped_rows;  // rows marked "×" before the restore
    // The question comes first in every case and is checked apart, so only what follows it stands
    // here.
    std::vector<std::string> messages_after_question;
    Files work_after;
    // Whether the screen is still open afterwards. It is false throughout the table: a missing
    // file closes the screen just as success does. Only a work folder that cannot be used keeps it
    // open, which has its own test.
    bool stays_open;
};

// Stands before the table because the table copies it during start-up, and objects of one file are
// initialized in the order they are written.
const std::string kDone = "EDIファイルの復元に成功しました";
// The opening quote is the plain ASCII one and the closing quote is not. The text is compared byte
// for byte, so the pair must stay as it is.
std::string missing(const char* name) {
    return std::string("ファイル元に '") + name + "’ のファイルがありません";
}

// In the first case all three history names come down to X1.CII: the first step copies it, the
// other two find it in place. In the missing-file case X1.CII is copied, M1.CII stops the restore,
// and X2.CII is not reached although the archive has it; the copy already made stays. A name
// ending in ".." has no usable last part, so the message shows the whole history name instead.
const CopyCase kCopyCases[] = {
    {"AFileSharedByThreeStepsIsCopiedOnce",
     "R",
     {"C:\\EDI\\OLD\\X1.CII", "X1.CII", "/x/X1.CII"},
     {{"X1.CII", "x1"}},
     {},
     {},
     {kDone},
     {{"X1.CII", "x1"}},
     false},
    {"ASendRunRestoresIntoTheSendFolder",
     "S",
     {"S1.CII"},
     {{"S1.CII", "s1"}},
     {},
     {},
     {kDone},
     {{"S1.CII", "s1"}},
     false},
    {"AWorkFileAlreadyThereIsNeverReplaced",
     "R",
     {"W1.CII"},
     {{"W1.CII", "archived"}},
     {{"W1.CII", "work"}},
     {},
     {kDone},
     {{"W1.CII", "work"}},
     false},
    {"AWorkFileInPlaceNeedsNoArchivedCopy",
     "R",
     {"W1.CII"},
     {},
     {{"W1.CII", "work"}},
     {},
     {kDone},
     {{"W1.CII", "work"}},
     false},
    {"AMissingFileIsNamedAndEndsTheRestore",
     "R",
     {"X1.CII", "M1.CII", "X2.CII"},
     {{"X1.CII", "1"}, {"X2.CII", "2"}},
     {},
     {},
     {missing("M1.CII")},
     {{"X1.CII", "1"}},
     false},
    {"SkippedRowsAreNotCopied",
     "R",
     {"X1.CII", "X2.CII"},
     {{"X1.CII", "1"}, {"X2.CII", "2"}},
     {},
     {1},
     {kDone},
     {{"X2.CII", "2"}},
     false},
    {"AllRowsSkippedCopyNothingAndSucceed",
     "R",
     {"X1.CII"},
     {{"X1.CII", "1"}},
     {},
     {1},
     {kDone},
     {},
     false},
    {"AnAbsoluteNameIsTakenFromTheArchiveByItsLastPart",
     "R",
     {"/etc/hostname"},
     {{"hostname", "archived"}},
     {},
     {},
     {kDone},
     {{"hostname", "archived"}},
     false},
    {"ANameClimbingOutIsReducedToItsLastPart",
     "R",
     {"../../outside.CII"},
     {},
     {},
     {},
     {missing("outside.CII")},
     {},
     false},
    {"ADotDotNameIsRefusedLikeAMissingFile",
     "R",
     {"C:\\EDI\\.."},
     {{"x", "x"}},
     {},
     {},
     {missing("C:\\EDI\\..")},
     {},
     false},
};

// The cases share one database, one site and one screen, so each starts by emptying the three
// folders and deleting run 20. Without that, a file or step of the case before would be taken for
// a result of this one.
TEST_P(Restore, CopiesByTheRules) {
    for (const CopyCase& c : kCopyCases) {
        SCOPED_TRACE(c.name);
        for (const char* d : {"OLD", "RCV", "SND"}) {
            fs::remove_all(site / d);
            fs::create_directories(site / d);
        }
        // Lies beside the work folders to show at the end of each case that names with ".." in
        // them have not touched it.
        testsupport::write_file(site / "outside.CII", "outside");
        auto conn = db->connect();
        conn.execute(R"(DELETE FROM "FL1102処理履歴ファイル" WHERE "通番" = 20)");
        add_run(c.direction, c.history_files);
        for (const auto& [name, content] : c.archive)
            testsupport::write_file(site / "OLD" / name, content);
        const char* work_folder = std::string(c.direction) == "R" ? "RCV" : "SND";
        for (const auto& [name, content] : c.work_before) {
            testsupport::write_file(site / work_folder / name, content);
        }
        restore().RESTORE_MAIN("20");
        for (int row : c.skipped_rows) {
            click_row(restore().GRID, 0);  // the row clicked last is kept across openings
            click_row(restore().GRID, row, true);
        }
        // Drops what opening the screen may have reported, so the question is message 0.
        port.messages.clear();
        QTest::mouseClick(restore().Cmd_HUKUGEN, Qt::LeftButton);
        const auto shown = texts();
        // Has to stop the test here: the range taken from shown.begin() + 1 below is only valid
        // when there is at least one message.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0], "選択したEDIファイルを復元しますか？");
        EXPECT_EQ(port.messages[0].buttons, platform::Buttons::OkCancel);
        EXPECT_EQ(std::vector<std::string>(shown.begin() + 1, shown.end()),
                  c.messages_after_question);
        EXPECT_EQ(files_in(site / work_folder), c.work_after) << "no partial or temporary file";
        // A receive run must leave the send folder alone, and the other way round.
        EXPECT_EQ(files_in(site / (std::string(work_folder) == "RCV" ? "SND" : "RCV")), Files{});
        EXPECT_EQ(testsupport::read_file(site / "outside.CII"), "outside");
        EXPECT_EQ(restore().isVisible(), c.stays_open);
        // Success is the only outcome with "0000". A missing file gives "9999", even when files
        // before it were copied.
        EXPECT_EQ(screens::RESTORE_RESULT,
                  c.messages_after_question == std::vector<std::string>{kDone} ? "0000" : "9999");
    }
}

// Unlike a missing archive file, a work folder that fails keeps the screen open. The message
// carries the file's name, a line break and then the system's reason.
TEST_P(Restore, AWorkFolderThatCannotBeWrittenNamesTheFileAndKeepsTheScreen) {
    struct Case {
        const char* name;
        // A function and not a string, because the second case first has to create the file that
        // stands where a folder is expected.
        std::function<std::string()> work_folder;
        const char* reason;  // the system's reason, in Japanese
    };
    const Case cases[] = {
        {"MissingFolder", [&] { return (site / "NO_SUCH").string() + "/"; },
         "ファイルまたはフォルダがありません"},
        {"AFileInTheFoldersPlace",
         [&] {
             // With "/" after it, a plain file is used as a folder, which the system reports
             // differently from a path that does not exist.
             testsupport::write_file(site / "BLOCK", "a file");
             return (site / "BLOCK").string() + "/";
         },
         "フォルダではありません"},
    };
    add_run("R", {"X1.CII"});
    testsupport::write_file(site / "OLD" / "X1.CII", "x1");
    for (const Case& c : cases) {
        core::SETTING.EDIINFIL = c.work_folder();
        restore().RESTORE_MAIN("20");
        port.messages.clear();
        QTest::mouseClick(restore().Cmd_HUKUGEN, Qt::LeftButton);
        // The question and one error; a second error or a success message would make it three.
        ASSERT_EQ(texts().size(), 2u) << c.name;
        EXPECT_NE(texts()[1].find("X1.CII"), std::string::npos) << texts()[1];
        EXPECT_NE(texts()[1].find('\n'), std::string::npos) << "the system's reason follows";
        EXPECT_NE(texts()[1].find(c.reason), std::string::npos) << texts()[1];
        EXPECT_TRUE(restore().isVisible()) << c.name;
        EXPECT_EQ(screens::RESTORE_RESULT, "9999");
    }
    EXPECT_EQ(testsupport::read_file(site / "BLOCK"), "a file");
}

// A file already in the work folder counts as restored, so a wrong folder path could turn an
// unrelated file into a false success. With an empty setting, "" + "X1.CII" would be looked up in
// the current folder; without the slash, ".../RCV" + "X1.CII" would be RCVX1.CII beside the
// folder. Both files are laid out here, and the restore must still end with an error.
TEST_P(Restore, AnUnsetOrMalformedFolderNeverCountsAFileElsewhereAsInPlace) {
    struct Case {
        const char* name;
        const char* direction;
        std::string old_file, edi_in, edi_out;
        const char* named;  // the key the message names
    };
    const std::string old = (site / "OLD").string() + "/", rcv = (site / "RCV").string() + "/",
                      snd = (site / "SND").string() + "/";
    const Case cases[] = {
        {"EmptyReceiveFolder", "R", old, "", snd, "EDIINFIL"},
        {"EmptySendFolder", "S", old, rcv, "", "EDIOUTFIL"},
        {"EmptyArchiveFolder", "R", "", rcv, snd, "OLD_FILE"},
        {"AReceiveFolderWithoutItsSlash", "R", old, (site / "RCV").string(), snd, "EDIINFIL"},
    };
    // A file of the step's name in the current folder and one beside the receive folder.
    fs::create_directories(site / "CWD");
    testsupport::write_file(site / "CWD" / "X1.CII", "elsewhere");
    testsupport::write_file(site / "RCVX1.CII", "beside");
    testsupport::write_file(site / "OLD" / "X1.CII", "x1");
    // Changes the current folder for as long as it lives. The member `before` is initialized ahead
    // of the constructor's body, so it holds the folder from before the change. The current folder
    // belongs to the whole process, so later tests depend on its being put back.
    struct InFolder {
        fs::path before = fs::current_path();
        explicit InFolder(const fs::path& p) { fs::current_path(p); }
        ~InFolder() { fs::current_path(before); }
    };
    // Built in place, because the destructor of a temporary would switch the folder back at once.
    // The optional allows it to be ended before the last checks.
    std::optional<InFolder> in_cwd(std::in_place, site / "CWD");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto conn = db->connect();
        conn.execute(R"(DELETE FROM "FL1102処理履歴ファイル" WHERE "通番" = 20)");
        add_run(c.direction, {"X1.CII"});
        // EDI.ini is written anew for each case, before the screen is opened; the restore has to
        // use the value that stands there now and not one from an earlier case.
        testsupport::write_file(
            site / "EDI.ini", platform::cp932::from_utf8("[PATH]\nOLD_FILE=" + c.old_file + "\n"));
        core::SETTING.EDIINFIL = c.edi_in;
        core::SETTING.EDIOUTFIL = c.edi_out;
        restore().RESTORE_MAIN("20");
        port.messages.clear();
        QTest::mouseClick(restore().Cmd_HUKUGEN, Qt::LeftButton);
        ASSERT_EQ(texts().size(), 2u);
        EXPECT_NE(texts()[1], kDone);
        // The message names the setting at fault, EDIINFIL, EDIOUTFIL or OLD_FILE, so the user
        // knows which one to correct.
        EXPECT_NE(texts()[1].find(c.named), std::string::npos) << texts()[1];
        EXPECT_EQ(screens::RESTORE_RESULT, "9999");
        EXPECT_EQ(files_in(site / "RCV"), Files{});
        EXPECT_EQ(files_in(site / "SND"), Files{});
    }
    // Ends the change of folder before the files outside are compared.
    in_cwd.reset();
    EXPECT_EQ(testsupport::read_file(site / "CWD" / "X1.CII"), "elsewhere");
    EXPECT_EQ(testsupport::read_file(site / "RCVX1.CII"), "beside");
}

// The archive entry is a symbolic link to a file outside the archive. It is reported in the same
// words as a missing file, and nothing appears in the work folder.
TEST_P(Restore, ALinkOutOfTheArchiveIsRefused) {
    testsupport::write_file(site / "secret", "secret");
    fs::create_symlink(site / "secret", site / "OLD" / "L1.CII");
    add_run("R", {"L1.CII"});
    restore().RESTORE_MAIN("20");
    port.messages.clear();
    QTest::mouseClick(restore().Cmd_HUKUGEN, Qt::LeftButton);
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"選択したEDIファイルを復元しますか？", missing("L1.CII")}));
    EXPECT_FALSE(fs::exists(site / "RCV" / "L1.CII"));
    // With the work file in place nothing is copied, so the link does not matter.
    testsupport::write_file(site / "RCV" / "L1.CII", "work");
    restore().RESTORE_MAIN("20");
    port.messages.clear();
    QTest::mouseClick(restore().Cmd_HUKUGEN, Qt::LeftButton);
    EXPECT_EQ(texts(), (std::vector<std::string>{"選択したEDIファイルを復元しますか？", kDone}));
    EXPECT_EQ(testsupport::read_file(site / "RCV" / "L1.CII"), "work");
}

TEST_P(Restore, TheArchiveFolderIsTakenToItsFirst254Bytes) {
    // An archive folder whose name with its "/" is 254 bytes long, written in EDI.ini with one
    // byte more: the restore takes the first 254 bytes, so the folder itself.
    const fs::path base = site / "OLD";
    // The archive path is base + "/" + name, and the setting adds one more "/". With a base of 30
    // bytes the name gets 254 - 30 - 2 = 222 bytes: 30 + 1 + 222 + 1 = 254.
    const std::size_t room = 254 - base.string().size() - 2;  // the two "/" around the name
    const fs::path archive = base / std::string(room, 'a');
    fs::create_directories(archive);
    ASSERT_EQ(archive.string().size() + 1, 254u);
    // The "x" after the slash is byte 255. Were it kept, the path would lead to names starting
    // with "x" in the archive, and X1.CII would not be found.
    testsupport::write_file(site / "EDI.ini", platform::cp932::from_utf8(
                                                  "[PATH]\nOLD_FILE=" + archive.string() + "/x\n"));
    testsupport::write_file(archive / "X1.CII", "x1");
    add_run("R", {"X1.CII"});
    restore().RESTORE_MAIN("20");
    port.messages.clear();
    QTest::mouseClick(restore().Cmd_HUKUGEN, Qt::LeftButton);
    EXPECT_EQ(texts(), (std::vector<std::string>{"選択したEDIファイルを復元しますか？", kDone}));
    EXPECT_EQ(files_in(site / "RCV"), (Files{{"X1.CII", "x1"}}));
}

// Opens run 1 first so that there is a header and a list to clear. For run 99 the screen still
// opens, but header, grid, row count and direction must all be empty, or the restore button could
// act on the run before.
TEST_P(Restore, OpeningClearsThePreviousRunAndAnEmptyListRestoresNothing) {
    restore().RESTORE_MAIN("1");
    ASSERT_EQ(screens::RESTORE_ROWS, 2);
    port.messages.clear();
    restore().RESTORE_MAIN("99");
    EXPECT_EQ(texts(), std::vector<std::string>{"該当するコードがありません"});
    EXPECT_EQ(port.messages[0].icon, platform::Icon::Exclamation);
    EXPECT_TRUE(restore().isVisible());
    EXPECT_EQ(restore().lbl_Tuban->text(), "");
    EXPECT_EQ(restore().lbl_Center_CD->text(), "");
    EXPECT_EQ(restore().GRID_ROWS->rowCount(), 0);
    EXPECT_EQ(screens::RESTORE_ROWS, 0);
    EXPECT_EQ(screens::RESTORE_DIRECTION, "");
    port.messages.clear();
    // With no rows the button returns without even asking the question.
    QTest::mouseClick(restore().Cmd_HUKUGEN, Qt::LeftButton);
    EXPECT_TRUE(port.messages.empty()) << "nothing to restore, nothing asked or reported";

    // The same message as for an unknown run, but here the run's own row exists, so the header is
    // filled.
    restore().RESTORE_MAIN("3");  // a run without steps: header, empty list
    EXPECT_EQ(texts(), std::vector<std::string>{"該当するコードがありません"});
    EXPECT_EQ(restore().lbl_Tuban->text(), "3");
    EXPECT_EQ(screens::RESTORE_ROWS, 0);
}

TEST_P(Restore, CancelAndEscLeaveTheFilesAsTheyAre) {
    add_run("R", {"X1.CII"});
    testsupport::write_file(site / "OLD" / "X1.CII", "x1");
    restore().RESTORE_MAIN("20");
    // Moves the selection to the heading, so that finding row 1 selected after Cancel shows the
    // screen has set it back.
    click_row(restore().GRID, 0);
    port.answers = {platform::Button::Cancel};
    QTest::mouseClick(restore().Cmd_HUKUGEN, Qt::LeftButton);
    EXPECT_TRUE(restore().isVisible());
    EXPECT_TRUE(restore().GRID->selectionModel()->isRowSelected(1, {}));
    EXPECT_EQ(restore().Cmd_Cancel->text(), "ｷｬﾝｾﾙ(&S)");
    QTest::mouseClick(restore().Cmd_Cancel, Qt::LeftButton);
    EXPECT_FALSE(restore().isVisible());
    restore().RESTORE_MAIN("20");
    QTest::keyClick(restore().GRID, Qt::Key_Escape);
    EXPECT_FALSE(restore().isVisible());
    // Covers all three ways out: Cancel at the question, the cancel button and Esc. The archive
    // did hold the file, so a copy would have been possible.
    EXPECT_FALSE(fs::exists(site / "RCV" / "X1.CII"));
}

// Both "/" and "\" separate parts, and blanks around the name are dropped. A last part that is
// empty, "." or ".." gives an empty string, which the restore treats as a file that cannot be
// found; this keeps the names taken from history inside the archive folder.
TEST(RestoreFileName, IsTheLastPartOfTheHistoryName) {
    const std::pair<const char*, const char*> cases[] = {
        {"A.CII", "A.CII"},
        {"/a/b/A.CII", "A.CII"},
        {"C:\\EDI\\OLD\\A.CII", "A.CII"},
        {"../../A.CII", "A.CII"},
        {" A.CII ", "A.CII"},
        {"..", ""},
        {"a/.", ""},
        {"a/", ""},
        {"", ""},
    };
    for (const auto& [history, name] : cases) {
        EXPECT_EQ(screens::restore_file_name(history), name) << history;
    }
}

// Runs each test of the fixture once per database engine that engines() returns, with the engine
// in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, Restore, ::testing::ValuesIn(testsupport::engines()),
                         screens_test::engine_test_name);

}  // namespace
