// QMessageBox with the icon, buttons and default button asked for; the pressed button comes
// back (closing the box counts as its escape button).
#include "screens/qt_operator_port.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

namespace screens {
namespace {

using platform::Button;
using platform::Buttons;
using platform::Icon;

QMessageBox::Icon qt_icon(Icon icon) {
    switch (icon) {
        case Icon::Critical:
            return QMessageBox::Critical;
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::Exclamation:
            return QMessageBox::Warning;
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

std::vector<QMessageBox::StandardButton> qt_buttons(Buttons set) {
    switch (set) {
        case Buttons::Ok:
            return {QMessageBox::Ok};
        case Buttons::OkCancel:
            return {QMessageBox::Ok, QMessageBox::Cancel};
        case Buttons::YesNo:
            return {QMessageBox::Yes, QMessageBox::No};
        case Buttons::YesNoCancel:
            return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
        case Buttons::RetryCancel:
            return {QMessageBox::Retry, QMessageBox::Cancel};
    }
    return {QMessageBox::Ok};
}

Button port_button(QMessageBox::StandardButton b) {
    switch (b) {
        case QMessageBox::Ok:
            return Button::Ok;
        case QMessageBox::Yes:
            return Button::Yes;
        case QMessageBox::No:
            return Button::No;
        case QMessageBox::Retry:
            return Button::Retry;
        default:
            return Button::Cancel;
    }
}

}  // namespace

Button QtOperatorPort::message(const platform::MessageRequest& r) {
    const QString title = QString::fromStdString(r.title.empty() ? "EDI処理履歴照会" : r.title);
    QMessageBox box(qt_icon(r.icon), title, QString::fromStdString(r.text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    const auto buttons = qt_buttons(r.buttons);
    for (auto b : buttons) box.addButton(b);
    const std::size_t def = static_cast<std::size_t>(std::max(0, r.default_button));
    box.setDefaultButton(buttons[std::min(def, buttons.size() - 1)]);
    if (r.buttons == Buttons::Ok) box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked) return r.buttons == Buttons::YesNo ? Button::No : Button::Cancel;
    return port_button(box.standardButton(clicked));
}

void QtOperatorPort::process_events() { QCoreApplication::processEvents(); }

void QtOperatorPort::end_program(int exit_code) {
    std::fflush(nullptr);
    std::_Exit(exit_code);
}

}  // namespace screens
