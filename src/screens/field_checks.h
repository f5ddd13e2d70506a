// The checks of the main window's four search fields: each normalises its field by the
// edit format, validates it, fills the name label of a code field and shows its own message
// when invalid (err 9). The checks never move the focus.
#pragma once

#include <cstdint>

namespace screens {

// Normalises field `index` of the field table and runs the check named by its control.
void FIELD_CHECK(std::int16_t index, std::int16_t& err);
void SDATE_CHECK(std::int16_t& err);
void ATSHU_CHECK(std::int16_t& err);
void SJSHU_CHECK(std::int16_t& err);
void CNTCD_CHECK(std::int16_t& err);

}  // namespace screens
