// Regular-file opens without blocking, positioned reads and whole-file replacement on POSIX
// calls.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/fd.h"
#include "platform/output_file.h"

namespace platform {

int open_regular_file(const std::filesystem::path& file) {
    // A look before the open spares a device the open itself (a tape rewinds when opened);
    // the look at the open descriptor is the one that counts, the name may change between.
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = NOT_A_REGULAR_FILE;
        return -1;
    }
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    int error = 0;
    if (::fstat(fd, &st) != 0) {
        error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        error = NOT_A_REGULAR_FILE;
    } else {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) error = errno;
    }
    if (error == 0) return fd;
    ::close(fd);
    errno = error;
    return -1;
}

std::FILE* open_regular_stream(const std::filesystem::path& file) {
    UniqueFd fd(open_regular_file(file));
    if (fd.get() < 0) return nullptr;
    std::FILE* stream = ::fdopen(fd.get(), "rb");
    if (stream != nullptr) fd.release();
    return stream;
}

std::optional<std::string> read_at(int fd, std::uint64_t offset, std::size_t size) {
    std::string bytes(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n =
            ::pread(fd, bytes.data() + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

std::optional<std::uint64_t> file_length(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

bool write_file_replace(const std::filesystem::path& target, std::string_view bytes) {
    OutputFile out;
    return out.open(target) && out.write(bytes) && out.commit();
}

}  // namespace platform
