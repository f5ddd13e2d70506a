// MIME in and out (GMime): the message the workstation sends, and the parts of a received
// one that the receive needs.
#pragma once

#include <optional>
#include <string>

#include "mail/mail_session.h"

namespace mail {

// The whole message, lines ending in CR LF: From, To, Subject (encoded words where it is
// not ASCII), Date, Message-ID, a plain-text part in UTF-8 and each attachment as
// application/octet-stream in base64 under its file name.
std::string build_message(const std::string& from, const OutgoingMessage& message);

// The senders, subject, first plain-text part and first attachment of a message; nothing
// when the bytes are not a message at all. A broken part is taken as far as it reads.
std::optional<ReceivedMessage> parse_message(const std::string& raw);

}  // namespace mail
