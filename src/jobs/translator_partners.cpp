/*
 * Looks up the partner companies served through a center and puts their codes into lists that
 * outlive the call. The three public getters differ only in the list and count they hand to
 * partners_get, which runs the one query and reports through the two code arguments. A database
 * error ends in those codes and a log line, not in an exception. A caller must test the end code
 * before it reads a list, because a failed lookup leaves the earlier contents there.
 */
#include "jobs/translator_partners.h"

#include "core/database.h"
#include "jobs/end_codes.h"
#include "jobs/job.h"

namespace jobs {

std::vector<std::string> ASSEMBLY_REGISTER_PARTNERS;
std::int16_t ASSEMBLY_REGISTER_PARTNER_COUNT = 0;
std::vector<std::string> ASSEMBLY_EXTRACT_PARTNERS;
std::int16_t ASSEMBLY_EXTRACT_PARTNER_COUNT = 0;
std::vector<std::string> MATERIAL_EXTRACT_PARTNERS;
std::int16_t MATERIAL_EXTRACT_PARTNER_COUNT = 0;

namespace {

void partners_get(const std::string& center_code, std::vector<std::string>& list,
                  std::int16_t& count, std::string& end_code, std::string& detail_code) {
    count = 0;
    // Both codes start as the failure pair, so the early returns below need set nothing. The
    // parameter does not hide the namespace here: a name before :: is looked up only among
    // namespaces, types and templates.
    end_code = end_code::NoPartner;
    detail_code = detail_code::NoPartner;
    // Rows gather here first, so a read that breaks off halfway leaves the shared list whole.
    std::vector<std::string> found;
    try {
        platform::odbc::ResultSet rs = core::RS_OPEN(
            R"(SELECT * FROM "FL1915センタ利用企業マスタ" WHERE "センターコード" = ?
               ORDER BY "相手先企業コード")",
            {center_code});
        for (; !rs.eof(); rs.move_next()) {
            found.push_back(platform::odbc::to_text(rs["相手先企業コード"]));
        }
    } catch (const platform::odbc::Error& e) {
        JOB_LOG(std::string("the partner companies of the center cannot be read: ") + e.what());
        return;
    }
    if (found.empty()) return;
    list = std::move(found);
    count = static_cast<std::int16_t>(list.size());
    end_code = end_code::Success;
    detail_code = detail_code::None;
}

}  // namespace

void ASSEMBLY_REGISTER_PARTNERS_GET(const std::string& center_code, std::string& end_code,
                                    std::string& detail_code) {
    partners_get(center_code, ASSEMBLY_REGISTER_PARTNERS, ASSEMBLY_REGISTER_PARTNER_COUNT, end_code,
                 detail_code);
}

void ASSEMBLY_EXTRACT_PARTNERS_GET(const std::string& center_code, std::string& end_code,
                                   std::string& detail_code) {
    partners_get(center_code, ASSEMBLY_EXTRACT_PARTNERS, ASSEMBLY_EXTRACT_PARTNER_COUNT, end_code,
                 detail_code);
}

void MATERIAL_EXTRACT_PARTNERS_GET(const std::string& center_code, std::string& end_code,
                                   std::string& detail_code) {
    partners_get(center_code, MATERIAL_EXTRACT_PARTNERS, MATERIAL_EXTRACT_PARTNER_COUNT, end_code,
                 detail_code);
}

}  // namespace jobs
