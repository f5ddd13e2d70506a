// The private-profile reader: parses the file's CP932 bytes line by line, matches names on
// their UTF-8 form (so that an ASCII letter inside a double-byte character never folds) and
// cuts values on CP932 bytes.
#include "platform/profile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/cp932.h"
#include "platform/fd.h"
#include "platform/regular_file.h"

namespace platform::profile {
namespace {

struct Line {
    std::string_view text;  // without the line break and the blanks at both ends
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && (is_blank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (is_blank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Names compare on their UTF-8 text, ASCII letters folded; every other character as it is.
bool same_name(std::string_view cp932_name, const std::string& utf8_name) {
    std::string a = cp932::to_utf8(cp932_name);
    if (a.size() != utf8_name.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(utf8_name[i])) return false;
    }
    return true;
}

// The file's bytes; nothing for a missing file. A file that is no regular file (a FIFO would
// hold the start-up, a device would never end) or one larger than any profile is refused.
std::optional<std::string> read_bytes(const std::string& file) {
    UniqueFd in(open_regular_file(file));
    if (in.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        if (errno == NOT_A_REGULAR_FILE) {
            throw ProfileError("not a regular file");
        }
        throw ProfileError(std::strerror(errno));
    }
    std::string bytes;
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::read(in.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw ProfileError(std::strerror(errno));
        if (n == 0) break;
        if (bytes.size() + static_cast<std::size_t>(n) > MAX_PROFILE_BYTES) {
            throw ProfileError("larger than " + std::to_string(MAX_PROFILE_BYTES) + " bytes");
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    // A file that opens with the UTF-8 byte-order mark was saved as UTF-8 by an editor told
    // to: it is read as the same text in CP932.
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    if (std::string_view(bytes).substr(0, kUtf8Mark.size()) == kUtf8Mark) {
        return cp932::from_utf8(std::string_view(bytes).substr(kUtf8Mark.size()));
    }
    return bytes;
}

std::vector<std::string_view> split_lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos) end = bytes.size();
        lines.push_back(trim(bytes.substr(0, end)));
        bytes.remove_prefix(end == bytes.size() ? end : end + 1);
    }
    return lines;
}

// The first `c` of a CP932 line that is a character of its own, not the second byte of a
// double-byte character ("ゾ" is 0x83 0x5D, and 0x5D is "]").
std::size_t find_single_byte(std::string_view line, char c) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == c) return i;
        if (cp932::is_lead_byte(static_cast<unsigned char>(line[i]))) ++i;
    }
    return std::string_view::npos;
}

// "[name]" gives the trimmed name; any other line gives nothing.
std::optional<std::string_view> section_name(std::string_view line) {
    if (line.empty() || line.front() != '[') return std::nullopt;
    std::size_t close = find_single_byte(line, ']');
    if (close == std::string_view::npos) return std::nullopt;
    return trim(line.substr(1, close - 1));
}

bool is_comment(std::string_view line) { return !line.empty() && line.front() == ';'; }

// The lines of the first section of the given name; nothing when it is missing.
std::optional<std::vector<std::string_view>> section_lines(std::string_view bytes,
                                                           const std::string& section) {
    std::vector<std::string_view> lines = split_lines(bytes);
    std::size_t i = 0;
    for (; i < lines.size(); ++i) {
        auto name = section_name(lines[i]);
        if (name && same_name(*name, section)) break;
    }
    if (i == lines.size()) return std::nullopt;
    std::vector<std::string_view> body;
    for (++i; i < lines.size() && !section_name(lines[i]); ++i) {
        if (!lines[i].empty() && !is_comment(lines[i])) body.push_back(lines[i]);
    }
    return body;
}

std::string_view unquote(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

struct Entry {
    std::string_view key;
    std::string_view value;
    bool has_equals;
};

Entry parse_entry(std::string_view line) {
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return Entry{line, {}, false};
    return Entry{trim(line.substr(0, eq)), trim(line.substr(eq + 1)), true};
}

}  // namespace

std::string read_string(const std::string& file, const std::string& section, const std::string& key,
                        int buffer_size) {
    if (buffer_size < 2) return "";
    auto bytes = read_bytes(file);
    if (!bytes) return "";
    auto lines = section_lines(*bytes, section);
    if (!lines) return "";
    for (std::string_view line : *lines) {
        Entry e = parse_entry(line);
        if (!e.has_equals || !same_name(e.key, key)) continue;
        std::string_view value = unquote(e.value);
        const std::size_t room = static_cast<std::size_t>(buffer_size - 1);
        if (value.size() > room) value = cp932::cut_bytes(value, room);
        return cp932::to_utf8(value);
    }
    return "";
}

std::string read_section(const std::string& file, const std::string& section, int buffer_size) {
    if (buffer_size < 2) return "";
    auto bytes = read_bytes(file);
    if (!bytes) return "";
    auto lines = section_lines(*bytes, section);
    if (!lines) return "";
    std::string buffer;  // CP932 bytes, each entry followed by a NUL
    for (std::string_view line : *lines) {
        Entry e = parse_entry(line);
        buffer.append(e.key);
        if (e.has_equals) {
            buffer.push_back('=');
            buffer.append(e.value);
        }
        buffer.push_back('\0');
    }
    const std::size_t size = static_cast<std::size_t>(buffer_size);
    if (buffer.size() + 1 > size) {
        // As the Windows call does: fill up to size - 2, then the closing NUL.
        std::string cut(cp932::cut_bytes(buffer, size - 2));
        if (!cut.empty() && cut.back() != '\0') cut.push_back('\0');
        buffer = std::move(cut);
    }
    // Convert entry by entry: iconv would treat the NULs as text anyway, but an odd byte
    // at the end of one entry must not swallow the NUL after it.
    std::string out;
    std::size_t start = 0;
    while (start < buffer.size()) {
        std::size_t nul = buffer.find('\0', start);
        out += cp932::to_utf8(std::string_view(buffer).substr(start, nul - start));
        out.push_back('\0');
        start = nul + 1;
    }
    return out;
}

std::vector<std::string> split_entries(const std::string& section_text) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start < section_text.size()) {
        std::size_t nul = section_text.find('\0', start);
        if (nul == std::string::npos) nul = section_text.size();
        if (nul > start) entries.push_back(section_text.substr(start, nul - start));
        start = nul + 1;
    }
    return entries;
}

}  // namespace platform::profile
