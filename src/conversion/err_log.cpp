// The conversion log "ERR.LOG", appended line by line while a conversion runs.
#include "conversion/err_log.h"

#include <unistd.h>

#include <array>
#include <cstdio>

#include "platform/cp932.h"

namespace conversion {

std::filesystem::path executable_folder() {
    std::array<char, 4096> buf{};
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return std::filesystem::current_path();
    return std::filesystem::path(std::string(buf.data(), static_cast<std::size_t>(n)))
        .parent_path();
}

std::string four_digits(int code) {
    std::array<char, 16> buf{};
    std::snprintf(buf.data(), buf.size(), "%04d", code);
    return buf.data();
}

bool ErrLog::open(const std::filesystem::path& folder) {
    close();
    path_ = folder / "ERR.LOG";
    file_.reset(std::fopen(path_.c_str(), "ab"));
    if (!file_) failed_ = true;
    return file_ != nullptr;
}

void ErrLog::close() {
    if (!file_) return;
    if (std::fflush(file_.get()) != 0 || std::ferror(file_.get())) failed_ = true;
    file_.reset();
}

bool ErrLog::flush() {
    if (file_ && std::fflush(file_.get()) != 0) failed_ = true;
    return !failed_;
}

bool ErrLog::append(int code, std::string_view message) {
    if (!file_) {
        failed_ = true;
        return false;
    }
    std::string line = four_digits(code);
    line += platform::cp932::from_utf8(message);
    line += "\r\n";
    if (std::fwrite(line.data(), 1, line.size(), file_.get()) != line.size()) {
        failed_ = true;
        return false;
    }
    return true;
}

}  // namespace conversion
