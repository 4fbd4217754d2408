#include "FileSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <utility>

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

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString desktopFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString photosLibrary(const QString &home)
{
    return appending(home, QStringLiteral("Pictures/Photos Library.photoslibrary"));
}

QString photosDatabase(const QString &library)
{
    return appending(library, photosDatabaseInLibrary);
}

namespace {

const QLatin1StringView librarySuffix{".photoslibrary"};

} // namespace

QString libraryAt(const QString &path)
{
    const QFileInfo named(path);
    const QString absolute = QDir::cleanPath(named.absoluteFilePath());
    // Letter case aside, as on the Macs whose file systems ignore it.
    const QString inside = QLatin1Char('/') + photosDatabaseInLibrary;
    if (absolute.endsWith(inside, Qt::CaseInsensitive) && absolute.size() > inside.size())
        return absolute.chopped(inside.size());
    return absolute;
}

bool hasLibraryName(const QString &path)
{
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    return name.size() > librarySuffix.size() && name.endsWith(librarySuffix, Qt::CaseInsensitive);
}

QString libraryName(const QString &library)
{
    const QString name = QFileInfo(QDir::cleanPath(library)).fileName();
    return hasLibraryName(library) ? name.chopped(librarySuffix.size()) : name;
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
    return QFileInfo::exists(path);
}

bool isFolder(const QString &path)
{
    return QFileInfo(path).isDir();
}

Entry entryAt(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Entry::missing : Entry::refused;
    if (S_ISDIR(status.st_mode))
        return Entry::folder;
    if (!S_ISREG(status.st_mode))
        return Entry::other;
    return status.st_size == 0 ? Entry::emptyFile : Entry::file;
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

namespace {

// The calling thread's errno as the system words it.
[[nodiscard]] Failure systemFailure(int error = errno)
{
    return Failure(qt_error_string(error));
}

// The temporary copy of one write, beside the destination so that the final
// rename stays within one file system. Its name has a fixed length, so that
// a destination of any name the folder can hold can be replaced.
class TemporaryFile {
public:
    TemporaryFile(const QString &folder, mode_t mode)
        : m_folder(QFile::encodeName(folder))
    {
#ifdef O_TMPFILE
        // Unnamed until it is complete, so that a save killed before then
        // leaves nothing behind. Naming it later goes through /proc.
        if (::access("/proc/self/fd", F_OK) == 0) {
            m_fd = ::open(m_folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
            if (m_fd >= 0)
                return;
            // Only a file system without unnamed files falls through to a named one.
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                throw systemFailure();
        }
#endif
        name([&](const QByteArray &path) {
            m_fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
            return m_fd >= 0;
        });
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.isEmpty())
            ::unlink(m_path.constData());
    }

    [[nodiscard]] int fd() const
    {
        return m_fd;
    }

    // Makes the bytes durable, names the file and renames it over the
    // destination in one step.
    void replace(const QByteArray &destination)
    {
        // EINVAL: a file system that has nothing to sync.
        if (::fsync(m_fd) != 0 && errno != EINVAL)
            throw systemFailure();
        if (m_path.isEmpty()) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
            name([&](const QByteArray &path) {
                return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(),
                                AT_SYMLINK_FOLLOW)
                       == 0;
            });
        }
        // Closed before the rename, so that a failure to close (a full disk
        // on a network file system) is seen while the destination is intact.
        if (::close(std::exchange(m_fd, -1)) != 0)
            throw systemFailure();
        if (::rename(m_path.constData(), destination.constData()) != 0)
            throw systemFailure();
        m_path.clear();
        // The rename reaches the disk with the folder's entries.
        const int folder = ::open(m_folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }

private:
    // Tries `create` on fresh names in the folder until one is free.
    template <typename Create> void name(Create create)
    {
        static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            QByteArray path = m_folder + "/.wendlecast-";
            for (int i = 0; i < 8; ++i)
                path += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
            if (create(path)) {
                m_path = path;
                return;
            }
            if (errno != EEXIST)
                throw systemFailure();
        }
        throw systemFailure(EEXIST);
    }

    QByteArray m_folder;
    int m_fd = -1;
    QByteArray m_path; // empty while unnamed, and once renamed
};

} // namespace

void writeAtomically(const QString &destination, const QByteArray &bytes)
{
    // A link stays a link: what it leads to is what gets replaced.
    QFileInfo target(destination);
    if (target.isSymLink()) {
        const QString resolved = target.canonicalFilePath();
        target = QFileInfo(resolved.isEmpty() ? target.symLinkTarget() : resolved);
    }
    if (target.isDir())
        throw Failure(QCoreApplication::translate("FileSystem", "Filename refers to a directory"));

    // The replacement keeps the permissions of the file it replaces, a
    // read-only one included: as for any rename, the folder, not the file,
    // decides whether a file may be replaced. While it is being written, only
    // this user can read it.
    struct stat earlier {};
    const QByteArray path = QFile::encodeName(target.absoluteFilePath());
    const bool replacing = ::stat(path.constData(), &earlier) == 0;
    TemporaryFile file(target.absolutePath(), replacing ? S_IRUSR | S_IWUSR : 0666);
    if (replacing && ::fchmod(file.fd(), earlier.st_mode & 07777) != 0)
        throw systemFailure();

    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(file.fd(), bytes.constData() + done,
                                        std::size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw systemFailure(written < 0 ? errno : ENOSPC);
        done += written;
    }
    file.replace(path);
}

QByteArray fileUrl(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Unreserved characters and '/' stand as they are; everything else,
    // non-ASCII bytes included, is percent-encoded byte by byte.
    return QByteArrayLiteral("file://") + absolute.toUtf8().toPercentEncoding("/");
}

} // namespace FileSystem
