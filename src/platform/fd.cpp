// Descriptors closed on every path, writes that finish, and reads that never open a FIFO or
// a device.
#include "platform/fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// The errno for a file of this kind, 0 for a regular file.
int refusal_of(mode_t mode) {
    if (S_ISREG(mode)) return 0;
    return S_ISDIR(mode) ? EISDIR : NOT_A_REGULAR_FILE;
}

}  // namespace

UniqueFd open_regular_file(const std::filesystem::path& file) {
    // A look before the open spares a device the open itself (a tape rewinds when opened);
    // the look at the open descriptor is the one that counts, the name may change between.
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && refusal_of(st.st_mode) != 0) {
        errno = refusal_of(st.st_mode);
        return UniqueFd();
    }
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return fd;
    const int refused = ::fstat(fd.get(), &st) != 0 ? errno : refusal_of(st.st_mode);
    if (refused != 0) {
        fd.close();
        errno = refused;
        return UniqueFd();
    }
    // Reads of a regular file do not block anyway; the flag goes so that none is surprised.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::FILE* open_regular_stream(const std::filesystem::path& file) {
    UniqueFd fd = open_regular_file(file);
    if (fd.get() < 0) return nullptr;
    std::FILE* stream = ::fdopen(fd.get(), "rb");
    if (stream != nullptr) fd.release();
    return stream;
}

}  // namespace platform
