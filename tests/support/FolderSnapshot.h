#pragma once

#include <QString>
#include <QStringList>

// What a folder holds, to show that reading a library left it as it was:
// one line per entry under the folder, "relative/path sha256-of-bytes",
// sorted; folders end in "/". An SQLite "-shm" file is listed by name only:
// it is the engine's shared scratch memory, which every reader writes. So is
// anything but a file or a folder (a pipe, a socket).
namespace FolderSnapshot {

[[nodiscard]] QStringList of(const QString &folder);

} // namespace FolderSnapshot
