#include "FileDialogSavePanel.h"

#include "FileDialogParts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QStringList>
#include <QTreeView>

#include <utility>

namespace {

const QString extension = QStringLiteral(".json");

[[nodiscard]] bool isJson(const QString &path)
{
    return path.endsWith(extension, Qt::CaseInsensitive);
}

// A file dialog that saves JSON only. The filter alone lets any typed name
// through, and the default suffix only helps a name without one, so a name
// that does not end in ".json" gets it here, before the dialog checks for an
// earlier file: the overwrite question is then about the file that would
// really be replaced.
class JsonSaveDialog : public QFileDialog {
public:
    explicit JsonSaveDialog(QString proposedName)
        : m_proposedName(std::move(proposedName))
    {
    }

    void accept() override
    {
        auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // A folder's name goes into the folder, whether or not the list has
        // shown it yet; the default suffix would otherwise make it a file
        // name. The proposed name is then offered there.
        if (name != nullptr && !name->text().isEmpty()) {
            const QString typed = directory().absoluteFilePath(name->text());
            if (QFileInfo(typed).isDir()) {
                setDirectory(typed);
                name->setText(m_proposedName);
                return;
            }
        }
        const QStringList files = selectedFiles();
        if (files.size() == 1 && !files.first().isEmpty() && !QFileInfo(files.first()).isDir()
            && !isJson(files.first())) {
            const QString json = files.first() + extension;
            // selectFile() drops the file the typed name had picked in the
            // list, but leaves a name field that has the focus as it is,
            // which it has whenever the user pressed Return in it; accept()
            // reads the field. The field, set, picks the JSON file in the
            // list if there is one.
            selectFile(json);
            if (name != nullptr)
                name->setText(QFileInfo(json).fileName());
        }
        QFileDialog::accept();
    }

private:
    QString m_proposedName;
};

// The name, size, type and date of a file shown whole: the columns after the
// name fit their contents, the name takes the rest, and the dialog opens wide
// enough for all of them where the screen allows.
void showColumnsWhole(QFileDialog &dialog)
{
    if (auto *files = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = files->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    QSize size = dialog.sizeHint().expandedTo(QSize(900, 560));
    if (const QScreen *screen = dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size());
    dialog.resize(size);
}

} // namespace

std::optional<QString> FileDialogSavePanel::run(const Settings &settings)
{
    FileDialogParts::keepQtSettingsOffDisk();
    JsonSaveDialog dialog(settings.proposedName);
    // The desktop's own dialogs, reached through the platform theme or a
    // portal, cannot show a message; Qt's can.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QCoreApplication::translate("FileDialogSavePanel", "JSON (*.json)"));
    dialog.setDefaultSuffix(QStringLiteral("json"));
    dialog.setWindowModality(Qt::ApplicationModal);
    // What the last panel of this launch was left like: its history, its
    // view and its columns.
    if (!m_state.isEmpty())
        dialog.restoreState(m_state);
    dialog.setSidebarUrls(FileDialogParts::sidebarPlaces());
    if (settings.startingFolder)
        dialog.setDirectory(*settings.startingFolder);
    dialog.selectFile(settings.proposedName);
    FileDialogParts::showMessageOnTop(dialog, settings.message);
    showColumnsWhole(dialog);

    const int answer = dialog.exec();
    m_state = dialog.saveState();
    if (answer != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty() || !isJson(files.first()))
        return std::nullopt;
    return files.first();
}
