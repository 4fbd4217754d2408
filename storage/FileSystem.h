#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

#include <optional>
#include <stdexcept>

// The few file-system operations the program relies on, in one place, so
// that every caller means the same thing by "exists" or "readable".
namespace FileSystem {

// A refused write; what() is the system's own description, in UTF-8.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString &description);
    [[nodiscard]] QString description() const;
};

[[nodiscard]] QString homeFolder();

// The user's documents and desktop folders, as the desktop names them
// (XDG user directories on Linux); they need not exist.
[[nodiscard]] QString documentsFolder();
[[nodiscard]] QString desktopFolder();

// Where Photos keeps its library under a home folder:
// home + "Pictures/Photos Library.photoslibrary".
[[nodiscard]] QString photosLibrary(const QString &home = homeFolder());

// Where a library package keeps its database, and that place under a
// given package.
inline constexpr QLatin1StringView photosDatabaseInLibrary{"database/Photos.sqlite"};
[[nodiscard]] QString photosDatabase(const QString &library);

// The library package a path names, made absolute: the path itself, or for
// the database inside a package (…/database/Photos.sqlite), that package.
// Nothing is looked up on disk.
[[nodiscard]] QString libraryAt(const QString &path);

// True when the path's last component is a library package's name, one
// that ends in ".photoslibrary" in any letter case.
[[nodiscard]] bool hasLibraryName(const QString &path);

// A library's name as Photos shows it: its folder's name without the
// ".photoslibrary" (Photos Library, Family Archive).
[[nodiscard]] QString libraryName(const QString &library);

// The root of iCloud Drive under a home folder, where the phone app's folder
// lives: home + "Library/Mobile Documents/com~apple~CloudDocs".
[[nodiscard]] QString iCloudDrive(const QString &home = homeFolder());

// Joins a relative path of one or more components onto a location. Nothing
// is looked up on disk.
[[nodiscard]] QString appending(const QString &location, const QString &relativePath);

// True when a file or a folder (or anything else) exists at the path, after
// following links: a link whose target is gone (a library on an unplugged
// disk) leads to nothing.
[[nodiscard]] bool exists(const QString &path);

// True when the path is a folder, or a link that leads to one.
[[nodiscard]] bool isFolder(const QString &path);

// What stands at a path, after following links, as far as the system lets
// it be seen. A refusal (no permission to look) is not the same as nothing:
// only `missing` says that the path leads nowhere.
enum class Entry { missing, file, emptyFile, folder, other, refused };
[[nodiscard]] Entry entryAt(const QString &path);

// Opens the file for reading and closes it again at once: true only when both
// succeed. This is how missing read permission shows itself.
[[nodiscard]] bool canOpenForReading(const QString &path);

// The whole content of a regular file of at most `limit` bytes, opened
// read-only; none for anything else (missing, a folder, a pipe or device,
// larger than the limit, unreadable).
[[nodiscard]] std::optional<QByteArray> readRegularFile(const QString &path, qint64 limit);

// Creates the folder with any missing parents; false when it could not.
bool makeFolder(const QString &path);

// Replaces the destination in one step: afterwards it holds either what it
// held before or all of the new bytes. Throws Failure with the system's text.
void writeAtomically(const QString &destination, const QByteArray &bytes);

// The absolute file URL of a path, percent-encoded so that SQLite's URI
// parser gives back exactly that path (space, '?', '#', '%' included).
[[nodiscard]] QByteArray fileUrl(const QString &path);

} // namespace FileSystem
