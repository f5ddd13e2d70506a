// Re-runs of receive ("10") and extraction ("42") steps end to end, every job and transfer
// real: the stand-in communication package and the stand-in translator as child processes,
// the file copy, the hand-over through the operator's dialogs, the run's mail servers, the
// codec, the history in the real database. Each road checks the files where they arrived,
// every row of the new run and the box the screen shows; a package, a translator or a mail
// server that fails stops the chain there.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "mail/mail_session.h"
#include "screens/reproc_request.h"
#include "support/mail_servers.h"
#include "translator_site.h"

namespace jobs::testing_support {
namespace {
namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::write_file;

// Written into the package's settings as its clock, 14 digits of date and time without separators,
// so that what the package stamps does not depend on when the test runs.
constexpr char kClock[] = "20021125090507";

// Fixture for the end-to-end re-runs. SetUp lays out one old run, number 5, and six centers that
// differ in partner type and transfer method. A test places an incoming file, calls rerun, then
// compares the files and the output of run_rows. New runs count up from 6, and the expected file
// names and rows depend on that.
class CommRerun : public TranslatorSite {
  protected:
    // The base class goes first, because the site folder, the database and the settings used below
    // come from it.
    void SetUp() override {
        TranslatorSite::SetUp();
        add_run(5);
        // The folder has to exist before the link and the settings file are placed in VMX.
        fs::create_directories(dir_ / "VMX/STS");
        fs::create_directories(dir_ / "SIDE");
        fs::create_symlink(PACKAGE_STANDIN, dir_ / "VMX/z_tcp");
        configure_package("none");
        // The centers: assembly makers by package (CII and XML partner), mail and hand-over;
        // material makers by file copy and mail.
        add_control("C001", "1", "Z", "C", 5, 6);
        // Partner numbers 7 and 8 must match the file.7.1 and file.8.2 entries of
        // configure_package, as 5 and 6 do for C001.
        add_control("C004", "1", "Z", "X", 7, 8);
        // The four centers from here on pass no package numbers, so those columns stay empty in
        // their control rows.
        add_control("C002", "1", "M", "C");
        add_control("C003", "1", "W", "C");
        add_control("M001", "2", "Z", "C");
        add_control("M002", "2", "M", "C");
        for (const char* center : {"C001", "C002", "C003", "C004", "M001", "M002"}) {
            add_partners(center, {"PARTNER00001"});
        }
        // Class 1001 is what the extraction tests expect to be sent, and source() below supplies
        // its records.
        add_send_classes("PARTNER00001", {"1001"});
        source("1001");
        // Without mail servers domain_ stays empty and the control rows keep their placeholder
        // address; the tests that need mail have to check for this themselves.
        if (!test_mail::env("EDI_MAIL_HOST").empty()) set_up_mail();
    }

