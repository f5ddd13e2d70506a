// One table of the reasons the operator meets in messages; the log keeps the system's words.
#include "platform/system_reason.h"

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

struct Reason {
    int error;
    const char* text;
};

constexpr Reason kReasons[] = {
    {ENOENT, "ファイルまたはフォルダがありません"},
    {EACCES, "アクセス権がありません"},
    {EPERM, "アクセス権がありません"},
    {ENOSPC, "ディスクの空き容量が足りません"},
    {EDQUOT, "ディスクの使用量の上限を超えました"},
    {EROFS, "読み取り専用のファイルシステムです"},
    {ENOTDIR, "フォルダではありません"},
    {EISDIR, "フォルダです"},
    {EEXIST, "同じ名前のファイルがあります"},
    {EIO, "入出力エラーが起きました"},
};

}  // namespace

std::string reason_text(int error) {
    for (const Reason& r : kReasons) {
        if (r.error == error) return r.text;
    }
    return std::strerror(error);
}

std::string reason_text(std::string_view system_text) {
    for (const Reason& r : kReasons) {
        if (system_text == std::strerror(r.error)) return r.text;
    }
    return std::string(system_text);
}

}  // namespace platform
