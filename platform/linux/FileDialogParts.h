#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class QFileDialog;

// What the program's Qt-drawn file dialogs, the save panel and the open
// panel, share.
namespace FileDialogParts {

// Qt's file dialog keeps its history, sidebar and columns in the user's
// QtProject settings file, the same for every Qt program. This program keeps
// nothing between launches, so that file goes where no file can be: the
// dialog then reads nothing and its writes fail unseen. Affects every
// QSettings of the user scope, of which the program has no other. Call it
// before a dialog is made.
void keepQtSettingsOffDisk();

// QFileDialog has no message of its own: this puts one above the folder and
// the file list. Nothing for an empty message.
void showMessageOnTop(QFileDialog &dialog, const QString &message);

// The places a user saves to or opens from, those that are there: home,
// Documents, Desktop and iCloud Drive.
[[nodiscard]] QList<QUrl> sidebarPlaces();

} // namespace FileDialogParts
