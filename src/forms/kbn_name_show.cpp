// The name of a code for a screen field, through KBN_NAME_GET.
#include "forms/kbn_name_show.h"

#include "core/database.h"
#include "platform/operator_port.h"

namespace forms {

void KBN_NAME_SHOW(const std::string& category, QLineEdit* code, QLabel* name, std::int16_t& err) {
    // A failed look-up gives "" as a missing code does: both are reported as no data.
    const std::string found = core::KBN_NAME_GET(category, code->text().toStdString());
    if (!found.empty()) {
        name->setText(QString::fromStdString(found));
        return;
    }
    name->clear();
    err = 9;
    platform::message_box("該当データがありませんでした");
}

}  // namespace forms
