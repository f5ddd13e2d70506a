/*
 * Builds the work file names of a run, joins and compares paths, and turns serial numbers into run
 * numbers or log text.
 */
#include "jobs/work_files.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/sjis_text.h"

namespace jobs {

std::string SEQ8(std::int32_t run) {
    char digits[16];
    // Eight is a minimum width: 42 gives "00000042", while a ten-digit number is kept whole and
    // still fits the buffer.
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
    // An empty folder gives the bare name, not a name under the root.
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool same_folder(const std::string& a, const std::string& b) {
    std::error_code ec1, ec2;
    auto ca = std::filesystem::weakly_canonical(a, ec1),
         cb = std::filesystem::weakly_canonical(b, ec2);
    return !ec1 && !ec2 && ca == cb;
}

bool same_file(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    // This finds hard links, whose resolved paths differ. It needs existing files, so the path
    // comparison below serves names not yet created.
    if (std::filesystem::equivalent(a, b, ec)) return true;
    std::error_code ec1, ec2;
    auto ca = std::filesystem::weakly_canonical(a, ec1),
         cb = std::filesystem::weakly_canonical(b, ec2);
    return !ec1 && !ec2 && ca == cb;
}

std::optional<std::int32_t> run_of_serial(double serial) {
    if (!std::isfinite(serial)) return std::nullopt;
    const double whole = std::round(serial);
    // The range is tested before the cast, which would be undefined outside it. Halves round away
    // from zero: 1.5 becomes run 2.
    if (whole < INT32_MIN || whole > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(whole);
}

std::string serial_text(double serial) {
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", serial);
    return text;
}

}  // namespace jobs
