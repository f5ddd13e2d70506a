// The statements of the code search's five kinds over the masters: each lists the columns the
// dialog shows, named by their headings, with every value from outside bound as a parameter.
// The dialog opens them on a connection of its own (ADO_RS_OPEN). Qt-free.
#pragma once

#include <cstdint>
#include <string>

#include "core/database.h"

namespace core {

// 0 message groups, 1 the EDI control centers of one partner type run by one workstation,
// 2 every center, 3 the information classes and BPIDs of the format master, 4 the items.
// p1, p2: the kind's filter values (kind 0: 相手先コード, used when not blank; kind 1: the
// partner type and the workstation's name); target_text: kind 3's 情報区分コード, used when
// not empty. An unknown kind gives an empty statement.
SqlStatement code_search_statement(std::int16_t kind, const std::string& p1, const std::string& p2,
                                   const std::string& target_text);

}  // namespace core
