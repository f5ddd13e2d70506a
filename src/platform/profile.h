// Reading EDI.ini the way the Windows private-profile functions do: CP932 text, sections in
// square brackets, "key=value" lines. Names match without regard to ASCII case, blanks and
// tabs around keys and values are dropped, one pair of enclosing double quotes is removed,
// lines starting with ";" are comments. Every value comes back as UTF-8; a byte that is not
// CP932 reads as "?". A file that begins with the UTF-8 byte-order mark is read as UTF-8. A missing
// file, section or key gives ""; a file that cannot be read throws ProfileError. The first
// section of a name and the first key of a name within it count.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::profile {

// The largest profile read: far above any real EDI.ini (a few kilobytes).
inline constexpr std::size_t MAX_PROFILE_BYTES = 1u << 20;

// A profile that exists but cannot be read: no regular file (a folder, a FIFO, a device),
// larger than MAX_PROFILE_BYTES, or a read that fails. The text is the cause.
struct ProfileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The value of `key` in `section`, as a buffer of `buffer_size` bytes receives it: cut to
// buffer_size - 1 CP932 bytes without splitting a double-byte character ("" for a size < 2).
std::string read_string(const std::string& file, const std::string& section, const std::string& key,
                        int buffer_size);

// The whole section as a buffer of `buffer_size` bytes receives it: every entry of the
// section in file order ("key=value" with the blanks around key and value removed, or the
// line itself when it has no "="), each followed by a NUL. When the entries do not fit,
// the text is cut to buffer_size - 2 bytes (never inside a double-byte character) and ends
// with a NUL. "" for a missing file or section.
std::string read_section(const std::string& file, const std::string& section, int buffer_size);

// The entries of a read_section text (the parts between NULs, empty parts dropped).
std::vector<std::string> split_entries(const std::string& section_text);

}  // namespace platform::profile
