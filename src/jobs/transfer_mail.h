// The mail transfer of the partners whose transfer method is "M": a send mails the run's
// send files to the partner, a receive takes the attachment of the partner's oldest unread
// message as the run's receive file. The mail system is the workstation's mail account
// (jobs/transfer_mail_profile.h) reached through the mail layer; the progress list window
// of the operator port shows each step.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jobs/transfer_rec.h"
#include "mail/mail_session.h"

namespace jobs {

// ---- the module's state, read again or rebuilt at every transfer ----
extern std::unique_ptr<mail::Session> MAPI_SESSION;         // the open mail session, if any
extern std::optional<mail::OutgoingMessage> MAPI_MESSAGES;  // the message being composed
extern std::string MAPI_PROFILE;                            // [MAPI] ProfileName
extern std::string MAPI_PASSWORD;                 // [MAPI] Password; never logged or shown
extern std::string MAIL_TEXT;                     // [MAIL] MAIL-TEXT, "\n" expanded
extern std::int16_t MAIL_FILE_COUNT;              // send files found
extern std::string MAIL_PATTERN;                  // the send files' name pattern
extern std::vector<std::string> MAIL_FILE_NAMES;  // the send files found, in name order

// The transfer: RESULT "0000" and 0 when done, "9999" and 9 when not. A send without any
// send file, a request that does not pass MAIL_PARAM_CHECK, an EDI.ini that cannot be read
// and every failure of the mail system are "9999"; a receive without any matching mail is
// "0000" with no file. The mail session is closed and the progress window unloaded on
// every path.
std::int16_t MAIL_TRANSFER(XFER_REC& request);

// 0 when the center code is not empty and can stand in a work-file name, the run number is
// a whole number of at most eight digits, the direction is exactly "R" or "S", the format
// exactly "C" or "X" and the partner's address is not empty; else 99.
std::int16_t MAIL_PARAM_CHECK(const XFER_REC& request);

// Reads [MAPI] ProfileName, [MAPI] Password and [MAIL] MAIL-TEXT (through
// ESC_NEWLINE_EXPAND), each as a 64-byte buffer takes it. False, after the message
// "INIﾌｧｲﾙ読込エラー", when EDI.ini is missing or cannot be read.
bool MAIL_INI_READ();

// The send and the receive of a checked request: 0 done, 99 failed.
std::int16_t MAIL_SEND(XFER_REC& request);
std::int16_t MAIL_RECEIVE(XFER_REC& request);

// The session operations: 0 done; 99 after the message "Error <number>: <description>".
std::int16_t MAPI_LOGON(mail::Service service);
std::int16_t MAPI_ATTACH_SET();
std::int16_t MAPI_SEND();
std::int16_t MAPI_LOGOFF();

// The progress list window.
void MAIL_LOG_ADD(const std::string& line);
void MAIL_LOG_CLEAR();
void MAIL_FORM_SHOW();
void MAIL_FORM_UNLOAD();

// Every two-character sequence "\n" of the text becomes CR LF; everything else is copied.
std::string ESC_NEWLINE_EXPAND(const std::string& text);

}  // namespace jobs
