// Descriptors closed on every path and writes that finish.
#include "platform/fd.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

bool UniqueFd::close() {
    const int fd = release();
    return fd >= 0 && ::close(fd) == 0;
}

bool write_all(int fd, std::string_view bytes, std::size_t& written) {
    written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;  // a write that takes nothing will never take the rest
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

bool write_all(int fd, std::string_view bytes) {
    std::size_t written = 0;
    return write_all(fd, bytes, written);
}

}  // namespace platform