    // The stand-in package's settings: each center's partner and file numbers on its
    // package-side files, the partners' folders, a fault.
    void configure_package(const std::string& fault) {
        write_file(dir_ / "VMX/z_tcp.conf",
                   "partners=" + (dir_ / "PARTNERS").string() + "\nfile.5.1=" + side("C001", "R") +
                       "\nfile.6.2=" + side("C001", "S") + "\nfile.7.1=" + side("C004", "R") +
                       "\nfile.8.2=" + side("C004", "S") + "\nclock=" + kClock +
                       "\nfault=" + fault + "\n");
    }
    // Path of a center's package-side file: "R" gives SIDE/C001.recv.CII for C001, any other
    // direction gives SIDE/C001.send.CII. The control row and the package's settings both use it,
    // so the two agree on the place.
    std::string side(const std::string& center, const std::string& direction) const {
        return (dir_ / "SIDE" / (center + (direction == "R" ? ".recv" : ".send") + ".CII"))
            .string();
    }
    // Adds a center's control row. A partner number of 0 means the center has none, and its file
    // number is then left empty too; otherwise the file number is 1 for receiving and 2 for
    // sending. The two package-side paths are filled for every center, since the file copy of M001
    // works on them without any package numbers.
    void add_control(const std::string& code, const std::string& partner_type,
                     const std::string& method, const std::string& format, int rpartner = 0,
                     int spartner = 0) {
        using platform::odbc::Value;
        // Turns 0 into an empty Value instead of storing a zero as if it were a real number.
        auto number = [](int n) { return n ? Value{std::int64_t{n}} : Value{}; };
        // The values are bound by position: eleven placeholders for thirteen columns, as the
        // center name and the terminal name are literals. A new column needs its value at the same
        // place in the list.
        db_->connect().execute(
            R"(INSERT INTO "FL1903EDI制御マスタ" ("センターコード", "センター名", "相手先種別",
                   "送受信方式", "送受信データ形式", "VMX受信相手先番号", "VMX受信ファイル番号",
                   "VMX送信相手先番号", "VMX送信ファイル番号", "VMX受信ファイルパス",
                   "VMX送信ファイルパス", "相手先メールアドレス", "実行端末名")
               VALUES (?, 'センタ', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'WS01'))",
            {code, partner_type, method, format, number(rpartner), number(rpartner ? 1 : 0),
             number(spartner), number(spartner ? 2 : 0), side(code, "R"), side(code, "S"),
             std::string(partner_address())});
    }
    // A source of the stand-in's extraction: the golden local record file of class 1001.
    void source(const std::string& info_class) {
        // The file name is the class followed by .LOC, for example SOURCE/1001.LOC.
        write_file(dir_ / "SOURCE" / (info_class + ".LOC"), golden("loadex01.loc"));
    }

    // The workstation's mail account and profile, and the partner's account.
    void set_up_mail() {
        domain_.emplace(std::initializer_list<std::pair<std::string, std::string>>{
            {"ws", "ws-pass"}, {"partner", "partner-pass"}});
        // The sections only change the fixture's settings in memory; write_settings below puts
        // them into the settings file. The profile name ws is also the base name of the ws.ini
        // written next.
        sections["MAPI"] = {"ProfileName=ws", "Password=ws-pass"};
        sections["MAIL"] = {"MAIL-TEXT=EDIデータです"};
        write_settings();
        using test_mail::env;
        write_file(dir_ / "MAIL/ws.ini",
                   "[SMTP]\r\nServer=" + env("EDI_MAIL_HOST") + "\r\nPort=" +
                       env("EDI_MAIL_SMTP_PORT") + "\r\n[IMAP]\r\nServer=" + env("EDI_MAIL_HOST") +
                       "\r\nPort=" + env("EDI_MAIL_IMAP_PORT") +
                       "\r\n[Account]\r\nUser=" + domain_->address("ws") +
                       "\r\n[TLS]\r\nMode=STARTTLS\r\nCAFile=" + env("EDI_MAIL_CA") + "\r\n");
        // No WHERE clause: every control row gets the partner's real address in place of the
        // placeholder. SetUp therefore calls this after the centers have been added.
        db_->connect().execute(R"(UPDATE "FL1903EDI制御マスタ" SET "相手先メールアドレス" = ?)",
                               {domain_->address("partner")});
    }
    // Placeholder under the reserved .test domain, which does not resolve; set_up_mail replaces it
    // when there are servers.
    std::string partner_address() const { return "partner@nowhere.test"; }

