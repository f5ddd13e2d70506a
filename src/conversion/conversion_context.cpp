// The converters' shared state, the conversion log entry point, and the per-group links
// between the CII and the local layout.
#include "conversion/conversion_context.h"

#include <unordered_map>

namespace conversion {

ConversionContext CONVERSION;

namespace {

std::int32_t field_width(const FORMAT_ITEM_REC& l) {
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
    for (auto* v : {&send_local, &receive_local, &send_width, &receive_width, &send_repeat,
                    &receive_repeat}) {
        v->assign(n, 0);
    }
    for (auto* v : {&send_position, &receive_position, &send_stride, &receive_stride}) {
        v->assign(n, 0);
    }
    // The first local entry by 対応項目通番 and by 項目通番.
    std::unordered_map<std::int32_t, std::int32_t> by_counterpart, by_serial;
    for (std::int32_t j = local.count(); j >= 1; --j) {
        by_counterpart[local(j).対応項目通番] = j;
        by_serial[local(j).項目通番] = j;
    }
    auto fill = [&](std::size_t e, std::int32_t j, std::vector<std::int32_t>& idx,
                    std::vector<std::int64_t>& pos, std::vector<std::int32_t>& width,
                    std::vector<std::int64_t>& stride, std::vector<std::int32_t>& repeat) {
        idx[e] = j;
        if (j == 0) {
            repeat[e] = 1;  // a group without a local row: only its first occurrence has a place
            return;
        }
        const auto& l = local(j);
        pos[e] = first_position(l);
        width[e] = field_width(l);
        stride[e] = l.長さ;
        repeat[e] = l.repeat();
    };
    for (std::int32_t e = 1; e <= cii.count(); ++e) {
        auto s = by_counterpart.find(cii(e).項目通番);
        fill(static_cast<std::size_t>(e), s == by_counterpart.end() ? 0 : s->second, send_local,
             send_position, send_width, send_stride, send_repeat);
        auto r = by_serial.find(cii(e).対応項目通番);
        fill(static_cast<std::size_t>(e), r == by_serial.end() ? 0 : r->second, receive_local,
             receive_position, receive_width, receive_stride, receive_repeat);
    }
}

std::filesystem::path ConversionContext::log_directory() const {
    return log_folder.empty() ? executable_folder() : log_folder;
}

void ConversionContext::ERR_LOG_WRITE(int code, std::string_view message, int logOnly) {
    if (code != 0 && logOnly == 0) CONV_ERR_CODE = four_digits(code);
    if (log.is_open()) {
        log.append(code, message);
        return;
    }
    ErrLog once;
    if (once.open(log_directory())) once.append(code, message);
    once.close();
    if (once.failed()) log.append(code, message);  // marks the shared log failed
}

}  // namespace conversion
