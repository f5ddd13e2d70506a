// The converters' shared state, the conversion log entry point, and the per-group links
// between the CII and the local layout.
#include "conversion/conversion_context.h"

#include <unordered_map>

#include "platform/executable.h"

namespace conversion {

// Keeps the state the converters share and joins the rows of a CII layout to those of the local
// layout. The joining indexes the local rows by two serial numbers, then fills one link per CII
// row for each direction. Logging sets the stopping code before it touches the file, so a log that
// cannot be written still leaves the conversion stopped.
ConversionContext CONVERSION;

namespace {

std::int32_t field_width(const FORMAT_ITEM_REC& l) {
    // The decimal point takes one place whatever the number of decimals: a "9" item with 長さ 7 and
    // 小数部長さ 2 is 8 wide. The sum is made in 64 bits so that the largest 長さ cannot overflow before
    // the cap.
    const bool numeric = l.属性 == "9" || l.属性 == "N";
    std::int64_t w = static_cast<std::int64_t>(l.長さ) + (numeric && l.小数部長さ != 0 ? 1 : 0);
    return w < 0 ? 0 : static_cast<std::int32_t>(std::min<std::int64_t>(w, INT32_MAX));
}

std::int64_t first_position(const FORMAT_ITEM_REC& l) {
    std::int64_t p = leading_integer(l.項目位置);
    return p < 1 ? 0 : p;
}

}  // namespace

void GroupLinks::build(const ItemTable& cii, const ItemTable& local) {
    const std::size_t n = static_cast<std::size_t>(cii.count()) + 1;
    send.assign(n, ItemLink{});
    receive.assign(n, ItemLink{});
    // The first local entry by 対応項目通番 and by 項目通番.
    std::unordered_map<std::int32_t, std::int32_t> by_counterpart, by_serial;
    // Walking from the last row to the first lets a lower row overwrite a higher one, so among
    // duplicates the first row wins.
    for (std::int32_t j = local.count(); j >= 1; --j) {
        by_counterpart[local(j).対応項目通番] = j;
        by_serial[local(j).項目通番] = j;
    }
    auto link_to = [&](std::int32_t j) {
        ItemLink link;
        link.local = j;
        if (j == 0) {
            link.repeat = 1;
            return link;
        }
        const auto& l = local(j);
        link.position = first_position(l);
        link.width = field_width(l);
        link.stride = l.長さ;
        link.repeat = l.repeat();
        return link;
    };
    for (std::int32_t e = 1; e <= cii.count(); ++e) {
        auto s = by_counterpart.find(cii(e).項目通番);
        send[static_cast<std::size_t>(e)] = link_to(s == by_counterpart.end() ? 0 : s->second);
        auto r = by_serial.find(cii(e).対応項目通番);
        receive[static_cast<std::size_t>(e)] = link_to(r == by_serial.end() ? 0 : r->second);
    }
}

std::filesystem::path ConversionContext::log_directory() const {
    if (!log_folder.empty()) return log_folder;
    const std::filesystem::path exe = platform::executable_path();
    return exe.empty() ? std::filesystem::current_path() : exe.parent_path();
}

void ConversionContext::clear_results() {
    CONV_ERR_CODE.clear();
    GROUP_BPID.clear();
    GROUP_INFO_CLASS.clear();
    XML_GROUP_BPID.clear();
    XML_GROUP_INFO_CLASS.clear();
    FORMAT_INFO = FORMAT_INFO_REC{};
}

void ConversionContext::ERR_LOG_WRITE(int code, std::string_view message, LogOnly logOnly) {
    if (code != 0 && logOnly == LogOnly::No) CONV_ERR_CODE = four_digits(code);
    if (log.is_open()) {
        log.append(code, message);
        return;
    }
    ErrLog once;
    if (once.open(log_directory())) once.append(code, message);
    once.close();
    // Tested after close, so that a flush failing there counts too.
    if (once.failed()) log.append(code, message);  // marks the shared log failed
}

}  // namespace conversion
