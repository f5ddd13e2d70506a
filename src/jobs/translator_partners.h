// The partner companies served through a center (FL1915センタ利用企業マスタ), one list per
// translator job that needs them; the lists exist once and keep their last contents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jobs {

extern std::vector<std::string> ASSEMBLY_REGISTER_PARTNERS;
extern std::int16_t ASSEMBLY_REGISTER_PARTNER_COUNT;
extern std::vector<std::string> ASSEMBLY_EXTRACT_PARTNERS;
extern std::int16_t ASSEMBLY_EXTRACT_PARTNER_COUNT;
extern std::vector<std::string> MATERIAL_EXTRACT_PARTNERS;
extern std::int16_t MATERIAL_EXTRACT_PARTNER_COUNT;

// Each fills its list with the 相手先企業コード of the center's rows (the code bound as a
// parameter), ordered by 相手先企業コード so that every engine gives the same first partner.
// End and detail code "0000"/"0000"; "7300"/"0001" when the center has no row (the count is
// then 0, the list left as it was) or the rows cannot be read.
void ASSEMBLY_REGISTER_PARTNERS_GET(const std::string& center_code, std::string& end_code,
                                    std::string& detail_code);
void ASSEMBLY_EXTRACT_PARTNERS_GET(const std::string& center_code, std::string& end_code,
                                   std::string& detail_code);
void MATERIAL_EXTRACT_PARTNERS_GET(const std::string& center_code, std::string& end_code,
                                   std::string& detail_code);

}  // namespace jobs
