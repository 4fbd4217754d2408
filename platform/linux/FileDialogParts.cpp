/*
 * Supplies what the Qt-drawn dialogs need around their own widgets: a message row, settings kept
 * off the disk and sidebar places. The settings must be redirected before a dialog is built, while
 * the message needs the dialog's finished layout.
 */
#include "FileDialogParts.h"

#include "FileSystem.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QSettings>

namespace FileDialogParts {

namespace {

struct GridPlace {
    QLayoutItem *item;
    int row, column, rowSpan, columnSpan;
};

} // namespace

// The Qt-drawn form is a grid, so the message goes into a new first row that
// spans it, by moving every existing cell one row down.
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
    // Taking item 0 shifts the rest down, so index 0 serves until the grid is empty. Each item
    // belongs to this function until addItem() hands it back: one at row 2 returns at row 3 with
    // its spans unchanged.
    while (grid->count() > 0) {
        GridPlace place{};
        grid->getItemPosition(0, &place.row, &place.column, &place.rowSpan, &place.columnSpan);
        place.item = grid->takeAt(0);
        places.append(place);
    }
    // A column span of -1 reaches the grid's last column, however many there are.
    grid->addWidget(label, 0, 0, 1, -1);
    for (const GridPlace &place : places)
        grid->addItem(place.item, place.row + 1, place.column, place.rowSpan, place.columnSpan);
}

void keepQtSettingsOffDisk()
{
    // The static's initializer runs on the first call only; later calls change nothing.
    static const bool redirected = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStringLiteral("/dev/null/settings"));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStringLiteral("/dev/null/settings"));
        return true;
    }();
    Q_UNUSED(redirected);
}

QList<QUrl> sidebarPlaces()
{
    QList<QUrl> places;
    for (const QString &folder : {FileSystem::homeFolder(), FileSystem::documentsFolder(),
                                  FileSystem::desktopFolder(), FileSystem::iCloudDrive()}) {
        const QUrl place = QUrl::fromLocalFile(QDir::cleanPath(folder));
        // Paths are cleaned before comparing, so two settings that name the same folder give one
        // entry, at its first place.
        if (!folder.isEmpty() && FileSystem::isFolder(folder) && !places.contains(place))
            places.append(place);
    }
    return places;
}

} // namespace FileDialogParts
