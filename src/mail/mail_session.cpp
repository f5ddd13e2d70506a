/*
 * Submits mail over SMTP and reads a mailbox over IMAP, both through libcurl. logon must come
 * first. For the mailbox it keeps the logged-in connection, over which the reading methods
 * exchange tagged IMAP commands; for submission it only proves the login, and send opens a new
 * connection for each message. A mailbox user gets a UID from oldest_unread_from, passes it to
 * fetch and then to mark_read. An empty optional means success throughout, and an Error carries
 * either curl's number or one from error_number.
 */
#include "mail/mail_session.h"

#include <curl/curl.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <mutex>
#include <utility>

#include "mail/mime.h"

namespace mail {
namespace {

void init_curl() {
    // Global set-up must run once before other curl calls; call_once makes sessions constructed at
    // the same time on several threads wait for it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    // Cleanup also closes the handle's connection, so an early return leaves none open.
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The library's own description of its code: it names no host, account or password.
Error curl_error(CURLcode code) { return Error{static_cast<int>(code), curl_easy_strerror(code)}; }

Error own_error(int number, const char* description) { return Error{number, description}; }

// A host name or address that can stand in a URL as it is.
bool plain_host(const std::string& host) {
    // Characters such as '/', '@', '?' and '#' are refused because they would shift the parts of
    // the URL that prepare builds. ':' is let through for IPv6 addresses.
    if (host.empty() || host.size() > 253) return false;
    return std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ':';
    });
}

int default_port(Service service, Tls tls) {
    // StartTls and None share a port, as STARTTLS begins on a plain connection: with StartTls
    // submission uses 587 and the mailbox 143.
    if (service == Service::Submission) return tls == Tls::Implicit ? 465 : 587;
    return tls == Tls::Implicit ? 993 : 143;
}

// A handle set up for the service's server: URL, login, TLS with the certificate checked.
std::optional<Error> prepare(CURL* handle, const Account& account, Service service,
                             const std::string& path) {
    const Server& server = service == Service::Submission ? account.smtp : account.imap;
    if (!plain_host(server.host) || account.user.empty()) {
        return own_error(error_number::BadProfile, "mail profile incomplete");
    }
    const bool implicit = account.tls == Tls::Implicit;
    std::string scheme = service == Service::Submission ? "smtp" : "imap";
    if (implicit) scheme += "s";
    std::string host = server.host;
    // An IPv6 address contains colons; the brackets keep them apart from the colon before the
    // port.
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    const int port = server.port > 0 ? server.port : default_port(service, account.tls);
    const std::string url = scheme + "://" + host + ":" + std::to_string(port) + "/" + path;
    // libcurl copies string options, so url and the account's strings need not outlive these
    // calls.
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps,imap,imaps");
    curl_easy_setopt(handle, CURLOPT_USERNAME, account.user.c_str());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, account.password.c_str());
    // CURLUSESSL_ALL fails the connection when the server offers no STARTTLS, so the login is not
    // sent in the clear. CURLUSESSL_NONE makes no such demand.
    curl_easy_setopt(
        handle, CURLOPT_USE_SSL,
        static_cast<long>(account.tls == Tls::None ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    // The two checks belong together: the first verifies the chain of authorities, the second that
    // the certificate names this host. Without the second, a valid certificate of another host
    // would pass.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!account.ca_file.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, account.ca_file.c_str());
    // Keeps curl from using signals for its time-outs, which would disturb other threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, account.timeout_seconds);
    // A server that stops sending for the time-out ends the transfer; a large one that
    // keeps sending is not cut off.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // The speed limits act inside curl_easy_perform. IMAP commands sent after the login are timed
    // by Connection::wait instead.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, account.timeout_seconds);
    return std::nullopt;
}

// The reading position of one upload. It does not own the text, which must stay alive and
// unchanged until the transfer ends.
struct Upload {
    const std::string* text;
    std::size_t offset = 0;
};

std::size_t read_upload(char* buffer, std::size_t size, std::size_t count, void* data) {
    auto* upload = static_cast<Upload*>(data);
    // Hands over what fits and moves on: with a buffer of 65536 bytes, a text of 70000 goes out as
    // 65536 and then 4464. A return of 0 tells curl that the text is finished.
    const std::size_t n = std::min(size * count, upload->text->size() - upload->offset);
    std::memcpy(buffer, upload->text->data() + upload->offset, n);
    upload->offset += n;
    return n;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return text;
}

// One IMAP response: its text lines with each literal's bytes put in place of its "{n}".
struct Response {
    std::string text;                   // the response with literals left out
    std::vector<std::string> literals;  // the literals in order
};

}  // namespace

// Checks an address for use inside SMTP envelopes and IMAP commands. Blanks, control characters,
// quotes and backslashes are refused, so it cannot end a command line or a quoted string, and
// quoted needs no escaping.
bool plain_address(const std::string& address) {
    if (address.empty() || address.size() > 320) return false;
    for (unsigned char c : address) {
        if (c <= 0x20 || c >= 0x7F || c == '<' || c == '>' || c == '"' || c == '\\' || c == '(' ||
            c == ')' || c == ',' || c == ';') {
            return false;
        }
    }
    // Exactly one '@' with text on both sides is required.
    const auto at = address.find('@');
    return at != std::string::npos && at > 0 && at + 1 < address.size() &&
           address.find('@', at + 1) == std::string::npos;
}

// The mailbox connection: curl logs in (TLS, STARTTLS, authentication) and then hands the
// connection over; the IMAP commands go over it as they are, so that a message is read
// with BODY.PEEK and marked read only by an explicit STORE.
struct Session::Connection {
    CurlHandle handle;
    long timeout_seconds = 60;
    // Bytes received but not yet consumed. One receive may bring part of a line or several
    // responses, so the remainder must stay here for the next read.
    std::string input;
    // Number of the last command sent; each command raises it so that its completion can be told
    // from the others.
    unsigned tag = 0;

