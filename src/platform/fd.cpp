// Descriptors closed on every path and writes that finish.
#include "platform/fd.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
}

bool UniqueFd::close() {
    const int fd = fd_;
    fd_ = -1;
    return fd >= 0 && ::close(fd) == 0;
}

bool write_all(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t size = bytes.size();
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace platform
