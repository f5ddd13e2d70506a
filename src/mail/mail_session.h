// A session with the workstation's mail servers, in place of the Simple MAPI session: a
// logon that checks the account, the submission of one message with its attachments, and
// the reading of the inbox's unread mail one message at a time, oldest first, where a
// message is marked read only when the caller says so (after it has stored what it took).
// Every operation gives std::nullopt or the Error that ended it; nothing is logged.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mail/mail_account.h"

namespace mail {

enum class Service {
    Submission,  // the SMTP server: sending
    Mailbox,     // the IMAP server: the inbox
};

struct Attachment {
    std::string file_name;  // the name the message gives it (never a path of this machine)
    std::string bytes;      // the decoded content, byte for byte
};

struct OutgoingMessage {
    std::string to;       // the recipient's address
    std::string subject;  // UTF-8
    std::string body;     // UTF-8, lines ending in CR LF
    std::vector<Attachment> attachments;
    std::time_t date = 0;  // the Date field
};

struct ReceivedMessage {
    std::vector<std::string> senders;      // the addresses of its From field
    std::string subject;                   // UTF-8, encoded words decoded
    std::string text;                      // its first plain-text part, UTF-8
    std::optional<Attachment> attachment;  // its first attachment, when it has one
};

// The largest message the receive takes (its whole size on the server).
inline constexpr std::uint64_t receive_limit = 64ull * 1024 * 1024;

// True for an address this library sends to or looks for: printable ASCII without blanks,
// "<", ">" or quotes, with one "@" that has text on both sides.
bool plain_address(const std::string& address);

class Session {
  public:
    explicit Session(Account account);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Connects to the service's server and logs in with the account (TLS as the account
    // says, the server's certificate checked). The mailbox stays connected until logoff;
    // a submission logon only proves the login and the message is sent on a connection
    // of its own.
    std::optional<Error> logon(Service service);
    bool logged_on() const;

    // Submits the message from the account's address to its recipient.
    std::optional<Error> send(const OutgoingMessage& message);

    // The oldest unread message of the inbox whose From field holds `address` (compared
    // without regard to case); nothing when there is none. The message stays unread.
    std::optional<Error> oldest_unread_from(const std::string& address,
                                            std::optional<std::uint32_t>& uid);

    // The message with that identifier, read without marking it read.
    std::optional<Error> fetch(std::uint32_t uid, ReceivedMessage& message);

    // Marks the message read.
    std::optional<Error> mark_read(std::uint32_t uid);

    // Logs out and closes the connection; does nothing when no session is open.
    void logoff();

  private:
    struct Connection;
    Account account_;
    std::optional<Service> service_;
    std::unique_ptr<Connection> imap_;
};

}  // namespace mail
