#include "jobs/work_files.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/sjis_text.h"

namespace jobs {

std::string SEQ8(std::int32_t run) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08d", static_cast<int>(run));
    return digits;
}

std::string received_stem(std::int32_t run, const std::string& center_code) {
    return SEQ8(run) + "_RCV_" + core::PAD12_UNDERSCORE(center_code);
}

std::string send_stem(std::int32_t run, const std::string& center_code) {
    return SEQ8(run) + "_SND_" + core::PAD12_UNDERSCORE(center_code);
}

std::string in_folder(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool same_folder(const std::string& a, const std::string& b) {
    std::error_code ec1, ec2;
    auto ca = std::filesystem::weakly_canonical(a, ec1),
         cb = std::filesystem::weakly_canonical(b, ec2);
    return !ec1 && !ec2 && ca == cb;
}

}  // namespace jobs
