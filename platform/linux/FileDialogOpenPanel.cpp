#include "FileDialogOpenPanel.h"

#include "FileDialogParts.h"
#include "FileSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

namespace {

// The package a chosen folder belongs to: itself, or the nearest folder
// around it whose name is a library's, since on Linux a package is an
// ordinary folder that the user may have opened before choosing.
std::optional<QString> packageOf(const QString &folder)
{
    for (QDir dir(QDir::cleanPath(folder));;) {
        if (FileSystem::hasLibraryName(dir.path()))
            return dir.path();
        if (!dir.cdUp())
            return std::nullopt;
    }
}

// A folder dialog that chooses libraries only: any other folder is refused
// with a word of why, and the dialog stays open for another choice.
class LibraryDialog : public QFileDialog {
public:
    [[nodiscard]] std::optional<QString> chosen() const { return m_chosen; }

    void accept() override
    {
        const QStringList folders = selectedFiles();
        const QString folder = folders.isEmpty() ? directory().path() : folders.constFirst();
        m_chosen = packageOf(folder);
        if (m_chosen) {
            QFileDialog::accept();
            return;
        }
        QMessageBox::information(
            this, windowTitle(),
            QCoreApplication::translate("FileDialogOpenPanel",
                                        "“%1” isn't a Photos library. Choose a folder whose name "
                                        "ends in “.photoslibrary”.")
                .arg(QFileInfo(folder).fileName()));
    }

private:
    std::optional<QString> m_chosen;
};

} // namespace

std::optional<QString> FileDialogOpenPanel::run(const Settings &settings)
{
    FileDialogParts::keepQtSettingsOffDisk();
    LibraryDialog dialog;
    // Qt's own dialog, as for saving: it can be told what to accept.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowTitle(QCoreApplication::translate("FileDialogOpenPanel", "Open Library"));
    dialog.setLabelText(QFileDialog::Accept,
                        QCoreApplication::translate("FileDialogOpenPanel", "Open"));
    dialog.setWindowModality(Qt::ApplicationModal);
    if (!m_state.isEmpty())
        dialog.restoreState(m_state);
    if (settings.startingFolder)
        dialog.setDirectory(*settings.startingFolder);
    dialog.setSidebarUrls(FileDialogParts::sidebarPlaces());
    FileDialogParts::showMessageOnTop(dialog, settings.message);

    const int answer = dialog.exec();
    m_state = dialog.saveState();
    if (answer != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}
