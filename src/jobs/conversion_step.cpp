#include "jobs/conversion_step.h"

#include "conversion/conversion_context.h"

namespace jobs {

void clear_conversion_results() {
    conversion::ConversionContext& ctx = conversion::CONVERSION;
    ctx.GROUP_BPID.clear();
    ctx.GROUP_INFO_CLASS.clear();
    ctx.FORMAT_INFO = {};
    ctx.CONV_ERR_CODE.clear();
    ctx.XML_GROUP_BPID.clear();
    ctx.XML_GROUP_INFO_CLASS.clear();
}

std::string conversion_code() {
    const std::string& code = conversion::CONVERSION.CONV_ERR_CODE;
    return code.empty() ? "0000" : code;
}

core::BRANCH_START_REC conversion_step(std::int32_t run, const std::string& direction,
                                       const std::string& partner_type,
                                       const std::string& center_code) {
    core::BRANCH_START_REC step;
    step.通番 = run;
    step.送受信種別 = direction;
    step.相手先種別 = partner_type;
    step.センターコード = center_code;
    return step;
}

bool close_conversion_step(const core::BRANCH_START_REC& step, const std::string& code,
                           const std::string& bpid, const std::string& info_class,
                           const std::string& file_name) {
    core::HIST_END_REC end;
    end.通番 = step.通番;
    end.枝番 = step.枝番;
    end.終了コード = code;
    end.詳細コード = code;
    end.BPID = bpid;
    end.取引情報区分 = info_class;
    end.格納モード = conversion::CONVERSION.FORMAT_INFO.格納モード;
    core::CONV_BRANCH_END(file_name, end);
    return end.RESULT == "0000";
}

}  // namespace jobs
