// The mail profile that [MAPI] ProfileName of EDI.ini names: the file
// MAIL/<ProfileName>.ini beside EDI.ini (Windows profile rules, Shift_JIS or UTF-8) with
//   [SMTP]    Server=, Port=            the submission server (Port empty: 587, or 465 for TLS)
//   [IMAP]    Server=, Port=            the mailbox server (Port empty: 143, or 993 for TLS)
//   [Account] User=, Address=           the login of both servers; the sender address
//                                       (empty: the login)
//   [TLS]     Mode=, CAFile=            STARTTLS (the default), TLS (implicit from the
//                                       first byte) or NONE; the authorities' PEM file
//                                       (empty: the system's; relative to the MAIL folder)
// The password is not in the file: it is [MAPI] Password of EDI.ini.
#pragma once

#include <optional>
#include <string>

#include "mail/mail_account.h"

namespace jobs {

// The profile's file for a profile name, or nothing when the name cannot be a file name of
// the MAIL folder (empty, a path, "..", a control character).
std::optional<std::string> mail_profile_file(const std::string& profile_name);

// The account of the profile with that password; an Error (BadProfile) when the name or
// the file is unusable: no such file, no server or login, a port or mode that does not read.
std::optional<mail::Error> mail_profile_read(const std::string& profile_name,
                                             const std::string& password, mail::Account& account);

}  // namespace jobs