    // The partner mails a file to the workstation; waits until the server has it.
    void partner_mails(const std::string& bytes) {
        mail::Session session(domain_->account("partner", "partner-pass"));
        // The session calls return a value that tests true on failure, hence ASSERT_FALSE. A
        // failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_FALSE(session.logon(mail::Service::Submission));
        mail::OutgoingMessage message;
        message.to = domain_->address("ws");
        message.subject = "EDI";
        message.body = "EDI";
        message.date = 1038200709;
        message.attachments.push_back({"DATA.CII", bytes});
        ASSERT_FALSE(session.send(message));
        mail::Session ws(domain_->account("ws", "ws-pass"));
        ASSERT_FALSE(ws.logon(mail::Service::Mailbox));
        // Submission returns before the mail has reached the mailbox, so the workstation's account
        // is polled: up to 400 times with 25 ms between, about ten seconds. Without the wait the
        // receive step could look too early and find nothing.
        for (int i = 0; i < 400; ++i) {
            // Declared inside the loop so that each poll starts without a result from the one
            // before.
            std::optional<std::uint32_t> uid;
            ASSERT_FALSE(ws.oldest_unread_from(domain_->address("partner"), uid));
            if (uid) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        FAIL() << "the partner's mail did not arrive";
    }
    // The attachment of the workstation's oldest unread mail to the partner.
    std::optional<std::string> partner_received() {
        // Returns nothing when the logon, the search or the fetch fails, when the mail has no
        // attachment, or when about ten seconds pass without a mail. An ASSERT is not possible
        // here because the function returns a value.
        mail::Session session(domain_->account("partner", "partner-pass"));
        if (session.logon(mail::Service::Mailbox)) return std::nullopt;
        for (int i = 0; i < 400; ++i) {
            std::optional<std::uint32_t> uid;
            if (session.oldest_unread_from(domain_->address("ws"), uid)) return std::nullopt;
            if (uid) {
                mail::ReceivedMessage message;
                // The attachment is looked at only once the fetch has succeeded.
                if (session.fetch(*uid, message) || !message.attachment) return std::nullopt;
                return message.attachment->bytes;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return std::nullopt;
    }

    // Re-runs a step of run `old_run` as the processing-information screen's button does
    // (the question answered with OK); the new run's end code. `told` is the box that
    // reported the outcome.
    std::string rerun(const std::string& proc, const std::string& direction,
                      const std::string& partner_type, const std::string& center,
                      const std::string& file = "", int old_run = 5) {
        // Stands for the history row the operator selected on the screen; old_run says which run
        // it belongs to.
        core::HistoryStep step;
        step.通番 = old_run;
        step.送受信種別 = direction;
        step.相手先種別 = partner_type;
        step.処理種別 = proc;
        step.センターコード = center;
        step.ファイル名 = file;
        // Cleared first, so that the last message afterwards is a box of this re-run and not of an
        // earlier one.
        port_.messages.clear();
        ::testing::internal::CaptureStderr();
        // The chain has run to its end when this returns, so the box, the log and the history can
        // be read right after it.
        screens::REPROC_REQUEST(step, [] {});
        log = ::testing::internal::GetCapturedStderr();
        told = port_.messages.empty() ? "" : port_.messages.back().text;
        // Runs are numbered without gaps from SetUp's 5, so the newest is the count plus 4: two
        // runs give 6. Tests that work out the number before the re-run add 5 instead.
        const std::vector<HistoryRow> parent = rows(static_cast<int>(run_count()) + 4);
        return parent.empty() ? "no run" : parent.front().終了コード;
    }

    // Every row of the run: processing type, end and detail code, the file name relative to
    // the site ("" none), parent first.
    std::vector<std::string> run_rows(int run) {
        // One string per row makes a whole run comparable in a single check. A step reads "10 0000
        // 0000 RCV/...", and a parent row ends in two blanks because its detail code and file name
        // are empty.
        std::vector<std::string> out;
        for (const HistoryRow& r : rows(run)) {
            std::string file = r.ファイル名;
            const std::string site = dir_.path().string() + "/";
            // Finding the site folder at position 0 means the name starts with it. Names outside
            // the site stay absolute and would show up in the comparison.
            if (file.rfind(site, 0) == 0) file = file.substr(site.size());
            // A row that was never closed gets the suffix " (open)", so an exact comparison also
            // proves that the steps were ended.
            out.push_back(r.処理種別 + " " + r.終了コード + " " + r.詳細コード + " " + file +
                          (r.ended ? "" : " (open)"));
        }
        return out;
    }
    // Name of a received file relative to the site, in the form run_rows reports. The rest is
    // ".CII" for the file as it arrived or "1001.LOC" for the decoded class.
    static std::string rcv_name(int run, const std::string& center, const std::string& rest) {
        return "RCV/" + received_stem(run, center) + rest;
    }
    // Empty when the re-run showed no box.
    std::string told;
    // Has a value only after set_up_mail; check for mail servers before using it.
    std::optional<test_mail::Domain> domain_;

    // The same for files to be sent: "1001.LOC" for the extracted class, ".CII" for the encoded
    // file.
    static std::string snd_name(int run, const std::string& center, const std::string& rest) {
        return "SND/" + send_stem(run, center) + rest;
    }
};

TEST_P(CommRerun, AnAssemblyMakersReceiveThroughThePackageIsConvertedAndRegistered) {
    for (const char* center : {"C001", "C004"}) {  // a CII and an XML partner
        SCOPED_TRACE(center);
        // The receive partner numbers from SetUp, which also name the partner's folder under
        // PARTNERS.
        const int partner = center == std::string("C001") ? 5 : 7;
        write_file(dir_ / "PARTNERS" / std::to_string(partner) / "outbox/0001.CII",
                   golden("loadex01.cii"));
        // Taken before the re-run creates its run: one run so far gives 6, and the second round
        // gives 7.
        const int run = static_cast<int>(run_count()) + 5;
        // The first round leaves this file behind. If it stayed, the second round's check of STORE
        // would pass even without a registration.
        fs::remove(dir_ / "STORE/1001.LOC");

        EXPECT_EQ(rerun("10", "R", "1", center), "0000") << log;
        EXPECT_EQ(told, "組立メーカデータ受信処理は成功しました");
        EXPECT_EQ(read_file(dir_ / rcv_name(run, center, ".CII")), golden("loadex01.cii"));
        EXPECT_EQ(read_file(dir_ / rcv_name(run, center, "1001.LOC")),
                  golden("loadex01.decoded.loc"));
        EXPECT_EQ(read_file(dir_ / "STORE/1001.LOC"), golden("loadex01.decoded.loc"));
        EXPECT_FALSE(fs::exists(side(center, "R"))) << "the package-side file is taken";
        // The chain is receive "10", conversion "31" and registration "41" under the parent "01".
        // The receive row of an assembly maker carries no file name, unlike that of a material
        // maker further below.
        EXPECT_EQ(run_rows(run), (std::vector<std::string>{
                                     "01 0000  ",
                                     "10 0000 0000 ",
                                     "31 0000 0000 " + rcv_name(run, center, ".CII"),
                                     "41 0000 0000 " + rcv_name(run, center, "1001.LOC"),
                                 }));
    }
}

// The road out runs from extraction "42" through conversion "32" to sending "20" under the parent
// "02". No input needs placing, because SetUp has already supplied the records of class 1001.
TEST_P(CommRerun, AnAssemblyMakersExtractionIsConvertedAndSentThroughThePackage) {
    EXPECT_EQ(rerun("42", "S", "1", "C001"), "0000") << log;
    EXPECT_EQ(told, "組立メーカEDI抽出処理は成功しました");
    const int run = 6;
    const std::string cii = read_file(dir_ / snd_name(run, "C001", ".CII"));
    EXPECT_NE(cii.find("PARTNER00001"), std::string::npos);
    // The file arrives with partner 6, the sending number of C001, not with 5. Its name is the run
    // in eight digits followed by the name of the package-side file.
    EXPECT_EQ(read_file(dir_ / "PARTNERS/6/inbox/00000006_C001.send.CII"), cii);
    // Unlike after a receive, the package-side file is still there once it has been sent.
    EXPECT_EQ(read_file(side("C001", "S")), cii);
    EXPECT_EQ(run_rows(run), (std::vector<std::string>{
                                 "02 0000  ",
                                 "42 0000 0000 " + snd_name(run, "C001", "1001.LOC"),
                                 "32 0000 0000 " + snd_name(run, "C001", "1001.LOC"),
                                 "20 0000 0000 " + snd_name(run, "C001", ".CII"),
                             }));
}

TEST_P(CommRerun, AMaterialMakersFileCopyReceivesAndSends) {
    // For the file copy the test plays the package and puts the incoming file straight on the
    // center's package-side path.
    write_file(side("M001", "R"), golden("loadex01.cii"));
    EXPECT_EQ(rerun("10", "R", "2", "M001"), "0000") << log;
    EXPECT_EQ(told, "材料メーカデータ受信処理は成功しました");
    EXPECT_FALSE(fs::exists(side("M001", "R"))) << "the file copy takes the package's file";
    EXPECT_EQ(read_file(dir_ / rcv_name(6, "M001", ".CII")), golden("loadex01.cii"));
    const std::vector<std::string> received = run_rows(6);
    // Stops here if a row is missing, since the checks below index into the list.
    ASSERT_EQ(received.size(), 4u);
    // A material maker's parent row is "03" for receiving and, as the second half shows, for
    // sending too.
    EXPECT_EQ(received[0], "03 0000  ");
    EXPECT_EQ(received[1], "10 0000 0000 " + rcv_name(6, "M001", ".CII"));
    EXPECT_EQ(received[2], "31 0000 0000 " + rcv_name(6, "M001", ".CII"));
    // Compares the first eight characters, the type and the end code, and leaves the detail code
    // and file name open.
    EXPECT_EQ(received[3].substr(0, 8), "41 0000 ");

    // Again a re-run of run 5, but the receive above has used number 6, so this one becomes run 7.
    EXPECT_EQ(rerun("42", "S", "2", "M001"), "0000") << log;
    const std::string cii = read_file(dir_ / snd_name(7, "M001", ".CII"));
    EXPECT_EQ(read_file(side("M001", "S")), cii);
    EXPECT_EQ(run_rows(7), (std::vector<std::string>{
                               "03 0000  ",
                               "42 0000 0000 " + snd_name(7, "M001", "1001.LOC"),
                               "32 0000 0000 " + snd_name(7, "M001", "1001.LOC"),
                               "20 0000 0000 " + snd_name(7, "M001", ".CII"),
                           }));
}

TEST_P(CommRerun, AnAssemblyMakersHandOverReceivesAndSends) {
    write_file(dir_ / "HANDED/IN.CII", golden("loadex01.cii"));
    // The answer has to be in place before the re-run, because the dialog is answered from this
    // list while the job runs.
    port_.dialog_answers = {(dir_ / "HANDED/IN.CII").string()};
    EXPECT_EQ(rerun("10", "R", "1", "C003"), "0000") << log;
    // The file the operator handed over is taken away, not copied.
    EXPECT_FALSE(fs::exists(dir_ / "HANDED/IN.CII"));
    EXPECT_EQ(read_file(dir_ / rcv_name(6, "C003", ".CII")), golden("loadex01.cii"));
    EXPECT_EQ(run_rows(6).size(), 4u);
    EXPECT_EQ(run_rows(6).back().substr(0, 8), "41 0000 ");

    // For sending, the answer is the path the file is to be saved under.
    port_.dialog_answers = {(dir_ / "HANDED/OUT.CII").string()};
    EXPECT_EQ(rerun("42", "S", "1", "C003"), "0000") << log;
    EXPECT_EQ(read_file(dir_ / "HANDED/OUT.CII"), read_file(dir_ / snd_name(7, "C003", ".CII")));
    EXPECT_EQ(run_rows(7).back(), "20 0000 0000 " + snd_name(7, "C003", ".CII"));
}

TEST_P(CommRerun, MailPartnersReceiveAndSendThroughTheMailServers) {
    // Has to come before the first use of domain_, which is empty when no servers are set.
    EDI_REQUIRE_MAIL_SERVERS();
    for (const auto& [center, partner_type] :
         std::vector<std::pair<std::string, std::string>>{{"C002", "1"}, {"M002", "2"}}) {
        SCOPED_TRACE(center);
        partner_mails(golden("loadex01.cii"));
        // Each round makes two runs: 6 and 7 for C002, then 8 and 9 for M002.
        const int run = static_cast<int>(run_count()) + 5;
        EXPECT_EQ(rerun("10", "R", partner_type, center), "0000") << log;
        EXPECT_EQ(read_file(dir_ / rcv_name(run, center, ".CII")), golden("loadex01.cii"));
        const std::vector<std::string> received = run_rows(run);
        ASSERT_EQ(received.size(), 4u);
        // Both partner types receive by the same mail, yet only the material maker's row names the
        // file.
        EXPECT_EQ(received[1],
                  "10 0000 0000 " + (partner_type == "2" ? rcv_name(run, center, ".CII") : ""));
        EXPECT_EQ(received[3].substr(0, 8), "41 0000 ");

        EXPECT_EQ(rerun("42", "S", partner_type, center), "0000") << log;
        const std::string cii = read_file(dir_ / snd_name(run + 1, center, ".CII"));
        // An empty result never equals the file's text, so a mail that did not arrive fails here
        // as well.
        EXPECT_EQ(partner_received(), cii);
        EXPECT_EQ(run_rows(run + 1).back(), "20 0000 0000 " + snd_name(run + 1, center, ".CII"));
    }
}

TEST_P(CommRerun, AFailingPackageTranslatorOrMailServerStopsTheChainThere) {
    // The package reports the partner's refusal: the receive step ends the run.
    configure_package("error_status");
    write_file(dir_ / "PARTNERS/5/outbox/0001.CII", golden("loadex01.cii"));
    EXPECT_EQ(rerun("10", "R", "1", "C001"), "5001");
    EXPECT_EQ(told, "組立メーカデータ受信処理は失敗しました");
    // The parent takes over the code of the failing step, and there is no "31" row because the
    // chain ended at "10".
    EXPECT_EQ(run_rows(6), (std::vector<std::string>{"01 5001  ", "10 5001 0012 "}));
    EXPECT_FALSE(fs::exists(dir_ / rcv_name(6, "C001", ".CII")));

    // The package ends without a status: "5002" with detail "0000".
    configure_package("no_status");
    EXPECT_EQ(rerun("42", "S", "1", "C001"), "5002");
    // The failure hits the last step: extraction and conversion have run before it, and the parent
    // again carries the step's code.
    EXPECT_EQ(run_rows(7).back(), "20 5002 0000 ");
    EXPECT_EQ(run_rows(7).front(), "02 5002  ");

    // The translator leaves no status file: registration ends the receive with "4100".
    configure_package("none");
    write_file(dir_ / "PARTNERS/5/outbox/0001.CII", golden("loadex01.cii"));
    translator_settings["NO_STATUS"] = "1";
    write_settings();
    EXPECT_EQ(rerun("10", "R", "1", "C001"), "4100") << log;
    const std::vector<std::string> rows8 = run_rows(8);
    EXPECT_EQ(rows8.front(), "01 4100  ");
    EXPECT_EQ(rows8.size(), 3u) << "10 and 31, no registration row";
    // ... and an extraction that fails sends nothing.
    EXPECT_EQ(rerun("42", "S", "1", "C001"), "4100");
    EXPECT_EQ(told, "組立メーカEDI抽出処理は失敗しました");
    // A failed extraction leaves just the parent row, without a "42" row of its own.
    EXPECT_EQ(run_rows(9), std::vector<std::string>{"02 4100  "});
    EXPECT_FALSE(fs::exists(dir_ / "PARTNERS/6/inbox/00000009_C001.send.CII"));
    // Takes the fault back before the last case.
    translator_settings.erase("NO_STATUS");
    write_settings();

    // A mail server that is down: the mail receive ends with "5100" and detail "9999".
    if (test_mail::env("EDI_MAIL_HOST").empty()) GTEST_SKIP() << "no mail servers";
    // Replaces the working profile with one that points to port 1 of the local machine, where no
    // mail server listens, so the connection is refused.
    write_file(dir_ / "MAIL/ws.ini",
               "[SMTP]\r\nServer=127.0.0.1\r\nPort=1\r\n[IMAP]\r\nServer=127.0.0.1\r\nPort=1\r\n"
               "[Account]\r\nUser=" +
                   domain_->address("ws") + "\r\n[TLS]\r\nMode=NONE\r\n");
    EXPECT_EQ(rerun("10", "R", "1", "C002"), "5100");
    EXPECT_EQ(run_rows(10), (std::vector<std::string>{"01 5100  ", "10 5100 9999 "}));
    // rerun emptied the list beforehand, so the count covers this re-run alone. The box reporting
    // the outcome does not begin with "Error " and is not counted; it comes last and is checked
    // through told.
    const auto error_boxes =
        std::count_if(port_.messages.begin(), port_.messages.end(),
                      [](const auto& m) { return m.text.rfind("Error ", 0) == 0; });
    EXPECT_EQ(error_boxes, 1) << "the mail's one error box";
    EXPECT_EQ(told, "組立メーカデータ受信処理は失敗しました");
}

TEST_P(CommRerun, AReRunOfAStepThatAReRunCreatedFindsItsFilesAgain) {
    write_file(side("M001", "R"), golden("loadex01.cii"));
    // An ASSERT, because the next re-run works on the files and rows this one leaves.
    ASSERT_EQ(rerun("10", "R", "2", "M001"), "0000") << log;
    // The conversion step "31" of run 6 re-run: its recorded file becomes run 7's.
    const std::string recorded = (dir_ / rcv_name(6, "M001", ".CII")).string();
    // Passes 6 as the old run, so the step to repeat belongs to a run that was itself a re-run.
    EXPECT_EQ(rerun("31", "R", "2", "M001", recorded, 6), "0000") << log;
    EXPECT_TRUE(fs::exists(dir_ / rcv_name(7, "M001", ".CII")));
    EXPECT_EQ(run_rows(7).at(1), "31 0000 0000 " + rcv_name(7, "M001", ".CII"));

    // The send step "20" of an extraction re-run: its recorded file is sent again.
    ASSERT_EQ(rerun("42", "S", "1", "C001"), "0000") << log;
    const std::string sent = (dir_ / snd_name(8, "C001", ".CII")).string();
    // Run 8 has left its file here. With it gone, a file at this path shows that the second
    // sending took place.
    fs::remove(side("C001", "S"));
    EXPECT_EQ(rerun("20", "S", "1", "C001", sent, 8), "0000") << log;
    EXPECT_EQ(read_file(side("C001", "S")), read_file(dir_ / snd_name(9, "C001", ".CII")));
    // A re-run starts at the chosen step: there is no "42" or "32" row, and the sent file bears
    // the number of run 9.
    EXPECT_EQ(run_rows(9), (std::vector<std::string>{
                               "02 0000  ",
                               "20 0000 0000 " + snd_name(9, "C001", ".CII"),
                           }));
}

// Runs every test above once for each database engine, named by engine_test_name.
INSTANTIATE_TEST_SUITE_P(Engines, CommRerun, ::testing::ValuesIn(testsupport::engines()),
                         engine_test_name);

}  // namespace
}  // namespace jobs::testing_support
