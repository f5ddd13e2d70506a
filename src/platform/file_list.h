// Folder listings with Windows wildcards: "*" any run of characters, "?" one character,
// letters compared without regard to ASCII case, and a pattern ending in ".*" also matching
// a name without a dot ("*.*" matches every name). Only regular files are listed (a link
// to a regular file counts), hidden ones included, sorted by name so that the first file
// found is always the same.
#pragma once

#include <string>
#include <vector>

namespace platform::file_list {

// True when the UTF-8 name matches the pattern (character by character, not byte by byte).
bool wildcard_match(const std::string& pattern, const std::string& name);

// The names (not paths) of the regular files in `folder` that match `pattern`, sorted by
// their bytes. An unreadable or missing folder gives an empty list.
std::vector<std::string> list_files(const std::string& folder, const std::string& pattern);

// Splits a path whose last part may hold wildcards into its folder ("." when it has none)
// and that last part: "/a/b/Sts*.TXT" gives "/a/b" and "Sts*.TXT".
struct FolderAndPattern {
    std::string folder;
    std::string pattern;
};
FolderAndPattern split_pattern_path(const std::string& path);

// True when the text holds "*" or "?".
bool has_wildcards(const std::string& text);

}  // namespace platform::file_list
