// Field checks of the main window. Controls are found by name on the current form. A center
// whose name is Null is a valid center with an empty name; a database error shows the error
// and gives err 9, so that a failing database never passes for an unknown center.
#include "screens/field_checks.h"

#include <QLabel>
#include <QLineEdit>

#include "core/history_queries.h"
#include "forms/field_format.h"
#include "forms/input_fields.h"
#include "forms/kbn_name_show.h"
#include "platform/operator_port.h"
#include "platform/text.h"

namespace screens {
namespace {

using platform::Buttons;
using platform::Icon;

template <typename T>
T* control(const char* name) {
    return forms::CUR_FORM ? forms::CUR_FORM->findChild<T*>(name) : nullptr;
}

std::string trimmed_text(const QLineEdit* box) {
    return std::string(platform::trim_blanks(box->text().toStdString()));
}

void input_error(const char* text, std::int16_t& err) {
    platform::message_box(text, Icon::Exclamation, Buttons::Ok);
    err = 9;
}

// The partner-type and direction checks: a code that must be entered and named in 区分マスタ.
void code_check(const char* field, const char* label, const char* category,
                const char* empty_message, std::int16_t& err) {
    QLineEdit* box = control<QLineEdit>(field);
    QLabel* name = control<QLabel>(label);
    if (!box || !name) return;
    err = 0;
    if (trimmed_text(box).empty()) {
        name->clear();  // a code field's label is empty after a failed check
        input_error(empty_message, err);
        return;
    }
    forms::KBN_NAME_SHOW(category, box, name, err);
}

}  // namespace

void FIELD_CHECK(std::int16_t index, std::int16_t& err) {
    forms::FIELD_FORMAT(index);
    if (index < 0 || index >= static_cast<int>(forms::CTRL.size()) || !forms::CTRL[index]) return;
    const QString name = forms::CTRL[index]->objectName();
    if (name == "SDATE") {
        SDATE_CHECK(err);
    } else if (name == "ATSHU") {
        ATSHU_CHECK(err);
    } else if (name == "SJSHU") {
        SJSHU_CHECK(err);
    } else if (name == "CNTCD") {
        CNTCD_CHECK(err);
    }
}

void SDATE_CHECK(std::int16_t& err) {
    QLineEdit* box = control<QLineEdit>("SDATE");
    if (!box) return;
    if (trimmed_text(box).empty() || !forms::parse_date(box->text().toStdString())) {
        input_error("日付が不正です", err);
        return;
    }
    err = 0;
}

void ATSHU_CHECK(std::int16_t& err) {
    code_check("ATSHU", "lbl_ATNM", "相手先種別", "相手先種別が入力されていません", err);
}

void SJSHU_CHECK(std::int16_t& err) {
    code_check("SJSHU", "lbl_SJNM", "送受信種別", "送受信種別が入力されていません", err);
}

void CNTCD_CHECK(std::int16_t& err) {
    QLineEdit* box = control<QLineEdit>("CNTCD");
    QLabel* name = control<QLabel>("lbl_CNTNM");
    if (!box || !name) return;
    name->clear();
    if (box->text().isEmpty()) return;
    try {
        const auto center = core::center_name_by_code(box->text().toStdString());
        if (!center) {
            input_error("EDI制御マスタが登録されていません", err);
            return;
        }
        name->setText(QString::fromStdString(*center));
        err = 0;
    } catch (const std::exception& e) {
        name->clear();
        platform::message_box(std::string("EDI制御マスタを読めませんでした\n") + e.what(),
                              Icon::Critical, Buttons::Ok);
        err = 9;
    }
}

}  // namespace screens
