// The append-only file: POSIX descriptor, a buffer of its own, and the roll-back to the
// length the file had when it was opened.
#include "platform/append_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fd.h"

namespace platform {
namespace {

constexpr int kAppend = O_WRONLY | O_APPEND | O_CLOEXEC;

}  // namespace

AppendFile::~AppendFile() { close(); }

bool AppendFile::open(const std::filesystem::path& file, std::size_t buffer_size) {
    close();
    path_ = file;
    failed_ = false;
    created_ = false;
    opened_ = false;
    // Open an existing file, or create it exclusively so that we know the file is ours to
    // remove on roll-back; a file created by someone else in between is simply opened.
    for (int attempt = 0; fd_ < 0 && attempt < 2; ++attempt) {
        fd_ = ::open(file.c_str(), kAppend);
        if (fd_ >= 0 || errno != ENOENT) break;
        fd_ = ::open(file.c_str(), kAppend | O_CREAT | O_EXCL, 0666);
        if (fd_ >= 0) created_ = true;
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        failed_ = true;
        return false;
    }
    struct stat st {};
    start_length_ = ::fstat(fd_, &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
    buffer_.bytes.resize(buffer_size < 1 ? 1 : buffer_size);
    buffer_.used = 0;
    opened_ = true;
    return true;
}

bool AppendFile::write_out(const char* data, std::size_t n) {
    if (write_all(fd_, std::string_view(data, n))) return true;
    failed_ = true;
    return false;
}

bool AppendFile::write(std::string_view bytes) {
    if (fd_ < 0) failed_ = true;
    if (failed_) return false;
    return buffer_.put(bytes,
                       [this](const char* data, std::size_t n) { return write_out(data, n); });
}

bool AppendFile::flush() {
    if (fd_ < 0 || failed_) {
        buffer_.used = 0;
        return !failed_;
    }
    buffer_.drain([this](const char* data, std::size_t n) { return write_out(data, n); });
    return !failed_;
}

bool AppendFile::close() {
    if (fd_ < 0) return !failed_;
    flush();
    if (::close(fd_) != 0) failed_ = true;
    fd_ = -1;
    return !failed_;
}

void AppendFile::roll_back() {
    buffer_.used = 0;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!opened_) return;
    opened_ = false;
    if (created_) {
        ::unlink(path_.c_str());
    } else {
        (void)::truncate(path_.c_str(), static_cast<off_t>(start_length_));
    }
}

}  // namespace platform
