// Shows the name of the code that a screen field holds, from the category master.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <cstdint>
#include <string>

namespace forms {

// Looks the text of `code` up in 区分マスタ under `category`: a name found goes into `name`
// and err is left as it was; none: `name` is emptied, err = 9 and "該当データがありませんでした"
// is shown.
void KBN_NAME_SHOW(const std::string& category, QLineEdit* code, QLabel* name, std::int16_t& err);

}  // namespace forms
