// The re-processing request that the processing-information screen hands to the
// dispatcher: the step to run again and, after the call, its outcome.
#pragma once

#include <cstdint>
#include <string>

namespace jobs {

struct REPROC_PARAM_REC {
    std::string 送受信種別;  // the step's direction ("R", "S")
    std::string 相手先種別;  // the step's partner type ("1", "2")
    std::string 処理種別;    // the step's processing type ("10", "20", "31" ... "42")
    std::int32_t 通番 = 0;   // the run whose step is re-run
    std::string センターコード;
    std::string 終了コード;  // out: "0000", else the end code of the step that failed
};

// The request being served (copied in on entry, back on exit) and the new run's number.
// One request at a time: both exist once, owned by the dispatcher.
extern REPROC_PARAM_REC REPROC_PARAM;
extern std::int32_t REPROC_SEQ;

}  // namespace jobs
