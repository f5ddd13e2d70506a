/*
 * Keeps the step row and the shared conversion context in line around one conversion. The order is
 * clear, open the row, convert, read the code, close the row; the closing takes 格納モード straight
 * from the context, so it must come before another conversion changes it.
 */
#include "jobs/conversion_step.h"

#include "conversion/conversion_context.h"
#include "jobs/end_codes.h"
#include "jobs/job_step.h"

namespace jobs {

void clear_conversion_results() { conversion::CONVERSION.clear_results(); }

std::string conversion_code() {
    const std::string& code = conversion::CONVERSION.CONV_ERR_CODE;
    return code.empty() ? end_code::Success : code;
}

core::BRANCH_START_REC open_conversion_step(Converter converter, const JobRun& run,
                                            const std::string& direction, const std::string& file) {
    core::BRANCH_START_REC step;
    step.通番 = run.run;
    step.送受信種別 = direction;
    // A run without a control row opens its step with an empty partner type.
    step.相手先種別 = run.control ? text_of(run.control->相手先種別) : std::string();
    step.センターコード = run.center_code;
    if (converter == Converter::Xml) {
        core::XML_CONV_BRANCH_ADD(file, step);
    } else {
        core::LOCAL_CONV_BRANCH_ADD(file, step);
    }
    return step;
}

// The one code fills both the end and the detail column. `written` starts false, so the row counts
// as unwritten unless close_step says otherwise.
bool close_conversion_step(const core::BRANCH_START_REC& step, const std::string& code,
                           const std::string& bpid, const std::string& info_class,
                           const std::string& file_name) {
    core::HIST_END_REC end;
    end.終了コード = code;
    end.詳細コード = code;
    end.BPID = bpid;
    end.取引情報区分 = info_class;
    end.格納モード = conversion::CONVERSION.FORMAT_INFO.格納モード;
    end.ファイル名 = file_name;
    bool written = false;
    close_step(step, end, &written);
    return written;
}

}  // namespace jobs
