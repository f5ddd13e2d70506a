// Delete, move, copy and rename on POSIX calls. Every failure becomes the result code.
#include "core/file_helpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/fd.h"
#include "platform/file_list.h"

namespace core {
namespace fs = std::filesystem;

namespace {

// Renames without replacing an existing destination (EEXIST then).
bool rename_no_replace(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: a hard link fails on an existing name.
    if (::link(from, to) != 0) return false;
    if (::unlink(from) != 0) {
        const int saved = errno;
        ::unlink(to);
        errno = saved;
        return false;
    }
    return true;
}

// Copies source into a fresh temporary file in the destination's folder and renames it to
// the destination, over an existing one only when `replace`. On any failure the temporary
// file is removed, the destination is as it was, and the result is the system's error number
// (0 on success).
int copy_into_place(const std::string& source, const std::string& destination, bool replace) {
    platform::UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return errno;
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;

    fs::path dst(destination);
    fs::path folder = dst.has_parent_path() ? dst.parent_path() : fs::path(".");
    std::string name = ".";  // hidden, beside the destination, unique
    name += dst.filename().string();
    name += ".XXXXXX";
    std::string tmp = (folder / name).string();
    platform::UniqueFd out(::mkstemp(tmp.data()));
    if (out.get() < 0) return errno;

    int error = 0;
    auto check = [&error](bool ok) {
        if (!ok && error == 0) error = errno ? errno : EIO;
        return ok;
    };
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) check(false);
        if (n <= 0) break;
        if (!check(platform::write_all(out.get(),
                                       std::string_view(buffer, static_cast<std::size_t>(n))))) {
            break;
        }
    }
    if (error == 0) check(::fchmod(out.get(), st.st_mode & 07777) == 0);
    const timespec times[2] = {st.st_atim, st.st_mtim};  // a copy keeps the last-write time
    if (error == 0) check(::futimens(out.get(), times) == 0);
    check(out.close());
    if (error == 0) {
        check(replace ? ::rename(tmp.c_str(), destination.c_str()) == 0
                      : rename_no_replace(tmp.c_str(), destination.c_str()));
    }
    if (error != 0) ::unlink(tmp.c_str());
    return error;
}

// The copy of both forms: 1 for a missing source, else 0 or 9 with the system's reason.
std::int16_t file_copy(const std::string& source, const std::string& destination, bool replace,
                       std::string* reason) {
    std::error_code ec;
    if (!fs::exists(source, ec)) {
        if (reason) *reason = std::strerror(ENOENT);
        return 1;
    }
    errno = 0;
    const int error = copy_into_place(source, destination, replace);
    if (error == 0) return 0;
    if (reason) *reason = std::strerror(error);
    return 9;
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

std::int16_t FILE_DELETE(const std::string& path) {
    auto [folder, pattern] = platform::file_list::split_pattern_path(path);
    std::vector<std::string> names = platform::file_list::list_files(folder, pattern);
    if (names.empty()) return 1;
    for (const std::string& name : names) {
        if (::unlink((fs::path(folder) / name).c_str()) != 0) return 9;
    }
    return 0;
}

std::int16_t FILE_MOVE(const std::string& source, const std::string& destination) {
    std::error_code ec;
    if (platform::file_list::has_wildcards(source)) {
        // A move takes one named file; a pattern is only looked up to tell "missing" apart.
        auto [folder, pattern] = platform::file_list::split_pattern_path(source);
        return platform::file_list::list_files(folder, pattern).empty() ? 1 : 9;
    }
    if (!fs::is_regular_file(source, ec)) return fs::exists(source, ec) ? 9 : 1;
    if (fs::is_directory(destination, ec)) return 9;
    if (same_file(source, destination)) return 9;
    if (copy_into_place(source, destination, true) != 0) return 9;
    if (::unlink(source.c_str()) != 0) return 9;
    return 0;
}

bool FILE_RENAME_NO_REPLACE(const std::string& source, const std::string& destination) {
    return rename_no_replace(source.c_str(), destination.c_str());
}

std::int16_t FILE_COPY_NO_REPLACE(const std::string& source, const std::string& destination,
                                  std::string* reason) {
    return file_copy(source, destination, false, reason);
}

std::int16_t FILE_COPY_REPLACE(const std::string& source, const std::string& destination,
                               std::string* reason) {
    return file_copy(source, destination, true, reason);
}

}  // namespace core
