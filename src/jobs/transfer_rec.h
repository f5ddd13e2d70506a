// The transfer request that the communication jobs hand to the file copy and the mail
// transfer: built empty by the job, filled field by field, answered in RESULT.
#pragma once

#include <string>

namespace jobs {

struct XFER_REC {
    std::string センターコード;    // center code of the run
    double 通番 = 0;               // serial number of the run (a whole number)
    std::string 送受信種別;        // direction: "S" send, "R" receive
    std::string 送受信データ形式;  // the partner's data-format letter ("C" CII, "X" XML)
    // The partner side of the transfer: for the file copy the full path of the package-side
    // file (VMX送信ファイルパス or VMX受信ファイルパス); for the mail transfer the partner's
    // mail address (相手先メールアドレス).
    std::string Pi_相手先メールアドレス;
    std::string RESULT;  // out: "0000" success, "9999" failure
};

}  // namespace jobs
