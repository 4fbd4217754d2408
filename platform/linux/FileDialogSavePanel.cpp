#include "FileDialogSavePanel.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QList>
#include <QStringList>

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

} // namespace

std::optional<QString> FileDialogSavePanel::run(const Settings &settings)
{
    QFileDialog dialog;
    // The desktop's own dialogs, reached through the platform theme or a
    // portal, cannot show a message; Qt's can.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QCoreApplication::translate("FileDialogSavePanel", "JSON (*.json)"));
    dialog.setDefaultSuffix(QStringLiteral("json"));
    dialog.setWindowModality(Qt::ApplicationModal);
    if (settings.startingFolder)
        dialog.setDirectory(*settings.startingFolder);
    dialog.selectFile(settings.proposedName);
    showMessageOnTop(dialog, settings.message);

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return std::nullopt;
    return files.first();
}
