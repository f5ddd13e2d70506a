// File, process and string helpers. Every failure becomes the result code; nothing here
// throws except REGEX_MATCH for a pattern that does not compile.
#include "core/helpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <system_error>

#include "core/settings.h"
#include "platform/cp932.h"
#include "platform/file_list.h"
#include "platform/operator_port.h"
#include "platform/process.h"
#include "platform/utf8.h"

namespace core {
namespace fs = std::filesystem;

namespace {

// A file descriptor closed on every path.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copied Fd would close the same descriptor number twice, and by then the number may belong
    // to another open file.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Gives the descriptor up before closing it, so the destructor does not close it again even
    // when this close reports an error. Call it only while a descriptor is held.
    bool close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

// write may take only part of the data: if 40000 of 65536 bytes go out, the next pass sends the
// remaining 25536 from where it stopped. An interrupted call is repeated and does not count as a
// failure.
bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies source into a fresh temporary file in the destination's folder and renames it
// over the destination. On any failure the temporary file is removed and the destination
// is as it was.
bool copy_into_place(const std::string& source, const std::string& destination) {
    Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return false;
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) return false;

    fs::path dst(destination);
    // A bare file name has no parent path, so the current folder stands in. The temporary file
    // must share the destination's folder because rename cannot cross file systems.
    fs::path folder = dst.has_parent_path() ? dst.parent_path() : fs::path(".");
    std::string name = ".";  // hidden, beside the destination, unique
    name += dst.filename().string();
    name += ".XXXXXX";
    std::string tmp = (folder / name).string();
    // mkstemp overwrites the X's inside tmp, so from here on tmp holds the real name that the
    // rename and the cleanup need.
    Fd out(::mkstemp(tmp.data()));
    if (out.get() < 0) return false;

    bool ok = true;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (!write_all(out.get(), buffer, static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
    }
    // mkstemp creates the file for its owner alone (0600), so the source's permission bits are put
    // on it before it appears under the final name.
    ok = ok && ::fchmod(out.get(), st.st_mode & 07777) == 0;
    const timespec times[2] = {st.st_atim, st.st_mtim};  // a copy keeps the last-write time
    // Must follow the last write, which would set the modification time anew.
    ok = ok && ::futimens(out.get(), times) == 0;
    // close stands before ok so that it runs after a failure too. A write error can surface only
    // here, hence before the rename.
    ok = out.close() && ok;
    ok = ok && ::rename(tmp.c_str(), destination.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

// Compares device and inode, so two spellings of a path, a symbolic link or a hard link count as
// the same file. False when either path cannot be read, as with a destination that does not exist
// yet.
bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::u32string to_u32(const std::string& utf8) { return platform::utf8::decode(utf8); }

std::wstring to_wide(const std::string& utf8) {
    std::u32string u = to_u32(utf8);
    return std::wstring(u.begin(), u.end());  // wchar_t holds a whole code point on Linux
}

std::size_t char_count(const std::string& utf8) { return platform::utf8::count(utf8); }

}  // namespace

std::int16_t SHELL_WAIT(const std::string& command_line, std::int32_t /*window_style*/,
                        int* exit_status) {
    std::string folder = SETTING.VMX300_PATH.empty() ? kDefaultPackageFolder : SETTING.VMX300_PATH;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return 9;
    auto args = platform::process::split_command_line(command_line);
    if (!args || args->empty()) return 9;
    platform::process::Outcome outcome = platform::process::run_and_wait(*args, folder);
    if (!outcome.started || !outcome.error.empty()) return 9;
    // Written only when the program ran; on a result of 9 the caller's variable keeps its old
    // value. A program that ends with status 3 still gives 0 here.
    if (exit_status) *exit_status = outcome.exit_status;
    platform::port().process_events();
    return 0;
}

std::int16_t FILE_DELETE(const std::string& path) {
    auto [folder, pattern] = platform::file_list::split_pattern_path(path);
    std::vector<std::string> names = platform::file_list::list_files(folder, pattern);
    if (names.empty()) return 1;
    for (const std::string& name : names) {
        // Stops at the first failure: files deleted before it stay deleted, later ones are not
        // tried.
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
    // Something that exists but is no regular file, such as a folder, gives 9, not the 1 of a
    // missing source.
    if (!fs::is_regular_file(source, ec)) return fs::exists(source, ec) ? 9 : 1;
    if (fs::is_directory(destination, ec)) return 9;
    // Without this test the copy would replace the source under its own name and the unlink below
    // would then delete it.
    if (same_file(source, destination)) return 9;
    if (!copy_into_place(source, destination)) return 9;
    if (::unlink(source.c_str()) != 0) return 9;
    return 0;
}

bool FILE_RENAME_NO_REPLACE(const std::string& source, const std::string& destination) {
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) ==
        0) {
        return true;
    }
    // Only these two codes mean that the flag is unsupported; any other error, an existing
    // destination included, is final.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: a hard link fails on an existing name.
    if (::link(source.c_str(), destination.c_str()) != 0) return false;
    // If the old name cannot be removed, the new link is taken back, so the file keeps its old
    // name alone.
    if (::unlink(source.c_str()) != 0) {
        ::unlink(destination.c_str());
        return false;
    }
    return true;
}

std::int32_t SJIS_LENB(const std::string& text) {
    // Five characters of which CP932 cannot hold one measure 10 here, even if the other four are
    // ASCII; LENB_ANSI counts that character as one byte.
    if (SJIS_ROUNDTRIP_CHECK(text))
        return static_cast<std::int32_t>(platform::cp932::byte_length(text));
    return static_cast<std::int32_t>(2 * char_count(text));
}

std::string STR_TO_ANSI(const std::string& text) { return platform::cp932::from_utf8(text); }

std::string STR_TO_UNICODE(const std::string& bytes) { return platform::cp932::to_utf8(bytes); }

bool SJIS_ROUNDTRIP_CHECK(const std::string& text) { return platform::cp932::roundtrips(text); }

bool REGEX_MATCH(const std::string& pattern, const std::string& text) {
    std::wregex re(to_wide(pattern), std::regex::ECMAScript | std::regex::icase);
    // Searches rather than matching the whole text: "b" is found in "abc". A caller that wants the
    // whole name must anchor the pattern with ^ and $.
    return std::regex_search(to_wide(text), re);
}

std::string PAD12_UNDERSCORE(const std::string& center_code) {
    std::string padded = center_code;
    // Counts characters, not bytes, so a multibyte code still pads to twelve characters. "AB 1"
    // has 4, gets 8 blanks and becomes "AB_1________".
    std::size_t n = char_count(center_code);
    if (n < 12) padded.append(12 - n, ' ');
    // Going byte by byte cannot damage a multibyte character, since no byte of one equals an ASCII
    // blank in UTF-8.
    for (char& c : padded) {
        if (c == ' ') c = '_';
    }
    return padded;
}

std::int32_t LENB_ANSI(const platform::odbc::Value& value) {
    if (platform::odbc::is_null(value)) return 0;
    return LENB_ANSI(platform::odbc::to_text(value));
}

std::int32_t LENB_ANSI(const std::string& text) {
    return static_cast<std::int32_t>(platform::cp932::byte_length(text));
}

}  // namespace core
