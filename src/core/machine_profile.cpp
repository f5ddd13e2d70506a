// The machine profile from uname, gethostname and the user database.
#include "core/machine_profile.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <vector>

namespace core {
namespace {

// The decimal numbers at the start of a kernel release: "6.1.0-18-amd64" -> 6, 1, 0.
std::vector<std::string> release_numbers(const std::string& release) {
    std::vector<std::string> numbers;
    std::string current;
    for (char c : release) {
        if (c >= '0' && c <= '9') {
            current.push_back(c);
        } else if (c == '.' && !current.empty()) {
            // A dot counts only after at least one digit, so a leading dot or two dots in a row
            // end the scan through the branch below.
            numbers.push_back(current);
            current.clear();
        } else {
            break;
        }
    }
    // The last number has no dot behind it and is still held here when the loop ends: in
    // "6.1.0-18-amd64" the "-" stops the scan and this line adds the "0".
    if (!current.empty()) numbers.push_back(current);
    return numbers;
}

std::string host_name() {
    char buffer[256] = {};
    // One byte less than the buffer is offered, so the final zero byte survives even if the system
    // cuts a long name without terminating it.
    if (gethostname(buffer, sizeof buffer - 1) != 0) return "";
    std::string name(buffer);
    return name.substr(0, name.find('.'));
}

std::string user_name() {
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* found = nullptr;
    // A user id without an entry is no error to this call: it returns 0 and leaves found null,
    // hence both tests. The name points into buffer and has to be copied into the returned string
    // before buffer is destroyed.
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) != 0 || !found) return "";
    return found->pw_name ? found->pw_name : "";
}

}  // namespace

cProfile::cProfile() : os_("Unknown OS") {
    utsname u{};
    if (uname(&u) == 0) {
        std::vector<std::string> n = release_numbers(u.release);
        // A release with fewer numbers leaves the later texts empty: "6.1-rc" gives "6.1" as the
        // version and no build.
        if (n.size() >= 2) ver_ = n[0] + "." + n[1];
        if (n.size() >= 3) build_ = n[2];
        csd_ver_ = u.version;
    }
    machine_ = host_name();
    user_ = user_name();
}

platform::Button cProfile::ERROR_REPORT(const ErrorInfo& error, const std::string& title) {
    std::string caption = title.empty() ? "System Error Reported By " + error.source : title;
    std::string text = "Error Code ";
    if (error.number >= 0) text += ' ';  // the blank a non-negative number prints with
    text += std::to_string(error.number);
    text += '\n';
    text += error.description;
    return platform::message_box(text, platform::Icon::Critical, platform::Buttons::Ok, 0, caption);
}

}  // namespace core
