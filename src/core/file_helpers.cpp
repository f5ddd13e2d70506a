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
#include "platform/output_file.h"
#include "platform/regular_file.h"

namespace core {
namespace fs = std::filesystem;

namespace {

// Copies source into a temporary file beside the destination and renames it to the
// destination, over an existing one only when `replace`; the copy is on the disk before the
// rename. The source is opened without blocking and must be a regular file (a FIFO or a
// device in a work folder never holds the program). On any failure the temporary file is
// removed, the destination is as it was, and the result is the system's error number (0 on
// success).
int copy_into_place(const std::string& source, const std::string& destination, bool replace) {
    platform::UniqueFd in(platform::open_regular_file(source));
    if (in.get() < 0) return errno;
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) return errno;

    platform::OutputFile out;
    if (!out.open(destination) || !out.copy_from(in.get()) || !out.flush()) {
        return out.error();  // the temporary file goes with `out`
    }
    // A copy keeps the mode and the last-write time.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    if (::fchmod(out.descriptor(), st.st_mode & 07777) != 0 ||
        ::futimens(out.descriptor(), times) != 0) {
        return errno;
    }
    using Replace = platform::OutputFile::Replace;
    if (!out.commit(replace ? Replace::Yes : Replace::No)) return out.error();
    return 0;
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
    if (reason) {
        *reason = error == platform::NOT_A_REGULAR_FILE ? "通常のファイルではありません"
                                                        : std::strerror(error);
    }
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
    return platform::rename_no_replace(source, destination);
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
