/*
 * Turns a profile name into a file under the MAIL folder and reads that file into a mail account.
 * mail_profile_read gets the path from mail_profile_file, reads its settings through one trimming
 * lambda, and checks the ports, the TLS mode and the required fields in turn. The result is built
 * in a local account and handed over only after the last check, so an error leaves the caller's
 * account as it was.
 */
#include "jobs/transfer_mail_profile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/settings.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace jobs {
namespace {

mail::Error bad_profile(const char* what) {
    return mail::Error{mail::error_number::BadProfile, what};
}

// A port number 1 to 65535; 0 for the empty text; nothing for anything else.
std::optional<int> port_of(const std::string& text) {
    if (text.empty()) return 0;
    // The length limit keeps std::stoi from overflowing, and the digit test rules out signs and
    // inner blanks. "70000" passes both and is refused by the range check below, as is "0", so a
    // result of 0 can only mean an empty setting.
    if (text.size() > 5 || !std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const int port = std::stoi(text);
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

std::string upper_ascii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

}  // namespace

std::optional<std::string> mail_profile_file(const std::string& profile_name) {
    if (profile_name.empty() || profile_name == "." || profile_name == ".." ||
        profile_name.find("..") != std::string::npos) {
        return std::nullopt;
    }
    // The bytes are read as unsigned so that those of multibyte characters, 0x80 and above, are
    // not taken for control characters where char is signed.
    for (unsigned char c : profile_name) {
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return std::nullopt;
    }
    const std::filesystem::path folder =
        std::filesystem::path(core::ini_file()).parent_path() / "MAIL";
    return (folder / (profile_name + ".ini")).string();
}

std::optional<mail::Error> mail_profile_read(const std::string& profile_name,
                                             const std::string& password, mail::Account& account) {
    std::optional<std::string> file;
    try {
        file = mail_profile_file(profile_name);
    } catch (const std::exception&) {
        return bad_profile("mail profile not found");
    }
    std::error_code ec;
    if (!file || !std::filesystem::is_regular_file(*file, ec))
        return bad_profile("mail profile not found");
    auto value = [&](const char* section, const char* key) {
        return std::string(
            platform::trim_blanks(platform::profile::read_string(*file, section, key, 256)));
    };
    mail::Account a;
    a.smtp.host = value("SMTP", "Server");
    a.imap.host = value("IMAP", "Server");
    const auto smtp_port = port_of(value("SMTP", "Port"));
    const auto imap_port = port_of(value("IMAP", "Port"));
    // Only unreadable ports stop here; an empty one passes as 0.
    if (!smtp_port || !imap_port) return bad_profile("mail profile port not readable");
    a.smtp.port = *smtp_port;
    a.imap.port = *imap_port;
    a.user = value("Account", "User");
    a.address = value("Account", "Address");
    if (a.address.empty()) a.address = a.user;
    const std::string mode = upper_ascii(value("TLS", "Mode"));
    if (mode.empty() || mode == "STARTTLS") {
        a.tls = mail::Tls::StartTls;
    } else if (mode == "TLS") {
        a.tls = mail::Tls::Implicit;
    } else if (mode == "NONE") {
        a.tls = mail::Tls::None;
    } else {
        // An unknown mode is an error and does not fall back to STARTTLS, which only an empty
        // setting selects.
        return bad_profile("mail profile TLS mode not readable");
    }
    const std::string ca = value("TLS", "CAFile");
    if (!ca.empty()) {
        const std::filesystem::path path(ca);
        // A relative name is resolved against the profile's own folder, not the working directory:
        // "ca.pem" becomes MAIL/ca.pem beside the profile.
        a.ca_file =
            path.is_absolute() ? ca : (std::filesystem::path(*file).parent_path() / path).string();
    }
    if (a.smtp.host.empty() || a.imap.host.empty() || a.user.empty())
        return bad_profile("mail profile incomplete");
    a.password = password;
    account = std::move(a);
    return std::nullopt;
}

}  // namespace jobs
