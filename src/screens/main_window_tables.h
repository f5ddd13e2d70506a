// What the main window reads from EDI.ini at its start besides the style: the text colour of
// a grid row whose re-processing failed, and the table of information-class names that the
// processing-information screen uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace screens {

struct JOHOKUBUN_REC {
    std::string 情報区分;    // characters 1-4 of the line
    std::string 情報区分名;  // characters 5-24 of the line
};

extern double COLOR_ERROR;
extern std::vector<JOHOKUBUN_REC> JOHOKUBUN_TABLE;
extern std::int16_t JOHOKUBUN_COUNT;

// [COLOR] エラー as its leading number (0 when missing); "0000", or "9999" on a failure.
std::string INI_READ_COLOR();
// Loads the file named by [PATH] JOHOKUBUN (Shift_JIS, one class per line); "9999" when the
// file does not exist (the table stays as it was) or cannot be read to its end.
std::string JOHOKUBUN_TABLE_LOAD();

}  // namespace screens
