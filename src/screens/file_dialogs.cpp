// Qt's own dialog (not the desktop's), so that the filter can show the caption
// "全てのﾌｧｲﾙ(*.*)" while its model lists every file: Qt would read "*.*" as "names with
// a dot".
#include "screens/file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>

#include "platform/text.h"

namespace screens {
namespace {

// Runs one modal file dialog for both opening and saving: the two public functions differ only in
// the accept mode they hand to run, which sets the dialog up, waits for the operator and returns
// the trimmed path. list_every_name replaces the pattern in the dialog's file model, so it has to
// run after the name filter is set.
void list_every_name(QFileDialog& dialog) {
    if (auto* model = dialog.findChild<QFileSystemModel*>()) model->setNameFilters({"*"});
}

std::optional<std::string> run(QFileDialog::AcceptMode mode,
                               const platform::FileDialogRequest& request) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilter(kAllFilesFilter);
    list_every_name(dialog);
    // Picking the filter in the box makes the dialog apply its own pattern again, so the wildcard
    // is put back each time.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog] { list_every_name(dialog); });
    if (!request.start_folder.empty()) {
        dialog.setDirectory(QString::fromStdString(request.start_folder));
    }
    // Set after the folder, because a name with an absolute path moves the dialog to that path's
    // folder and so wins over start_folder.
    if (!request.proposed_name.empty())
        dialog.selectFile(QString::fromStdString(request.proposed_name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    std::string chosen = dialog.selectedFiles().first().toStdString();
    return std::string(platform::trim_blanks(chosen));
}

}  // namespace

std::optional<std::string> open_file_dialog(const platform::FileDialogRequest& request) {
    return run(QFileDialog::AcceptOpen, request);
}

std::optional<std::string> save_file_dialog(const platform::FileDialogRequest& request) {
    return run(QFileDialog::AcceptSave, request);
}

}  // namespace screens
