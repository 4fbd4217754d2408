#pragma once

#include <QString>
#include <QtGlobal>

// The operating system's page cache of a library's database files: what a
// cold figure empties first, and how much of a file is still in it.
namespace OsCache {

// Asks the kernel to drop the cached pages of the database and of its -wal,
// -shm and -journal files that exist, after writing back any dirty ones (a
// dirty page would stay). Needs no privileges. False when a file that
// exists could not be opened or advised.
bool evict(const QString &database);

// Bytes of the file now in the page cache; -1 when it cannot be told.
[[nodiscard]] qint64 residentBytes(const QString &path);

} // namespace OsCache
