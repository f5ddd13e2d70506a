// The mail layer against the run's real servers: a message sent over SMTP arrives over LMTP
// in the recipient's inbox and reads back byte for byte over IMAP; unread mail is taken
// oldest first and stays unread until it is marked; logins and certificates are checked.
#include "mail/mail_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "mail/mime.h"
#include "support/mail_servers.h"

namespace {

// An operation that must succeed; on failure the mail system's own number and text.
#define ASSERT_OK(expression)                                                     \
    do {                                                                          \
        const std::optional<mail::Error> failed_ = (expression);                  \
        ASSERT_FALSE(failed_) << failed_->number << ": " << failed_->description; \
    } while (0)

using mail::Service;
using mail::Session;

std::string all_bytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    return bytes;
}

// The oldest unread message from `sender`, waited for up to ten seconds (delivery goes
// through the queue).
std::optional<std::uint32_t> wait_for_mail(Session& session, const std::string& sender) {
    for (int i = 0; i < 200; ++i) {
        std::optional<std::uint32_t> uid;
        if (auto error = session.oldest_unread_from(sender, uid)) {
            ADD_FAILURE() << "search failed: " << error->description;
            return std::nullopt;
        }
        if (uid) return uid;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

mail::OutgoingMessage message_to(const std::string& to, const std::string& subject,
                                 std::string bytes) {
    mail::OutgoingMessage m;
    m.to = to;
    m.subject = subject;
    m.body = "一行目\r\n二行目";
    m.date = 1038200709;
    m.attachments.push_back({"00000001_SND_C1__________.CII", std::move(bytes)});
    return m;
}

TEST(MailSession, SentMessageArrivesByteForByteAndStaysUnreadUntilMarked) {
    EDI_REQUIRE_MAIL_SERVERS();
    test_mail::Domain domain({{"ws", "ws-secret"}, {"partner", "partner-secret"}});
    Session ws(domain.account("ws", "ws-secret"));
    ASSERT_OK(ws.logon(Service::Submission));
    std::string bytes = all_bytes() + all_bytes() + "\r\n.\r\n" + std::string(100000, 'x');
    ASSERT_OK(
        ws.send(message_to(domain.address("partner"), "EDIデータ2002/11/25 14:05:09送信", bytes)));
    ws.logoff();

    Session partner(domain.account("partner", "partner-secret"));
    ASSERT_OK(partner.logon(Service::Mailbox));
    auto uid = wait_for_mail(partner, domain.address("ws"));
    ASSERT_TRUE(uid);
    mail::ReceivedMessage got;
    ASSERT_OK(partner.fetch(*uid, got));
    EXPECT_EQ(got.subject, "EDIデータ2002/11/25 14:05:09送信");
    EXPECT_EQ(got.text, "一行目\r\n二行目");
    ASSERT_TRUE(got.attachment);
    EXPECT_EQ(got.attachment->file_name, "00000001_SND_C1__________.CII");
    EXPECT_TRUE(got.attachment->bytes == bytes);
    ASSERT_EQ(got.senders.size(), 1u);
    EXPECT_EQ(got.senders[0], domain.address("ws"));

    // Reading did not mark it: it is still the oldest unread one, until it is marked read.
    std::optional<std::uint32_t> again;
    std::string upper = domain.address("ws");
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_OK(partner.oldest_unread_from(upper, again));
    EXPECT_EQ(again, uid);
    ASSERT_OK(partner.mark_read(*uid));
    ASSERT_OK(partner.oldest_unread_from(domain.address("ws"), again));
    EXPECT_EQ(again, std::nullopt);
}

TEST(MailSession, LogonFailuresNameNeitherAccountNorServer) {
    EDI_REQUIRE_MAIL_SERVERS();
    test_mail::Domain domain({{"ws", "ws-secret"}});
    struct Case {
        const char* what;
        mail::Account account;
        Service service;
        int number;
    };
    auto wrong_password = domain.account("ws", "not-the-secret");
    auto down = domain.account("ws", "ws-secret");
    {
        // A port nobody listens on: bound and closed again.
        down.imap.port = 1;
        down.smtp.port = 1;
    }
    auto other_ca = domain.account("ws", "ws-secret");
    other_ca.ca_file = "/etc/ssl/certs/ca-certificates.crt";
    auto implicit = domain.account("ws", "ws-secret");
    implicit.tls = mail::Tls::Implicit;
    implicit.imap.port = test_mail::env_port("EDI_MAIL_IMAPS_PORT");
    implicit.smtp.port = test_mail::env_port("EDI_MAIL_SMTPS_PORT");
    const Case cases[] = {
        {"wrong password, IMAP", wrong_password, Service::Mailbox, 67},
        {"wrong password, SMTP", wrong_password, Service::Submission, 67},
        {"server down, IMAP", down, Service::Mailbox, 7},
        {"server down, SMTP", down, Service::Submission, 7},
        {"certificate of another authority, IMAP", other_ca, Service::Mailbox, 60},
        {"certificate of another authority, SMTP", other_ca, Service::Submission, 60},
        {"implicit TLS, IMAP", implicit, Service::Mailbox, 0},
        {"implicit TLS, SMTP", implicit, Service::Submission, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session session(c.account);
        auto error = session.logon(c.service);
        if (c.number == 0) {
            EXPECT_FALSE(error) << error->number << ": " << error->description;
            EXPECT_TRUE(session.logged_on());
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(error->number, c.number) << error->description;
        EXPECT_FALSE(session.logged_on());
        for (const std::string& secret :
             {c.account.password, c.account.user, domain.name(), std::string("127.0.0.1")}) {
            EXPECT_EQ(error->description.find(secret), std::string::npos) << error->description;
        }
    }
}

}  // namespace
