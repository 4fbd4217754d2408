#include "FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileSystem {

Failure::Failure(const QString &description)
    : std::runtime_error(description.toStdString())
{
}

QString Failure::description() const
{
    return QString::fromUtf8(what());
}

QString homeFolder()
{
    return QDir::homePath();
}

QString photosLibrary(const QString &home)
{
    return appending(home, QStringLiteral("Pictures/Photos Library.photoslibrary"));
}

QString iCloudDrive(const QString &home)
{
    return appending(home, QStringLiteral("Library/Mobile Documents/com~apple~CloudDocs"));
}

QString appending(const QString &location, const QString &relativePath)
{
    if (location.endsWith(QLatin1Char('/')))
        return location + relativePath;
    return location + QLatin1Char('/') + relativePath;
}

bool exists(const QString &path)
{
    // QFileInfo::exists follows links; a dangling link still counts as
    // something being there, as it does for the Finder.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool isFolder(const QString &path)
{
    return QFileInfo(path).isDir();
}

bool canOpenForReading(const QString &path)
{
    // O_NONBLOCK: a FIFO in place of the database must not hang the probe.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    return ::close(fd) == 0;
}

std::optional<QByteArray> readRegularFile(const QString &path, qint64 limit)
{
    // O_NONBLOCK: a FIFO in the file's place must not hang the reader; the
    // type and the size come from the opened file itself, so a file swapped
    // after a check cannot slip through.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > limit)
        return std::nullopt;
    // One byte past the size, so that a file that grew beyond the limit
    // meanwhile is refused too.
    QByteArray bytes = file.read(qint64(status.st_size) + 1);
    if (bytes.size() > limit || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool makeFolder(const QString &path)
{
    return QDir().mkpath(path);
}

void writeAtomically(const QString &destination, const QByteArray &bytes)
{
    QSaveFile file(destination);
    // Never fall back to writing the destination in place: that is exactly
    // the partial file this function promises never to leave.
    file.setDirectWriteFallback(false);
    // Unbuffered, written in a loop: a buffered QSaveFile commits a file cut
    // short when the system accepts only part of the bytes (a full disk).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Failure(file.errorString());
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            const QString why = file.errorString();
            file.cancelWriting();
            throw Failure(why);
        }
        done += written;
    }
    if (!file.commit())
        throw Failure(file.errorString());
}

QByteArray fileUrl(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Unreserved characters and '/' stand as they are; everything else,
    // non-ASCII bytes included, is percent-encoded byte by byte.
    return QByteArrayLiteral("file://") + absolute.toUtf8().toPercentEncoding("/");
}

} // namespace FileSystem
