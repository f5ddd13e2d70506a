// QMessageBox with the icon, buttons and default button asked for; the pressed button comes
// back (closing the box counts as its escape button).
#include "screens/qt_operator_port.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QSpacerItem>
#include <cstdio>
#include <cstdlib>

#include "screens/file_dialogs.h"

namespace screens {
namespace {

using platform::Button;
using platform::Buttons;
using platform::Icon;

// Icon::None leaves the switch and shares the final return with values outside the enumeration.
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

// The order counts: message() uses the request's default_button as an index into this list. For
// YesNo, 0 makes Yes the default and 1 makes No the default.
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
    // Reached only by a value outside the enumeration. The list is thus never empty, which the
    // size() - 1 in message() relies on.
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

// A box at least as wide as its caption needs next to the window manager's own buttons, so
// that a short message does not cut "EDI処理履歴照会" to "ED… 会".
void make_room_for_caption(QMessageBox& box, const QString& title) {
    // The widening depends on the box using a grid layout; with another layout the box keeps its
    // normal width.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const int caption = QFontMetrics(box.font()).horizontalAdvance(title);
    constexpr int kWindowButtons = 160;  // the frame's icon, minimise, maximise and close
    // An item of zero height in a new last row, spanning all columns, widens the box without
    // adding content. A caption of 120 pixels asks for 120 + 160 = 280.
    grid->addItem(
        new QSpacerItem(caption + kWindowButtons, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
        grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

// Qt keeps override cursors on a stack. This scope pushes the arrow and pops it on every way out
// of the block, and the stored flag keeps push and pop paired even if the job state changes while
// the box is open.
class QtOperatorPort::ArrowCursorScope {
  public:
    explicit ArrowCursorScope(bool job_running) : active_(job_running) {
        if (active_) QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ArrowCursorScope() {
        if (active_) QApplication::restoreOverrideCursor();
    }

  private:
    bool active_;
};

// Without an application object nothing is loaded, and the translator is installed only when the
// load succeeds.
QtOperatorPort::QtOperatorPort() {
    if (qApp && qt_texts_.load(QLocale(QLocale::Japanese, QLocale::Japan), "qtbase", "_",
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qt_texts_);
    }
}

// A job state still set is ended first, so that the event filter and the wait cursor are taken
// down while guard_ still exists.
QtOperatorPort::~QtOperatorPort() {
    if (job_running()) set_job_running(false);
    if (qApp) QCoreApplication::removeTranslator(&qt_texts_);
}

Button QtOperatorPort::message(const platform::MessageRequest& r) {
    // An override cursor may also be set when no job runs, so both conditions are tested.
    ArrowCursorScope cursor(job_running() || QApplication::overrideCursor());
    const QString title = QString::fromStdString(r.title.empty() ? "EDI処理履歴照会" : r.title);
    QMessageBox box(qt_icon(r.icon), title, QString::fromStdString(r.text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);  // file names and reasons show as they are
    const auto buttons = qt_buttons(r.buttons);
    for (auto b : buttons) box.addButton(b);
    const std::size_t def = static_cast<std::size_t>(std::max(0, r.default_button));
    // The index is clamped to the list: a negative value picks the first button, and 5 with
    // OkCancel picks Cancel.
    box.setDefaultButton(buttons[std::min(def, buttons.size() - 1)]);
    if (r.buttons == Buttons::Ok) box.setEscapeButton(QMessageBox::Ok);
    make_room_for_caption(box, title);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // With no button to report, the answer is the refusing one, and No stands in where the box
    // offers no Cancel.
    if (!clicked) return r.buttons == Buttons::YesNo ? Button::No : Button::Cancel;
    return port_button(box.standardButton(clicked));
}

void QtOperatorPort::process_events() { QCoreApplication::processEvents(); }

// User input is not discarded here; it stays queued until events are next processed without this
// flag.
void QtOperatorPort::repaint() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The port owns the window. Hiding it keeps the instance for the next show, unlike
// progress_close(), which deletes its window.
SUB_FRM* QtOperatorPort::busy_window() {
    if (!busy_) busy_ = std::make_unique<SUB_FRM>();
    return busy_.get();
}

G4755653* QtOperatorPort::progress_window() {
    if (!progress_) progress_ = std::make_unique<G4755653>();
    return progress_.get();
}

void QtOperatorPort::show_busy_window() {
    SUB_FRM* w = busy_window();
    w->show();
    w->raise();
    w->repaint();  // painted now: the wait that follows does not handle events
}

void QtOperatorPort::hide_busy_window() {
    if (busy_) busy_->hide();
}

void QtOperatorPort::progress_open() {
    G4755653* w = progress_window();
    w->show();
    w->raise();
    w->repaint();
}

// This goes through progress_window(), so clearing before the list was opened creates the window,
// still hidden.
void QtOperatorPort::progress_clear() { progress_window()->Lst_Hyoji->clear(); }

void QtOperatorPort::progress_add(const std::string& line) {
    G4755653* w = progress_window();
    w->Lst_Hyoji->addItem(QString::fromStdString(line));
    // Painted at once, so the line appears even if the job does not return to the event loop.
    w->Lst_Hyoji->repaint();
}

// Deleting the window drops its lines, so the next opening starts with an empty list. Pointers
// obtained from progress_window() are invalid afterwards.
void QtOperatorPort::progress_close() { progress_.reset(); }

std::optional<std::string> QtOperatorPort::open_file_dialog(const platform::FileDialogRequest& r) {
    ArrowCursorScope cursor(job_running() || QApplication::overrideCursor());
    return screens::open_file_dialog(r);
}

std::optional<std::string> QtOperatorPort::save_file_dialog(const platform::FileDialogRequest& r) {
    ArrowCursorScope cursor(job_running() || QApplication::overrideCursor());
    return screens::save_file_dialog(r);
}

// Calls are not counted: a repeated value returns at once, so filter and cursor are set up only
// once, and the first false ends the state however many times true was passed.
void QtOperatorPort::set_job_running(bool running) {
    if (running == job_running()) return;
    // Filter and cursor need an application object; without one only the base class's state
    // changes.
    if (!qApp) {
        OperatorPort::set_job_running(running);
        return;
    }
    if (running) {
        OperatorPort::set_job_running(true);
        qApp->installEventFilter(&guard_);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // Input that arrived while the job ran is let through the guard, which drops it.
    QCoreApplication::processEvents();
    // The filter goes only after the waiting events have run. The job state is cleared last, so
    // the hooks wrapped by unless_job_running stay inert during that processing.
    qApp->removeEventFilter(&guard_);
    QApplication::restoreOverrideCursor();
    OperatorPort::set_job_running(false);
}

void QtOperatorPort::end_program(int exit_code) {
    // _Exit runs no destructors and no exit handlers, so the C output streams are flushed
    // beforehand.
    std::fflush(nullptr);
    std::_Exit(exit_code);
}

}  // namespace screens
