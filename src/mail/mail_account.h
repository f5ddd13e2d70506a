// The mail account of the workstation: where it submits mail (SMTP) and where its mailbox
// is (IMAP), its login, and how the connections are protected. TLS with the server's
// certificate checked against the trusted authorities is the default; a site may name its
// own authority file. The password is never logged, shown or put in an error text.
#pragma once

#include <optional>
#include <string>

namespace mail {

enum class Tls {
    StartTls,  // plain connection upgraded by STARTTLS before the login; refused without it
    Implicit,  // TLS from the first byte (smtps, imaps)
    None,      // no TLS at all (a site's own loopback server only)
};

struct Server {
    std::string host;
    int port = 0;  // 0: the protocol's default for the TLS mode
};

struct Account {
    Server smtp;
    Server imap;
    std::string user;      // the login name of both servers
    std::string password;  // never logged, shown or put into an error text
    std::string address;   // the sender address of the mail this workstation sends
    Tls tls = Tls::StartTls;
    std::string ca_file;  // PEM file of trusted authorities; empty: the system's
    long timeout_seconds = 60;
};

// A failure of the mail system: a number and a description that say what went wrong,
// holding nothing of the account, its password or the server's address.
struct Error {
    int number = 0;
    std::string description;
};

// Numbers of the failures found by this library itself (the transfer library's own
// numbers are kept below 1000).
namespace error_number {
inline constexpr int BadResponse = 1001;    // the IMAP server answered what cannot be read
inline constexpr int CommandFailed = 1002;  // the IMAP server refused a command
inline constexpr int TooLarge = 1003;       // a message larger than the receive limit
inline constexpr int BadMessage = 1004;     // a message that cannot be read as MIME
inline constexpr int NotLoggedOn = 1005;    // an operation without an open session
inline constexpr int BadAddress = 1006;     // an address with control characters or none
inline constexpr int BadProfile = 1007;     // a mail profile that names no server or account
}  // namespace error_number

}  // namespace mail
