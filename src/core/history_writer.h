// The processing-history writer: the only code that writes FL1102処理履歴ファイル. It numbers
// runs and steps, stamps start and end from the workstation's clock, writes placeholders for
// empty texts, and reports "0000" or "9999" in the request's result field.
#pragma once

#include <cstdint>
#include <string>

namespace core {

struct HIST_START_REC {
    std::string 送受信種別;
    std::string 相手先種別;
    std::string 処理種別;
    std::string センターコード;
    std::int32_t 通番 = 0;   // out
    std::string 終了コード;  // out: "0000" written, "9999" failed
};

struct BRANCH_START_REC {
    std::int32_t 通番 = 0;
    std::string 送受信種別;  // "" becomes " "
    std::string 相手先種別;  // "" becomes " "
    std::string 処理種別;    // "" becomes " "
    std::string センターコード;
    std::int16_t 枝番 = 0;  // out
    std::string RESULT;     // out
};

struct HIST_END_REC {
    std::int32_t 通番 = 0;
    std::int16_t 枝番 = 0;
    std::string 相手先企業コード;  // "" becomes " "
    std::string BPID;              // "" becomes " "
    std::string 取引情報区分;      // "" becomes " "
    std::int32_t 最終シーケンス番号 = 0;
    std::int32_t 入力レコード数 = 0;
    std::int32_t 入力ファイルサイズ = 0;
    std::int32_t 出力レコード数 = 0;
    std::int32_t 出力ファイルサイズ = 0;
    std::string 格納モード;  // "" becomes " "
    std::string 終了コード;  // "" becomes "0000"
    std::string 詳細コード;  // "" becomes "0000"
    std::string ファイル名;  // "" becomes " "
    std::string RESULT;      // out
};

// Opens a run: a parent row (枝番 0) with the next 通番.
void HIST_INSERT_PARENT(HIST_START_REC& rec);
// Opens a step of the run rec.通番 with the next 枝番.
void HIST_INSERT_BRANCH(BRANCH_START_REC& rec);
// The number the next step of the run gets; throws on a database failure.
std::int16_t HIST_NEXT_BRANCH_NO(const BRANCH_START_REC& rec);
// Writes the end data into row (通番, 枝番).
void HIST_UPDATE_END(HIST_END_REC& rec);

// Steps of the conversion jobs, their kind chosen by the file name's last three characters.
void XML_CONV_BRANCH_ADD(const std::string& file_name, BRANCH_START_REC& rec);    // "33" / "34"
void LOCAL_CONV_BRANCH_ADD(const std::string& file_name, BRANCH_START_REC& rec);  // "31" / "32"
void CONV_BRANCH_END(const std::string& file_name, HIST_END_REC& rec);

}  // namespace core
