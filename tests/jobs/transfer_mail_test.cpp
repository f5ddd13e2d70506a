// The mail transfer against the run's real mail servers (Postfix delivering into Dovecot):
// a send's message as it arrives in the partner's mailbox, receives taking the partner's
// unread mail oldest first, one message a run, and every failure ending in "9999" with one
// error box that holds nothing of the account, the password or the server.
#include "jobs/transfer_mail.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "core/settings.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "support/mail_servers.h"
#include "support/scripted_operator_port.h"
#include "support/test_db.h"

namespace jobs {
namespace {

namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::write_file;

// Holds each byte value once, NUL, CR, LF and the upper half included, to show that a file
// survives the encoding of the mail unchanged. The counter is an int because a char could not
// reach 256.
std::string all_bytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    return bytes;
}

// Run 12 and center "C001" are the values spelled out in stem_ and received_; a test that passes
// others has to build its own file names.
XFER_REC request(const std::string& direction, const std::string& format,
                 const std::string& address, double run = 12, const std::string& center = "C001") {
    XFER_REC r;
    r.センターコード = center;
    r.通番 = run;
    r.送受信種別 = direction;
    r.送受信データ形式 = format;
    r.Pi_相手先メールアドレス = address;
    return r;
}

// A site: EDI.ini two levels above the program with the [MAPI] and [MAIL] keys, the mail
// profile of the workstation's account, the work folders, a fixed clock, the scripted port.
class MailSite : public ::testing::Test {
  protected:
    void SetUp() override {
        // The ini file is found from the program's path, so this line leads the code to the
        // EDI.ini that write_ini makes in site_.
        core::set_executable_path((site_ / "EDI/BIN/edi_history").string());
        fs::create_directories(site_ / "EDI/BIN");
        fs::create_directories(site_ / "RCV");
        fs::create_directories(site_ / "SND");
        core::SETTING = {};
        core::SETTING.EDIINFIL = (site_ / "RCV").string() + "/";
        core::SETTING.EDIOUTFIL = (site_ / "SND").string() + "/";
        // The send puts this reading into the subject, which lets the send test compare the
        // subject as a whole.
        platform::set_clock([] { return platform::ClockReading{{2002, 11, 25}, {14, 5, 9}}; });
        platform::set_port(&port_);
        // The text holds a backslash and an "n" as two characters, as an ini line must; the send
        // turns them into a line break.
        write_ini("ws", password_, "EDIデータを送ります\\nよろしく");
        write_profile("ws", "");
    }
    void TearDown() override {
        // Port, clock, settings and program path are all global, so each one set in SetUp is taken
        // back here. The port matters most, since it points into the fixture.
        platform::set_port(nullptr);
        platform::set_clock({});
        core::SETTING = {};
        core::set_executable_path("");
    }

    void write_ini(const std::string& profile, const std::string& password,
                   const std::string& text) {
        // The whole file is written each time, in CP932, so a test swaps the profile name or the
        // password by calling this again.
        write_file(site_ / "EDI.ini",
                   platform::cp932::from_utf8("[MAPI]\r\nProfileName=" + profile +
                                              "\r\nPassword=" + password +
                                              "\r\n[MAIL]\r\nMAIL-TEXT=" + text + "\r\n"));
    }
    // The workstation's profile; `tls` extra lines for the [TLS] section.
    void write_profile(const std::string& name, const std::string& tls, int smtp_port = 0,
                       int imap_port = 0) {
        using test_mail::env;
        // A port of 0 stands for the one from the environment. A filled `tls` replaces both
        // default lines, so a caller that still needs the CA file has to name it itself. The user
        // is "ws" whatever the profile is called.
        write_file(
            site_ / "MAIL" / (name + ".ini"),
            "[SMTP]\r\nServer=" + env("EDI_MAIL_HOST") + "\r\nPort=" +
                std::to_string(smtp_port ? smtp_port : test_mail::env_port("EDI_MAIL_SMTP_PORT")) +
                "\r\n[IMAP]\r\nServer=" + env("EDI_MAIL_HOST") + "\r\nPort=" +
                std::to_string(imap_port ? imap_port : test_mail::env_port("EDI_MAIL_IMAP_PORT")) +
                "\r\n[Account]\r\nUser=" + domain_.address("ws") + "\r\n[TLS]\r\n" +
                (tls.empty() ? "Mode=STARTTLS\r\nCAFile=" + env("EDI_MAIL_CA") + "\r\n" : tls));
    }

