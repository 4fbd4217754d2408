/*
 * Turns a folder tree into sorted lines of text that can be compared before and after an
 * operation. The walk includes hidden and system entries, and each regular file is read in full
 * for its digest.
 */
#include "FolderSnapshot.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace FolderSnapshot {

QStringList of(const QString &folder)
{
    QStringList lines;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = root.relativeFilePath(info.filePath());
        // Links to folders are not entered and get no slash; being no regular file, they are
        // listed by name. A link to a file gets the digest of its target.
        if (info.isDir() && !info.isSymLink()) {
            lines << relative + QLatin1Char('/');
            continue;
        }
        // Opening a pipe to hash it would wait for a writer.
        if (relative.endsWith(QLatin1String("-shm")) || !info.isFile()) {
            lines << relative;
            continue;
        }
        QFile file(info.filePath());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // Unreadable to this process counts as its own state, not as empty.
        const QByteArray digest = file.open(QIODevice::ReadOnly) && hash.addData(&file)
                                      ? hash.result().toHex()
                                      : QByteArrayLiteral("unreadable");
        lines << relative + QLatin1Char(' ') + QString::fromLatin1(digest);
    }
    // The iterator promises no order, so two snapshots compare equal only once sorted.
    lines.sort();
    return lines;
}

} // namespace FolderSnapshot
