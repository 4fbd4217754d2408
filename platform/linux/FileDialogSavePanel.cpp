#include "FileDialogSavePanel.h"

#include "FileSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QList>
#include <QScreen>
#include <QSettings>
#include <QStringList>
#include <QTreeView>
#include <QUrl>

#include <utility>

namespace {

struct GridPlace {
    QLayoutItem *item;
    int row, column, rowSpan, columnSpan;
};

// QFileDialog has no message of its own. Its Qt-drawn form is a grid, so the
// message goes into a new first row that spans it, above the folder and the
// file list, by moving every existing cell one row down.
void showMessageOnTop(QFileDialog &dialog, const QString &message)
{
    auto *grid = qobject_cast<QGridLayout *>(dialog.layout());
    if (grid == nullptr || message.isEmpty())
        return;

    auto *label = new QLabel(message, &dialog);
    label->setObjectName(QStringLiteral("message"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);

    QList<GridPlace> places;
    while (grid->count() > 0) {
        GridPlace place{};
        grid->getItemPosition(0, &place.row, &place.column, &place.rowSpan, &place.columnSpan);
        place.item = grid->takeAt(0);
        places.append(place);
    }
    grid->addWidget(label, 0, 0, 1, -1);
    for (const GridPlace &place : places)
        grid->addItem(place.item, place.row + 1, place.column, place.rowSpan, place.columnSpan);
}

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

// Qt's file dialog keeps its history, sidebar and columns in the user's
// QtProject settings file, the same for every Qt program. This program keeps
// nothing between launches, so that file goes where no file can be: the
// dialog then reads nothing and its writes fail unseen. Affects every
// QSettings of the user scope, of which the program has no other.
void keepQtSettingsOffDisk()
{
    static const bool redirected = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStringLiteral("/dev/null/settings"));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStringLiteral("/dev/null/settings"));
        return true;
    }();
    Q_UNUSED(redirected);
}

// The places a user saves to, those that are there.
QList<QUrl> sidebarPlaces()
{
    QList<QUrl> places;
    for (const QString &folder : {FileSystem::homeFolder(), FileSystem::documentsFolder(),
                                  FileSystem::desktopFolder(), FileSystem::iCloudDrive()}) {
        const QUrl place = QUrl::fromLocalFile(QDir::cleanPath(folder));
        if (!folder.isEmpty() && FileSystem::isFolder(folder) && !places.contains(place))
            places.append(place);
    }
    return places;
}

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
    keepQtSettingsOffDisk();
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
    dialog.setSidebarUrls(sidebarPlaces());
    if (settings.startingFolder)
        dialog.setDirectory(*settings.startingFolder);
    dialog.selectFile(settings.proposedName);
    showMessageOnTop(dialog, settings.message);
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