    // Sends a message from `user` to the workstation and waits until it is in its mailbox.
    void deliver(const std::string& user, const std::string& password, const std::string& subject,
                 std::vector<mail::Attachment> attachments) {
        // Counted before sending, so the wait at the end is for one message more than there were.
        // As each call waits, successive messages also arrive in the order of the calls.
        const std::size_t before = mailbox_count();
        mail::Session session(domain_.account(user, password));
        auto error = session.logon(mail::Service::Submission);
        // An ASSERT in a helper returns from the helper only; the calling test goes on with the
        // failure recorded.
        ASSERT_FALSE(error) << error->description;
        mail::OutgoingMessage message;
        message.to = domain_.address("ws");
        message.subject = subject;
        message.body = "body";
        // The same for each message, so the order that the receive test expects cannot come from
        // this date.
        message.date = 1038200709;
        message.attachments = std::move(attachments);
        error = session.send(message);
        ASSERT_FALSE(error) << error->description;
        wait_for_count(before + 1);
    }
    // Puts a message of raw bytes straight into the workstation's Maildir.
    void deliver_raw(const std::string& bytes, const std::string& unique) {
        // The tmp and new folders must exist before a file can be placed in them.
        open_mailbox();
        const fs::path box = domain_.maildir("ws");
        struct stat owner {};
        ASSERT_EQ(::stat(box.c_str(), &owner), 0);
        // Written in tmp and then renamed into new, as Maildir asks: the rename is one step, so
        // Dovecot finds no half-written message. `unique` becomes the file name and must differ
        // from message to message.
        const fs::path tmp = box / "tmp" / unique, target = box / "new" / unique;
        write_file(tmp, bytes);
        // A file made by root belongs to root, and the mailbox's owner could then be kept from
        // reading it. Without root rights a file cannot be given to another user, so the step is
        // skipped.
        if (::getuid() == 0) {
            ASSERT_EQ(::chown(tmp.c_str(), owner.st_uid, owner.st_gid), 0);
        }
        fs::rename(tmp, target);
    }
    // Logs in once, so that Dovecot lays out the Maildir.
    void open_mailbox() {
        // A "new" folder already there means that an earlier login or delivery has laid the
        // Maildir out.
        if (fs::exists(domain_.maildir("ws") / "new")) return;
        mail::Session session(domain_.account("ws", password_));
        auto error = session.logon(mail::Service::Mailbox);
        ASSERT_FALSE(error) << error->description;
    }
    std::size_t mailbox_count() const {
        std::size_t n = 0;
        // A message starts in "new" and moves to "cur" once a mail session has seen it, so both
        // have to be counted. A folder that does not exist yet sets ec and counts as 0 instead of
        // throwing.
        for (const char* sub : {"new", "cur"}) {
            std::error_code ec;
            for (auto it = fs::directory_iterator(domain_.maildir("ws") / sub, ec);
                 !ec && it != fs::directory_iterator(); it.increment(ec)) {
                ++n;
            }
        }
        return n;
    }
    void wait_for_count(std::size_t count) {
        // At most 400 pauses of 25 ms, about ten seconds, for a delivery that runs in other
        // processes.
        for (int i = 0; i < 400 && mailbox_count() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        ASSERT_GE(mailbox_count(), count) << "mail not delivered";
    }

    // The partner's oldest unread message from the workstation, waited for.
    std::optional<mail::ReceivedMessage> partner_mail() {
        mail::Session session(domain_.account("partner", "partner-secret"));
        // ASSERT needs a void function, so errors are recorded with ADD_FAILURE and end in
        // nullopt. When the ten seconds of polling below pass without mail, nullopt comes back
        // with no failure recorded, and the caller has to check for it.
        if (auto error = session.logon(mail::Service::Mailbox)) {
            ADD_FAILURE() << error->description;
            return std::nullopt;
        }
        for (int i = 0; i < 400; ++i) {
            std::optional<std::uint32_t> uid;
            if (auto error = session.oldest_unread_from(domain_.address("ws"), uid)) {
                ADD_FAILURE() << error->description;
                return std::nullopt;
            }
            if (uid) {
                mail::ReceivedMessage message;
                if (auto error = session.fetch(*uid, message)) {
                    ADD_FAILURE() << error->description;
                    return std::nullopt;
                }
                // Marked as read so that a second call would give the next message. An empty
                // optional means success here, hence EXPECT_FALSE.
                EXPECT_FALSE(session.mark_read(*uid));
                return message;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return std::nullopt;
    }

    fs::path rcv(const std::string& name) const { return site_ / "RCV" / name; }
    fs::path snd(const std::string& name) const { return site_ / "SND" / name; }
    std::vector<std::string> rcv_files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(site_ / "RCV"))
            names.push_back(entry.path().filename().string());
        // directory_iterator promises no order, so the names are sorted to give a stable list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // No box, progress line or file name holds the password, the login or the server.
    void expect_no_secrets() {
        // calls also holds the progress lines, as "progress add ...", so the search covers them
        // together with the box texts.
        std::vector<std::string> texts = port_.calls;
        for (const auto& m : port_.messages) texts.push_back(m.text);
        for (const std::string& text : texts) {
            for (const std::string& secret :
                 {password_, domain_.address("ws"), std::string("127.0.0.1")}) {
                EXPECT_EQ(text.find(secret), std::string::npos) << text;
            }
        }
    }

    // Must equal the password given to "ws" in domain_: write_ini puts this one into EDI.ini, and
    // the accounts of the test servers are made from the other.
    const std::string password_ = "ws-pass-6f1c";
    testsupport::TempDir site_;
    platform::ScriptedOperatorPort port_;
    test_mail::Domain domain_{
        {"ws", "ws-pass-6f1c"}, {"partner", "partner-secret"}, {"other", "other-secret"}};
    // The name without extension for run 12 and center "C001": eight digits, the direction, and
    // the center code filled with "_" to twelve places.
    const std::string stem_ = "00000012_SND_C001________";
    const std::string received_ = "00000012_RCV_C001________";
};

// The check is stricter than that of the file copy: lower case, full-width letters and blanks
// around a letter are all refused with 99.
TEST(MailParamCheck, OnlyExactLettersAndFilledFieldsPass) {
    struct Case {
        XFER_REC r;
        int expected;
    };
    // The serial must be a whole number that fits the eight digits of the file name: 99999999
    // passes, while 100000000, 1.5 and -1 do not.
    const Case cases[] = {
        {request("R", "C", "p@x.test"), 0},
        {request("S", "X", "p@x.test"), 0},
        {request("s", "C", "p@x.test"), 99},
        {request("S", "c", "p@x.test"), 99},
        {request("Ｓ", "C", "p@x.test"), 99},
        {request(" S", "C", "p@x.test"), 99},
        {request("S", "C ", "p@x.test"), 99},
        {request("S", "", "p@x.test"), 99},
        {request("S", "C", ""), 99},
        {request("S", "C", "p@x.test", 12, ""), 99},
        {request("S", "C", "p@x.test", 12, "../C1"), 99},          // would leave the work folder
        {request("S", "C", "p@x.test", 12, "C0123456789AB"), 99},  // longer than twelve
        {request("S", "C", "p@x.test", 1.5), 99},
        {request("S", "C", "p@x.test", -1), 99},
        {request("S", "C", "p@x.test", 100000000), 99},
        {request("S", "C", "p@x.test", 99999999), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r.送受信種別 + "|" + c.r.送受信データ形式 + "|" + c.r.センターコード + "|" +
                     std::to_string(c.r.通番));
        EXPECT_EQ(MAIL_PARAM_CHECK(c.r), c.expected);
    }
}

TEST(EscNewlineExpand, BackslashNBecomesCrLf) {
    // A backslash does not escape another one: in a, \, \, n, b the first backslash stays and the
    // second forms the line break with the "n". A backslash before any other character, a capital
    // "N" included, or at the end of the text stays as it is.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"a\\nb", "a\r\nb"},
        {"\\n", "\r\n"},
        {"a\\\\nb", "a\\\r\nb"},
        {"a\\b", "a\\b"},
        {"end\\", "end\\"},
        {"\\n\\n", "\r\n\r\n"},
        {"改行\\nです", "改行\r\nです"},
        {"\\N", "\\N"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ESC_NEWLINE_EXPAND(in), out) << in;
}

TEST_F(MailSite, RejectedRequestShowsAndUnloadsTheWindowOnly) {
    // The lower-case "s" fails the parameter check, so the window is opened and closed without a
    // single progress line or box.
    XFER_REC r = request("s", "C", domain_.address("partner"));
    EXPECT_EQ(MAIL_TRANSFER(r), 9);
    EXPECT_EQ(r.RESULT, "9999");
    EXPECT_EQ(port_.calls,
              (std::vector<std::string>{"progress clear", "progress open", "progress close"}));
    EXPECT_TRUE(port_.messages.empty());
}

TEST_F(MailSite, MissingIniIsAnErrorOfTheTransferNotTheEndOfTheProgram) {
    fs::remove(site_ / "EDI.ini");
    XFER_REC r = request("S", "C", domain_.address("partner"));
    EXPECT_EQ(MAIL_TRANSFER(r), 9);
    EXPECT_EQ(r.RESULT, "9999");
    // The error is shown in a box and returned as 9, and the port was not told to end the program.
    EXPECT_FALSE(port_.ended);
    ASSERT_EQ(port_.messages.size(), 1u);
    EXPECT_EQ(port_.messages[0].text, "INIﾌｧｲﾙ読込エラー");
    // The parameter check comes before the reading of the ini, so its line is the only one shown.
    EXPECT_EQ(port_.progress_lines, std::vector<std::string>{"パラメータチェック"});
}

TEST_F(MailSite, SendWithoutSendFileFails) {
    // Two names close to the right one, a longer extension and another serial, neither of which
    // may be taken for the send file of run 12.
    write_file(snd(stem_ + ".CII.bak"), "copy");
    write_file(snd("00000013_SND_C001________.CII"), "another run");
    XFER_REC r = request("S", "C", domain_.address("partner"));
    EXPECT_EQ(MAIL_TRANSFER(r), 9);
    EXPECT_EQ(r.RESULT, "9999");
    EXPECT_EQ(MAIL_FILE_COUNT, 0);
    // The missing file is reported as the last progress line and not in a box, and no logon line
    // follows it.
    EXPECT_EQ(port_.progress_lines.back(), "送信添付ファイルなし");
    EXPECT_TRUE(port_.messages.empty());
}

// A send file that turned into something else than a regular file after the listing (a
// FIFO, a folder) is not attached, and the transfer does not wait on it.
TEST_F(MailSite, ASendFileThatIsNoLongerARegularFileIsNotAttached) {
    // Opening a FIFO for reading normally blocks until a writer comes, and none comes here: code
    // that simply opened the file would hang the test.
    ASSERT_EQ(::mkfifo(snd(stem_ + ".CII").c_str(), 0600), 0);
    fs::create_directory(snd(stem_ + "0002.XML"));
    // MAPI_ATTACH_SET is called directly with the names filled in by hand, which puts the test
    // behind the step that lists the files. emplace() starts each pass with a new message, so an
    // attachment can only come from this call.
    for (const std::string& name : {stem_ + ".CII", stem_ + "0002.XML"}) {
        MAPI_MESSAGES.emplace();
        MAIL_FILE_NAMES = {name};
        EXPECT_NE(MAPI_ATTACH_SET(), 0) << name;
        EXPECT_TRUE(MAPI_MESSAGES->attachments.empty()) << name;
    }
}

TEST_F(MailSite, CiiSendArrivesWithSubjectBodyAndTheFileByteForByte) {
    EDI_REQUIRE_MAIL_SERVERS();
    // Two rounds of the 256 values give 512 bytes, so the last value is also followed by the
    // first.
    const std::string bytes = all_bytes() + all_bytes();
    write_file(snd(stem_ + ".CII"), bytes);
    write_file(snd(stem_ + ".CII.bak"), "an old copy");  // a whole-name match only
    write_file(snd("x" + stem_ + ".CII"), "not this run's");
    XFER_REC r = request("S", "C", domain_.address("partner"));
    ASSERT_EQ(MAIL_TRANSFER(r), 0) << (port_.messages.empty() ? "" : port_.messages[0].text);
    EXPECT_EQ(r.RESULT, "0000");
    EXPECT_EQ(MAIL_FILE_COUNT, 1);
    // The full list fixes the order of the steps: the ini is read before the logon, the recipient
    // is set before the attachment, and the logoff comes before the window closes.
    EXPECT_EQ(
        port_.calls,
        (std::vector<std::string>{
            "progress clear", "progress open", "progress add パラメータチェック",
            "progress add INIファイル読込み", "progress add 送信処理開始", "progress add ログオン",
            "progress add メッセージを作成", "progress add Pi_Rec.Pi_相手先メールアドレス",
            "progress add " + domain_.address("partner"), "progress add 受信者オブジェクトの作成",
            "progress add 添付ファイル作成", "progress add 送信", "progress add ログオフ",
            "progress close"}));
    // Neither the session nor the password may remain in the globals once the transfer has
    // returned.
    EXPECT_FALSE(MAPI_SESSION);
    EXPECT_TRUE(MAPI_PASSWORD.empty());

    auto got = partner_mail();
    ASSERT_TRUE(got);
    // Date and time are those of the clock set in SetUp, 2002-11-25 and 14:05:09.
    EXPECT_EQ(got->subject, "EDIデータ2002/11/25 14:05:09送信");
    EXPECT_EQ(got->text, "EDIデータを送ります\r\nよろしく");
    ASSERT_TRUE(got->attachment);
    EXPECT_EQ(got->attachment->file_name, stem_ + ".CII");
    // Compared inside EXPECT_TRUE, so a mismatch does not print the raw bytes into the test
    // output.
    EXPECT_TRUE(got->attachment->bytes == bytes);
    EXPECT_EQ(read_file(snd(stem_ + ".CII")), bytes);  // the send file stays
}

TEST_F(MailSite, XmlSendAttachesEveryDocumentOfTheRunInNameOrder) {
    EDI_REQUIRE_MAIL_SERVERS();
    // Created before the bare name to show that the order of creation plays no part. The extension
    // matches in either case, and "0002" after the stem counts as a further document where "12"
    // does not.
    write_file(snd(stem_ + "0002.XML"), "<b/>");
    // The text holds raw Shift_JIS bytes; the comparison at the end shows that they are sent as
    // they are and not converted.
    write_file(snd(stem_ + ".xml"),
               "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<a>\x83\x65</a>");
    write_file(snd(stem_ + "12.XML"), "not a document of the run");
    XFER_REC r = request("S", "X", domain_.address("partner"));
    ASSERT_EQ(MAIL_TRANSFER(r), 0);
    EXPECT_EQ(MAIL_FILE_COUNT, 2);
    // The bare name comes first because "." sorts before the digit "0".
    EXPECT_EQ(MAIL_FILE_NAMES, (std::vector<std::string>{stem_ + ".xml", stem_ + "0002.XML"}));
    // The partner receives the first of them as the attachment it takes.
    auto got = partner_mail();
    ASSERT_TRUE(got);
    ASSERT_TRUE(got->attachment);
    EXPECT_EQ(got->attachment->bytes, read_file(snd(stem_ + ".xml")));
}

TEST_F(MailSite, ReceiveTakesOneMessageARunOldestFirstAndNeverTwice) {
    EDI_REQUIRE_MAIL_SERVERS();
    open_mailbox();
    // Nothing from the partner yet: done, no file.
    XFER_REC none = request("R", "C", domain_.address("partner"), 11);
    // An empty search is a success with result 0: the run goes through all its steps and simply
    // writes no file.
    ASSERT_EQ(MAIL_TRANSFER(none), 0);
    EXPECT_TRUE(rcv_files().empty());
    EXPECT_EQ(
        port_.progress_lines,
        (std::vector<std::string>{"パラメータチェック", "INIファイル読込み", "受信処理開始",
                                  "ログオン", "受信トレイ検索", "添付ファイル格納", "ログオフ"}));

    // Four messages in a fixed order, with one from another sender between the first two of the
    // partner. The attachment names with folder parts must have no influence on where the bytes
    // are written.
    deliver("partner", "partner-secret", "first", {{"a.CII", "first file"}});
    deliver("other", "other-secret", "from someone else", {{"x.CII", "other's file"}});
    deliver("partner", "partner-secret", "second",
            {{"../../etc/evil", std::string("second\0file", 11)}});
    deliver("partner", "partner-secret", "third", {{"/tmp/abs.CII", "third file"}});
    // The length 11 is needed, six letters, NUL and four letters, because a string built from the
    // literal alone would stop at the NUL.
    const std::string expected[] = {"first file", std::string("second\0file", 11), "third file"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The local part is in capitals although the mail came from "partner", so the sender has
        // to match without regard to case.
        XFER_REC r = request("R", "C", "PARTNER@" + domain_.name(), 20 + i);
        ASSERT_EQ(MAIL_TRANSFER(r), 0)
            << (port_.messages.empty() ? "" : port_.messages.back().text);
        // "000000" and the two digits of 20 to 22 make up the eight digits of the serial; each run
        // thus has a work file of its own.
        const std::string name = "000000" + std::to_string(20 + i) + "_RCV_C001________.CII";
        EXPECT_EQ(read_file(rcv(name)), expected[i]);
    }
    EXPECT_EQ(rcv_files().size(), 3u);  // no file under an attachment's own name, no temporary left
    // A fourth run finds nothing unread from the partner, so it succeeds and leaves the three
    // files as they were. Had a message stayed unread, it would be stored again as run 30.
    XFER_REC after = request("R", "C", domain_.address("partner"), 30);
    ASSERT_EQ(MAIL_TRANSFER(after), 0);
    EXPECT_EQ(rcv_files().size(), 3u);
    // A file of that name may exist on the machine for other reasons, so only one with this test's
    // bytes counts as a failure.
    EXPECT_FALSE(fs::exists("/tmp/abs.CII") && read_file("/tmp/abs.CII") == "third file");
    // The other sender's message is still unread.
    mail::Session ws(domain_.account("ws", password_));
    ASSERT_FALSE(ws.logon(mail::Service::Mailbox));
    std::optional<std::uint32_t> uid;
    ASSERT_FALSE(ws.oldest_unread_from(domain_.address("other"), uid));
    EXPECT_TRUE(uid);
    EXPECT_TRUE(port_.messages.empty());
}

TEST_F(MailSite, XmlReceiveWritesTheXmlWorkFile) {
    EDI_REQUIRE_MAIL_SERVERS();
    deliver("partner", "partner-secret", "xml", {{"doc.xml", "<a/>"}});
    XFER_REC r = request("R", "X", domain_.address("partner"));
    ASSERT_EQ(MAIL_TRANSFER(r), 0);
    // The extension follows the format of the request, "X", in capitals; the attachment was called
    // "doc.xml".
    EXPECT_EQ(read_file(rcv(received_ + ".XML")), "<a/>");
}

TEST_F(MailSite, MatchingMessageWithoutAttachmentFailsAndStaysUnread) {
    EDI_REQUIRE_MAIL_SERVERS();
    deliver("partner", "partner-secret", "no file", {});
    // The second pass proves that the message is still unread: had the first one marked it as
    // read, this run would find no mail and return 0.
    for (int run = 0; run < 2; ++run) {
        XFER_REC r = request("R", "C", domain_.address("partner"));
        EXPECT_EQ(MAIL_TRANSFER(r), 9);
        EXPECT_EQ(r.RESULT, "9999");
    }
    // One box for each run, two in all.
    ASSERT_EQ(port_.messages.size(), 2u);
    EXPECT_EQ(port_.messages[0].text, "Error 31: no attachment");
    EXPECT_EQ(port_.messages[0].icon, platform::Icon::None);
    EXPECT_TRUE(rcv_files().empty());
    EXPECT_FALSE(MAPI_SESSION);
}

TEST_F(MailSite, BadMailAndBadAddressesEndInACodeWithinTheWorkFolder) {
    EDI_REQUIRE_MAIL_SERVERS();
    // The sender has an encoded display name in front of the address, so the match has to look at
    // the address itself and not at the whole header.
    const std::string from =
        "From: =?UTF-8?B?55u45omL5YWI?= <" + domain_.address("partner") + ">\r\n";
    // Broken MIME: a multipart without its closing boundary and a base64 part cut short.
    deliver_raw(
        from +
            "Subject: =?ISO-2022-JP?B?GyRCJUYlOSVIGyhC?=\r\nMIME-Version: 1.0\r\n"
            "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
            "Content-Type: application/octet-stream\r\nContent-Disposition: attachment; "
            "filename=\"../../../x\"\r\nContent-Transfer-Encoding: base64\r\n\r\nQUJD\r\nRE",
        "1.broken");
    // Thousands of unread messages from others around it.
    std::string filler;
    // The one matching message has to be found among 2000 unread ones of another sender. The
    // counter in the name keeps the Maildir file names apart.
    for (int i = 0; i < 2000; ++i) {
        deliver_raw("From: " + domain_.address("other") + "\r\nSubject: n" + std::to_string(i) +
                        "\r\n\r\nx\r\n",
                    "2." + std::to_string(i));
    }
    XFER_REC r = request("R", "C", domain_.address("partner"));
    const std::int16_t result = MAIL_TRANSFER(r);
    // Whether the damaged end counts as an error is left open, so both codes are accepted; the
    // bytes decoded before it must be in the work file either way.
    EXPECT_TRUE(result == 0 || result == 9);
    EXPECT_EQ(read_file(rcv(received_ + ".CII")).substr(0, 3), "ABC");
    // The attachment name asks for a place three folders up, yet the work file's own name is the
    // only one allowed in the folder.
    for (const std::string& name : rcv_files()) EXPECT_EQ(name, received_ + ".CII");

    // An empty address, a line break that would start a further SMTP command, a NUL in the middle,
    // which needs the explicit length 5, a terminal control sequence, and two "@".
    const std::string addresses[] = {"", "p\r\nRCPT TO:<x@y>", std::string("p\0q@x", 5),
                                     "\x1b[2J@x.test", "two@@x.test"};
    for (const std::string& address : addresses) {
        for (const char* direction : {"R", "S"}) {
            // The send file is in place, so a send fails because of the address and not for want
            // of a file.
            write_file(snd(stem_ + ".CII"), "data");
            XFER_REC bad = request(direction, "C", address);
            EXPECT_EQ(MAIL_TRANSFER(bad), 9);
            EXPECT_EQ(bad.RESULT, "9999");
        }
    }
    expect_no_secrets();
}

TEST_F(MailSite, MessageOverTheReceiveLimitIsRefusedAndStaysUnread) {
    EDI_REQUIRE_MAIL_SERVERS();
    std::string huge = "From: " + domain_.address("partner") + "\r\nSubject: huge\r\n\r\n";
    // The body alone is 1024 bytes over the limit, so the result does not depend on the length of
    // the headers.
    huge.append(mail::receive_limit + 1024, 'A');
    deliver_raw(huge, "1.huge");
    // clear() keeps the memory, so shrink_to_fit() follows to ask for its release before the
    // transfer works on the same message.
    huge.clear();
    huge.shrink_to_fit();
    XFER_REC r = request("R", "C", domain_.address("partner"));
    EXPECT_EQ(MAIL_TRANSFER(r), 9);
    ASSERT_EQ(port_.messages.size(), 1u);
    EXPECT_EQ(port_.messages[0].text, "Error 1003: message too large");
    EXPECT_TRUE(rcv_files().empty());
}

TEST_F(MailSite, MailSystemFailuresShowOneBoxWithoutAccountPasswordOrServer) {
    EDI_REQUIRE_MAIL_SERVERS();
    // An authority made here, which signed neither server's certificate.
    const fs::path other_ca = site_ / "other-ca.crt";
    const std::string make_ca =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
        "-subj /CN=other -keyout '" +
        (site_ / "other-ca.key").string() + "' -out '" + other_ca.string() + "' 2>/dev/null";
    // Stops the test if openssl is missing or fails; otherwise the case with the other authority
    // would fail for want of its file.
    ASSERT_EQ(std::system(make_ca.c_str()), 0);
    write_file(snd(stem_ + ".CII"), "data");
    const int closed_port = [] {
        // A port that was free a moment ago: nothing listens there.
        return 1;
    }();
    struct Case {
        const char* what;
        // Runs only when its case is reached, so building the table changes neither the ini nor
        // the profile.
        std::function<void()> arrange;
        int number;
    };
    // Three faults of the profile share 1007: a name without a file, a name leading out of the
    // MAIL folder, and an unknown mode. "../EDI" would lead to the EDI.ini in site_, which does
    // exist, so that name is not refused for want of a file.
    const Case cases[] = {
        {"wrong password", [&] { write_ini("ws", "not-the-password", "x"); }, 67},
        {"server down", [&] { write_profile("ws", "", closed_port, closed_port); }, 7},
        {"certificate of another authority",
         [&] { write_profile("ws", "Mode=STARTTLS\r\nCAFile=" + other_ca.string() + "\r\n"); }, 60},
        {"no such profile", [&] { write_ini("nobody", password_, "x"); }, 1007},
        {"profile outside the MAIL folder", [&] { write_ini("../EDI", password_, "x"); }, 1007},
        {"unknown TLS mode", [&] { write_profile("ws", "Mode=SSL3\r\n"); }, 1007},
    };
    for (const Case& c : cases) {
        for (const char* direction : {"S", "R"}) {
            SCOPED_TRACE(std::string(c.what) + " " + direction);
            // Each pass starts from a working ini and profile, and arrange() then breaks one
            // thing. Without the reset the fault of the case before would still be there.
            write_ini("ws", password_, "x");
            write_profile("ws", "");
            c.arrange();
            // Emptied so that the count of one below is the count of this run alone.
            port_.messages.clear();
            XFER_REC r = request(direction, "C", domain_.address("partner"));
            EXPECT_EQ(MAIL_TRANSFER(r), 9);
            EXPECT_EQ(r.RESULT, "9999");
            ASSERT_EQ(port_.messages.size(), 1u);
            // rfind with position 0 compares only the start of the text. The colon closes the
            // number, so 7 does not match an error of 70; the wording after it is left open.
            EXPECT_EQ(port_.messages[0].text.rfind("Error " + std::to_string(c.number) + ": ", 0),
                      0u)
                << port_.messages[0].text;
            // A failed logon must leave no session behind either.
            EXPECT_FALSE(MAPI_SESSION);
        }
    }
    // Implicit TLS with the run's authority works.
    write_ini("ws", password_, "x");
    // With implicit TLS the encryption starts with the connection and not after a STARTTLS
    // command, so the servers offer it on ports of their own. The CA file is named here because a
    // filled `tls` drops the default one.
    write_profile("ws", "Mode=TLS\r\nCAFile=" + test_mail::env("EDI_MAIL_CA") + "\r\n",
                  test_mail::env_port("EDI_MAIL_SMTPS_PORT"),
                  test_mail::env_port("EDI_MAIL_IMAPS_PORT"));
    XFER_REC r = request("S", "C", domain_.address("partner"));
    EXPECT_EQ(MAIL_TRANSFER(r), 0) << (port_.messages.empty() ? "" : port_.messages.back().text);
    expect_no_secrets();
}

}  // namespace
}  // namespace jobs
