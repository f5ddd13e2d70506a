// Wildcard matching on code points (so "?" takes a whole Japanese character) and a sorted
// listing through std::filesystem that never throws.
#include "platform/file_list.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/utf8.h"

namespace platform::file_list {
namespace {

// The code points of a UTF-8 text; a stray byte counts as one unit of its own.
std::u32string code_points(const std::string& s) { return utf8::decode(s, true); }

char32_t fold(char32_t c) { return (c >= U'A' && c <= U'Z') ? c - U'A' + U'a' : c; }

// Classic greedy matching with one backtrack point for the last "*".
bool match(const std::u32string& p, const std::u32string& n) {
    std::size_t pi = 0, ni = 0, star = std::u32string::npos, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == U'?' || fold(p[pi]) == fold(n[ni]))) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == U'*') {
            star = pi++;
            mark = ni;
        } else if (star != std::u32string::npos) {
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == U'*') ++pi;
    return pi == p.size();
}

}  // namespace

bool wildcard_match(const std::string& pattern, const std::string& name) {
    std::u32string p = code_points(pattern);
    std::u32string n = code_points(name);
    if (match(p, n)) return true;
    // "abc.*" also takes "abc", "*.*" every name without a dot.
    if (p.size() >= 2 && p[p.size() - 2] == U'.' && p.back() == U'*' &&
        n.find(U'.') == std::u32string::npos) {
        return match(p.substr(0, p.size() - 2), n);
    }
    return false;
}

std::vector<std::string> list_files(const std::string& folder, const std::string& pattern) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code type_ec;
        if (!it->is_regular_file(type_ec)) continue;
        std::string name = it->path().filename().string();
        if (wildcard_match(pattern, name)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

FolderAndPattern split_pattern_path(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    if (slash == 0) return {"/", path.substr(1)};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

bool has_wildcards(const std::string& text) {
    return text.find_first_of("*?") != std::string::npos;
}

}  // namespace platform::file_list
