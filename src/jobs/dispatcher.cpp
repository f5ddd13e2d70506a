/*
 * Carries one re-processing request from check to closed run. REPROC_EXEC copies the request into
 * REPROC_PARAM, picks the chain, opens the parent row, runs the elements, closes the row and
 * copies the result back. The elements share REPROC_PARAM and REPROC_SEQ, and the 終了コード there is
 * both their report and the signal that stops the chain. Since this state is global, only one
 * request can be under way.
 */
#include "jobs/dispatcher.h"

#include "core/history_writer.h"
#include "core/name_checks.h"
#include "jobs/chain_table.h"
#include "jobs/end_codes.h"
#include "jobs/file_renumber.h"
#include "platform/operator_port.h"
#include "platform/text.h"

namespace jobs {

// The working copy of the running request. Its 通番 stays the old run's number, while REPROC_SEQ
// holds the new one; the renumbering needs both.
REPROC_PARAM_REC REPROC_PARAM;
std::int32_t REPROC_SEQ = 0;

namespace {

std::string trimmed(const std::string& s) { return std::string(platform::trim_blanks(s)); }

// Runs the elements in order while the 終了コード of REPROC_PARAM stays "0000".
void run_chain(const std::vector<ChainElement>& chain, const std::string& fileName) {
    for (ChainElement element : chain) {
        if (REPROC_PARAM.終了コード != end_code::Success) return;
        // RENUMBER is a null member pointer, so it must be handled before CHAIN_JOBS is indexed
        // with the element.
        if (element == RENUMBER) {
            run_guarded("REPROC_FILE_RENUMBER", REPROC_PARAM.終了コード,
                        [&] { REPROC_FILE_RENUMBER(fileName); });
            continue;
        }
        const Job& job = CHAIN_JOBS.*element;
        const std::string name = chain_element_name(element);
        // An empty entry in CHAIN_JOBS is not called; job_not_available's job reports in its place
        // under the element's name.
        if (!job) {
            job_not_available(name.c_str())(REPROC_PARAM.センターコード, REPROC_SEQ,
                                            REPROC_PARAM.終了コード);
            continue;
        }
        run_guarded(name.c_str(), REPROC_PARAM.終了コード,
                    [&] { job(REPROC_PARAM.センターコード, REPROC_SEQ, REPROC_PARAM.終了コード); });
    }
}

}  // namespace

// Direction matters only for partner type "1": "R" with "1" gives "01", "S" with "1" gives "02",
// and "R" with "2" gives "03".
std::string parent_proc_type(const std::string& direction, const std::string& partner_type) {
    const bool receive = trimmed(direction) == "R";
    const bool assembly = trimmed(partner_type) == "1";
    if (receive && assembly) return "01";
    if (assembly) return "02";
    return "03";
}

void REPROC_HIST_START() {
    // The kinds are written with blanks removed: the columns hold one character each.
    core::HIST_START_REC rec;
    rec.送受信種別 = trimmed(REPROC_PARAM.送受信種別);
    rec.相手先種別 = trimmed(REPROC_PARAM.相手先種別);
    rec.処理種別 = parent_proc_type(REPROC_PARAM.送受信種別, REPROC_PARAM.相手先種別);
    rec.センターコード = REPROC_PARAM.センターコード;
    core::HIST_INSERT_PARENT(rec);
    // The insert hands the new run's number and its outcome back in the record; a code other than
    // "0000" keeps the chain from starting.
    REPROC_SEQ = rec.通番;
    REPROC_PARAM.終了コード = rec.終了コード;
}

void REPROC_HIST_END() {
    core::HIST_END_REC rec;
    rec.通番 = REPROC_SEQ;
    // Branch 0 is the run's parent row.
    rec.枝番 = 0;
    rec.終了コード = REPROC_PARAM.終了コード;
    rec.相手先企業コード = rec.BPID = rec.取引情報区分 = rec.格納モード = rec.詳細コード =
        rec.ファイル名 = " ";
    core::HIST_UPDATE_END(rec);
    // Only a success is overwritten: a chain that ended with "5100" keeps that code even when the
    // row cannot be written.
    if (rec.RESULT != end_code::Success && REPROC_PARAM.終了コード == end_code::Success) {
        REPROC_PARAM.終了コード = end_code::Failure;
    }
}

void REPROC_EXEC(REPROC_PARAM_REC& request, const std::string& fileName) {
    if (platform::port().job_running()) {
        // One request at a time: a second one would overwrite the running one's REPROC_PARAM
        // and REPROC_SEQ, so that run would never be closed.
        JOB_LOG("a re-processing is running; the request for processing type \"" +
                request.処理種別 + "\" is refused and nothing is run");
        // The refusal goes into the caller's request alone, leaving the running request's
        // REPROC_PARAM untouched.
        request.終了コード = end_code::Failure;
        return;
    }
    REPROC_PARAM = request;
    const std::vector<ChainElement>* chain =
        CHAIN_FOR(trimmed(REPROC_PARAM.処理種別), trimmed(REPROC_PARAM.相手先種別));
    // Both refusals come before REPROC_HIST_START, so they leave no parent row behind that would
    // need closing.
    if (!chain) {
        JOB_LOG("processing type \"" + REPROC_PARAM.処理種別 + "\" of partner type \"" +
                REPROC_PARAM.相手先種別 + "\" has no job chain; nothing is run");
        REPROC_PARAM.終了コード = end_code::Failure;
    } else if (!core::CENTER_CODE_CHECK(REPROC_PARAM.センターコード)) {
        JOB_LOG("center code \"" + REPROC_PARAM.センターコード +
                "\" cannot stand in a work-file name; nothing is run");
        REPROC_PARAM.終了コード = end_code::Failure;
    } else {
        // One request at a time: while the chain runs the windows take no input.
        platform::JobRunningScope running;
        REPROC_HIST_START();
        // A parent row that did not open is not closed either; its code goes straight back to the
        // caller.
        if (REPROC_PARAM.終了コード == end_code::Success) {
            run_chain(*chain, fileName);
            platform::port().hide_busy_window();
            REPROC_HIST_END();
        }
    }
    // Reached by the refused chain and center code too, so the caller sees their "9999".
    request = REPROC_PARAM;
}

}  // namespace jobs
