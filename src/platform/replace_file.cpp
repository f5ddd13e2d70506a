/*
 * Carries the first failure's errno through write, flush, close and rename, so that the rename
 * runs only after every earlier step has succeeded and a failure at any of them ends in the same
 * cleanup.
 */
#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

bool replace_file(const std::filesystem::path& target, std::string_view bytes,
                  std::string* reason) {
    // Beside the target because rename cannot cross file systems; mkstemp replaces the X's in
    // place.
    std::string tmp = target.string() + "." + std::to_string(::getpid()) + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    auto fail = [&](int err) {
        if (reason) *reason = std::strerror(err);
        return false;
    };
    if (fd < 0) return fail(errno);
    ::fchmod(fd, 0644);  // readable by the other programs of the site, as a new file would be
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    int err = 0;
    while (left > 0 && err == 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // An interrupted write is tried again with p and left unchanged.
            if (errno != EINTR) err = errno;
            continue;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    // Closed even after an error, whose cause is kept.
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && std::rename(tmp.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        return fail(err);
    }
    return true;
}

}  // namespace platform
