/*
 * Asks the kernel to drop a database's cached pages and counts how many remain, each through a
 * read-only descriptor closed on return. The kernel may keep pages despite the request, so the
 * count is a separate call to make afterwards.
 */
#include "OsCache.h"

#include "FileSystem.h"

#include <QFile>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace OsCache {

namespace {

// Closes the descriptor it holds.
class Descriptor {
public:
    explicit Descriptor(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor twice.
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    [[nodiscard]] int get() const { return m_fd; }

private:
    int m_fd;
};

bool evictFile(const QString &path)
{
    const Descriptor file(path);
    if (file.get() < 0)
        return false;
    ::fdatasync(file.get());
    // Offset and length 0 cover the whole file.
    return ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_DONTNEED) == 0;
}

} // namespace

bool evict(const QString &database)
{
    bool all = true;
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString path = database + QLatin1String(suffix);
        // evictFile comes before the && so that one failure does not skip the remaining files.
        if (FileSystem::exists(path))
            all = evictFile(path) && all;
    }
    return all;
}

qint64 residentBytes(const QString &path)
{
    const Descriptor file(path);
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0)
        return -1;
    // mmap rejects a length of zero.
    if (status.st_size == 0)
        return 0;
    const auto length = std::size_t(status.st_size);
    // Mapping alone loads no pages, so the measurement does not disturb the cache.
    void *mapped = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, file.get(), 0);
    if (mapped == MAP_FAILED)
        return -1;
    const long page = ::sysconf(_SC_PAGESIZE);
    // One byte per page, rounded up: 10000 bytes in 4096-byte pages need 3.
    std::vector<unsigned char> resident((length + std::size_t(page) - 1) / std::size_t(page));
    qint64 bytes = -1;
    if (::mincore(mapped, length, resident.data()) == 0) {
        bytes = 0;
        // Only the lowest bit tells residency. The last page counts whole, so the sum can exceed
        // the file's size.
        for (const unsigned char flag : resident)
            bytes += (flag & 1) ? page : 0;
    }
    ::munmap(mapped, length);
    return bytes;
}

} // namespace OsCache
