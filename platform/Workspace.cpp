#include "Workspace.h"

#include "FileSystem.h"

#include <QCoreApplication>
#include <QFileInfo>

QUrl Workspace::diskAccessSettings(const QString &library) const
{
    // Missing read permission is fixed on the library's own files, so the
    // user starts from the nearest of its folders that is there.
    for (const QString &folder : {library, QFileInfo(library).absolutePath()}) {
        if (FileSystem::exists(folder))
            return QUrl::fromLocalFile(folder);
    }
    return QUrl::fromLocalFile(FileSystem::homeFolder());
}

QString Workspace::revealButtonText() const
{
#ifdef Q_OS_MACOS
    return QCoreApplication::translate("Workspace", "Show in Finder");
#else
    return QCoreApplication::translate("Workspace", "Show in Folder");
#endif
}