    // Called when curl reports CURLE_AGAIN, since its raw send and receive do not block. The
    // time-out covers one wait, not a whole command: it starts anew whenever data has moved.
    std::optional<Error> wait(bool for_reading) {
        curl_socket_t socket = CURL_SOCKET_BAD;
        if (curl_easy_getinfo(handle.get(), CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK ||
            socket == CURL_SOCKET_BAD) {
            return curl_error(CURLE_RECV_ERROR);
        }
        pollfd fd{socket, static_cast<short>(for_reading ? POLLIN : POLLOUT), 0};
        // poll counts in milliseconds, so 60 seconds become 60000.
        const int ready = ::poll(&fd, 1, static_cast<int>(timeout_seconds * 1000));
        if (ready == 0) return curl_error(CURLE_OPERATION_TIMEDOUT);
        if (ready < 0) return curl_error(for_reading ? CURLE_RECV_ERROR : CURLE_SEND_ERROR);
        return std::nullopt;
    }

    // The line goes out as given, so the caller supplies the CR LF.
    std::optional<Error> send_line(const std::string& line) {
        std::size_t done = 0;
        while (done < line.size()) {
            std::size_t sent = 0;
            const CURLcode code =
                curl_easy_send(handle.get(), line.data() + done, line.size() - done, &sent);
            if (code == CURLE_AGAIN) {
                if (auto error = wait(false)) return error;
                continue;
            }
            if (code != CURLE_OK) return curl_error(code);
            // curl may accept only part of the data; the loop sends the rest from this offset.
            done += sent;
        }
        return std::nullopt;
    }

    // More bytes from the server into `input`.
    std::optional<Error> receive_more() {
        char buffer[65536];
        for (;;) {
            std::size_t got = 0;
            const CURLcode code = curl_easy_recv(handle.get(), buffer, sizeof buffer, &got);
            if (code == CURLE_AGAIN) {
                if (auto error = wait(true)) return error;
                continue;
            }
            if (code != CURLE_OK) return curl_error(code);
            // Success with zero bytes means that the server closed the connection. Without this
            // test read_line would ask again endlessly.
            if (got == 0) return curl_error(CURLE_GOT_NOTHING);
            input.append(buffer, got);
            return std::nullopt;
        }
    }

    // One line of the server without its CR LF.
    std::optional<Error> read_line(std::string& line) {
        for (;;) {
            // The search runs over the whole buffer, so a CR at the end of one receive and the LF
            // at the start of the next are still found together.
            const auto end = input.find("\r\n");
            if (end != std::string::npos) {
                line = input.substr(0, end);
                input.erase(0, end + 2);
                return std::nullopt;
            }
            // Reached only while no line end has been found; it keeps an endless line from filling
            // memory.
            if (input.size() > 1024 * 1024)
                return own_error(error_number::BadResponse, "IMAP response line too long");
            if (auto error = receive_more()) return error;
        }
    }

    // One whole response, its literals read byte for byte.
    std::optional<Error> read_response(Response& response) {
        // Each pass takes one line and, if it announces a literal, the bytes after it; the
        // response then continues on the next line. "* 1 FETCH (UID 7 BODY[] {5}", the bytes
        // "hello" and ")" give the text "* 1 FETCH (UID 7 BODY[] )" and the literal "hello".
        response = Response{};
        for (;;) {
            std::string line;
            if (auto error = read_line(line)) return error;
            // A line ending in "{n}" announces n bytes of literal data.
            std::size_t size = 0;
            bool literal = false;
            if (!line.empty() && line.back() == '}') {
                const auto open = line.rfind('{');
                // At least one character must stand between the braces. A line that merely ends in
                // "{}" or "{abc}" stays ordinary text.
                if (open != std::string::npos && open + 2 < line.size()) {
                    const std::string digits = line.substr(open + 1, line.size() - open - 2);
                    // Twelve digits at most keep std::stoull from overflowing.
                    if (!digits.empty() && digits.size() <= 12 &&
                        std::all_of(digits.begin(), digits.end(),
                                    [](unsigned char c) { return std::isdigit(c); })) {
                        size = std::stoull(digits);
                        literal = true;
                        line.erase(open);
                    }
                }
            }
            response.text += line;
            if (!literal) return std::nullopt;
            // The announced size is judged before its bytes are read, so an oversized literal is
            // never buffered. The 65536 bytes on top leave some room above the limit for messages.
            if (size > receive_limit + 65536)
                return own_error(error_number::TooLarge, "message too large");
            // Part of the literal may already be in the buffer. It is taken by count, so a CR LF
            // inside it does not count as a line end, and the next line starts right behind it.
            while (input.size() < size) {
                if (auto error = receive_more()) return error;
            }
            response.literals.push_back(input.substr(0, size));
            input.erase(0, size);
        }
    }

    // Sends a command and reads every response up to its tagged completion; a completion
    // other than OK is an error.
    std::optional<Error> command(const std::string& text, std::vector<Response>& untagged) {
        // The vector is emptied first, so pointers into an earlier command's responses, such as
        // those from fetched_literal, end here.
        untagged.clear();
        char tag_text[16];
        // The first command gets "E0001". Four digits are a minimum, and even the largest counter
        // fits the buffer.
        std::snprintf(tag_text, sizeof tag_text, "E%04u", ++tag);
        // The blank belongs to the prefix, so that "E1000" does not match a reply to "E10000".
        const std::string prefix = std::string(tag_text) + " ";
        if (auto error = send_line(prefix + text + "\r\n")) return error;
        for (;;) {
            Response response;
            if (auto error = read_response(response)) return error;
            if (response.text.rfind(prefix, 0) == 0) {
                const std::string status = response.text.substr(prefix.size(), 3);
                if (status == "OK " || response.text.size() == prefix.size() + 2)
                    return std::nullopt;
                // The server's own wording is left out, because an Error must hold nothing of the
                // account.
                return own_error(error_number::CommandFailed, "IMAP command refused");
            }
            // LOGOUT also draws a BYE ahead of its tagged reply, so that command ends here with an
            // error, which logoff discards.
            if (response.text.rfind("* BYE", 0) == 0)
                return own_error(error_number::CommandFailed, "IMAP server closed the session");
            // Servers may add untagged responses that nobody asked for; they are collected too, so
            // callers must pick theirs by content. Lines of other forms are dropped.
            if (response.text.rfind("* ", 0) == 0) untagged.push_back(std::move(response));
        }
    }
};

Session::Session(Account account) : account_(std::move(account)) { init_curl(); }

// Logging off talks to the server, so destroying a mailbox session may wait for the time-out.
Session::~Session() { logoff(); }

bool Session::logged_on() const { return service_.has_value(); }

std::optional<Error> Session::logon(Service service) {
    // Ends any earlier session first, so a failed logon leaves the object logged off rather than
    // on the old service.
    logoff();
    CurlHandle handle(curl_easy_init());
    if (!handle) return curl_error(CURLE_OUT_OF_MEMORY);
    if (auto error = prepare(handle.get(), account_, service, "")) return error;
    // Only the connection: greeting, STARTTLS, capabilities and the login.
    curl_easy_setopt(handle.get(), CURLOPT_CONNECT_ONLY, 1L);
    const CURLcode code = curl_easy_perform(handle.get());
    if (code != CURLE_OK) return curl_error(code);
    // Only the mailbox keeps its handle. For submission the handle is closed on return, and the
    // logon has served as a check of server and login.
    if (service == Service::Mailbox) {
        imap_ = std::make_unique<Connection>();
        imap_->handle = std::move(handle);
        imap_->timeout_seconds = account_.timeout_seconds;
        std::vector<Response> untagged;
        // UID commands need a selected mailbox. SELECT opens it for writing, which mark_read needs
        // to set a flag.
        if (auto error = imap_->command("SELECT INBOX", untagged)) {
            imap_.reset();
            return error;
        }
    }
    // Set last, so logged_on is true only after every step has succeeded.
    service_ = service;
    return std::nullopt;
}

// May be called in any state. The outcome of LOGOUT is ignored because the connection is dropped
// either way.
void Session::logoff() {
    if (imap_) {
        std::vector<Response> untagged;
        (void)imap_->command("LOGOUT", untagged);
        imap_.reset();
    }
    service_.reset();
}

std::optional<Error> Session::send(const OutgoingMessage& message) {
    if (service_ != Service::Submission)
        return own_error(error_number::NotLoggedOn, "no mail session");
    // Without a sender address the login name takes its place, and it must then pass as an address
    // itself.
    const std::string from = account_.address.empty() ? account_.user : account_.address;
    if (!plain_address(from) || !plain_address(message.to)) {
        return own_error(error_number::BadAddress, "mail address not usable");
    }
    // Built only after both addresses have passed, so no line break from them can reach the
    // headers.
    const std::string text = build_message(from, message);
    CurlHandle handle(curl_easy_init());
    if (!handle) return curl_error(CURLE_OUT_OF_MEMORY);
    if (auto error = prepare(handle.get(), account_, Service::Submission, "")) return error;
    const std::string mail_from = "<" + from + ">";
    const std::string rcpt = "<" + message.to + ">";
    // curl keeps only a pointer to this list, so it must live until the transfer is done.
    std::unique_ptr<curl_slist, SlistDeleter> recipients(curl_slist_append(nullptr, rcpt.c_str()));
    curl_easy_setopt(handle.get(), CURLOPT_MAIL_FROM, mail_from.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_MAIL_RCPT, recipients.get());
    // The upload points at text, and curl points at the upload; both stay in scope until
    // curl_easy_perform returns.
    Upload upload{&text};
    curl_easy_setopt(handle.get(), CURLOPT_UPLOAD, 1L);
    // The size given here lets curl announce it to servers that support SIZE.
    curl_easy_setopt(handle.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(text.size()));
    curl_easy_setopt(handle.get(), CURLOPT_READFUNCTION, read_upload);
    curl_easy_setopt(handle.get(), CURLOPT_READDATA, &upload);
    const CURLcode code = curl_easy_perform(handle.get());
    if (code != CURLE_OK) return curl_error(code);
    return std::nullopt;
}

namespace {

// "text" as an IMAP quoted string (the address is plain ASCII, see plain_address).
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Collects the UIDs of the SEARCH responses in ascending order: "* SEARCH 12 7 30" gives 7, 12,
// 30. A mailbox gives out rising UIDs, so the first is the message that arrived earliest.
std::vector<std::uint32_t> search_numbers(const std::vector<Response>& untagged) {
    std::vector<std::uint32_t> numbers;
    for (const Response& response : untagged) {
        if (response.text.rfind("* SEARCH", 0) != 0) continue;
        const std::string rest = response.text.substr(8);
        std::size_t i = 0;
        while (i < rest.size()) {
            while (i < rest.size() && rest[i] == ' ') ++i;
            std::size_t j = i;
            while (j < rest.size() && std::isdigit(static_cast<unsigned char>(rest[j]))) ++j;
            // A 32-bit number has at most ten digits; a longer run is skipped. Zero is no valid
            // UID and is dropped below.
            if (j > i && j - i <= 10) {
                const unsigned long long value = std::stoull(rest.substr(i, j - i));
                if (value > 0 && value <= 0xFFFFFFFFull)
                    numbers.push_back(static_cast<std::uint32_t>(value));
            }
            // Steps over a character that is neither blank nor digit, so the loop always advances.
            i = j == i ? i + 1 : j;
        }
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// The literal of the untagged FETCH response of that UID.
const std::string* fetched_literal(const std::vector<Response>& untagged, std::uint32_t uid) {
    const std::string mark = "UID " + std::to_string(uid);
    for (const Response& response : untagged) {
        if (response.literals.empty() || response.text.find(" FETCH ") == std::string::npos)
            continue;
        const auto at = response.text.find(mark);
        if (at == std::string::npos) continue;
        // A digit right after the match means a longer number: looking for "UID 7" must not accept
        // "UID 71".
        const auto after = at + mark.size();
        if (after < response.text.size() &&
            std::isdigit(static_cast<unsigned char>(response.text[after])))
            continue;
        // Points into the caller's vector and is valid only until that vector goes to the next
        // command.
        return &response.literals.front();
    }
    return nullptr;
}

}  // namespace

std::optional<Error> Session::oldest_unread_from(const std::string& address,
                                                 std::optional<std::uint32_t>& uid) {
    // An empty uid together with success means that no unread message comes from this address.
    uid.reset();
    if (!imap_) return own_error(error_number::NotLoggedOn, "no mail session");
    if (!plain_address(address))
        return own_error(error_number::BadAddress, "mail address not usable");
    std::vector<Response> untagged;
    // The server narrows the unread mail to From fields holding the address; the exact
    // comparison with each sender's address is made here.
    if (auto error = imap_->command("UID SEARCH UNSEEN FROM " + quoted(address), untagged))
        return error;
    const std::string wanted = lower(address);
    // The numbers are extracted once, before the first pass, so the commands inside the loop may
    // reuse untagged.
    for (std::uint32_t candidate : search_numbers(untagged)) {
        const std::string number = std::to_string(candidate);
        if (auto error = imap_->command(
                "UID FETCH " + number + " (UID BODY.PEEK[HEADER.FIELDS (FROM)])", untagged)) {
            return error;
        }
        const std::string* header = fetched_literal(untagged, candidate);
        // A message can vanish between search and fetch, and one sender field may be unreadable;
        // either is passed over without ending the search.
        if (!header) continue;
        // The added CR LF makes sure that a blank line closes the header for the parser.
        const auto parsed = parse_message(*header + "\r\n");
        if (!parsed) continue;
        for (const std::string& sender : parsed->senders) {
            // The whole address must match without regard to case, as the server's search also
            // finds addresses that merely contain the wanted one.
            if (lower(sender) == wanted) {
                uid = candidate;
                return std::nullopt;
            }
        }
    }
    return std::nullopt;
}

std::optional<Error> Session::fetch(std::uint32_t uid, ReceivedMessage& message) {
    if (!imap_) return own_error(error_number::NotLoggedOn, "no mail session");
    const std::string number = std::to_string(uid);
    std::vector<Response> untagged;
    // The size is asked for first, so a message above the limit is refused before its body is
    // sent.
    if (auto error = imap_->command("UID FETCH " + number + " (UID RFC822.SIZE)", untagged))
        return error;
    for (const Response& response : untagged) {
        const auto at = response.text.find("RFC822.SIZE ");
        if (at == std::string::npos) continue;
        // Twelve is the length of "RFC822.SIZE ", so the number starts there. If the server gives
        // no size, the literal limit in read_response still applies.
        const std::uint64_t size = std::strtoull(response.text.c_str() + at + 12, nullptr, 10);
        if (size > receive_limit) return own_error(error_number::TooLarge, "message too large");
    }
    if (auto error = imap_->command("UID FETCH " + number + " (UID BODY.PEEK[])", untagged))
        return error;
    const std::string* raw = fetched_literal(untagged, uid);
    // A UID that no longer exists gives a successful command without a FETCH response, which ends
    // up here.
    if (!raw) return own_error(error_number::BadResponse, "message not found");
    auto parsed = parse_message(*raw);
    if (!parsed) return own_error(error_number::BadMessage, "message not readable");
    // The caller's message is replaced only once everything has succeeded.
    message = std::move(*parsed);
    return std::nullopt;
}

// Fetching leaves a message unread, so until this call oldest_unread_from finds it again. SILENT
// asks the server not to send the changed flags back.
std::optional<Error> Session::mark_read(std::uint32_t uid) {
    if (!imap_) return own_error(error_number::NotLoggedOn, "no mail session");
    std::vector<Response> untagged;
    return imap_->command("UID STORE " + std::to_string(uid) + " +FLAGS.SILENT (\\Seen)", untagged);
}

}  // namespace mail
