#include "FileDialogSavePanel.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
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
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.size() == 1 && !files.first().isEmpty() && !QFileInfo(files.first()).isDir()
            && !isJson(files.first()))
            selectFile(files.first() + extension);
        QFileDialog::accept();
    }
};

} // namespace

std::optional<QString> FileDialogSavePanel::run(const Settings &settings)
{
    JsonSaveDialog dialog;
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
    if (files.isEmpty() || files.first().isEmpty() || !isJson(files.first()))
        return std::nullopt;
    return files.first();
}
