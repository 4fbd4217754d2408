#include "PhotosDatabase.h"

#include "FailureText.h"
#include "FileSystem.h"
#include "PeopleScan.h"
#include "SqliteConnection.h"
#include "SqliteError.h"

#include <QCoreApplication>

#include <new>

namespace PhotosDatabase {

Failure::Failure(Case which, const QString &detail)
    : m_case(which)
    , m_detail(detail)
    , m_what(description().toUtf8())
{
}

QString Failure::description() const
{
    switch (m_case) {
    case notFound:
        return QCoreApplication::translate("PhotosDatabase", "There's no Photos library at %1.")
            .arg(m_detail);
    case unreadable:
        return SqliteError::description(m_detail);
    case noDatabase:
        return QCoreApplication::translate(
            "PhotosDatabase",
            "This folder isn't a complete Photos library: its database is missing.");
    case databaseIsFolder:
        return QCoreApplication::translate("PhotosDatabase",
                                           "This folder isn't a complete Photos library: a folder "
                                           "stands where its database belongs.");
    case emptyDatabase:
        return QCoreApplication::translate("PhotosDatabase",
                                           "This Photos library's database is empty. The library "
                                           "may not have been copied completely.");
    case olderLibrary:
        return QCoreApplication::translate(
            "PhotosDatabase",
            "This library was made by an older version of Photos. Open it once in Photos on a Mac "
            "with macOS 10.15 or later, then try again.");
    case noAccess:
        break;
    }
    return QCoreApplication::translate("PhotosDatabase",
                                       "Wendlecast Importer can't read the Photos library yet.");
}

namespace {

[[noreturn]] void unreadableBecause(const QString &message)
{
    throw Failure(Failure::unreadable, message);
}

// Whatever an attempt ran into, as the reader's own failure.
template <typename Attempt> auto unreadableOnFailure(Attempt &&attempt)
{
    try {
        return attempt();
    } catch (const SqliteError &error) {
        unreadableBecause(error.message());
    } catch (const std::bad_alloc &) {
        unreadableBecause(FailureText::outOfMemory());
    }
}

// Where the database should be, what is there instead, when it is not a
// database file: a folder that is not a whole library gets a name for what
// is wrong rather than the engine's words, which would not tell a user.
// Anything the system refuses to show is left to the readability probe.
void checkDatabaseOf(const QString &library, const QString &database)
{
    switch (FileSystem::entryAt(database)) {
    case FileSystem::Entry::missing:
        // Photos of macOS 10.14 and earlier kept its library in this file.
        if (FileSystem::entryAt(
                FileSystem::appending(library, QStringLiteral("database/photos.db")))
            == FileSystem::Entry::file)
            throw Failure(Failure::olderLibrary);
        throw Failure(Failure::noDatabase);
    case FileSystem::Entry::folder:
        throw Failure(Failure::databaseIsFolder);
    case FileSystem::Entry::emptyFile:
        throw Failure(Failure::emptyDatabase);
    case FileSystem::Entry::file:
    case FileSystem::Entry::other:
    case FileSystem::Entry::refused:
        return;
    }
}

} // namespace

QList<ApplePerson> people(const QString &library)
{
    return numberedPeople(library).people;
}

NumberedPeople numberedPeople(const QString &library, int threads, const ReaderHold *hold)
{
    return unreadableOnFailure([&] {
        // A file where the package should be is no library either.
        if (!FileSystem::isFolder(library))
            throw Failure(Failure::notFound, library);
        const QString database = FileSystem::photosDatabase(library);
        checkDatabaseOf(library, database);
        if (!FileSystem::canOpenForReading(database))
            throw Failure(Failure::noAccess);
        return SqliteConnection::reading(database,
                                         [threads, hold](const SqliteConnection &connection) {
                                             return PeopleScan::read(connection, threads, hold);
                                         });
    });
}

} // namespace PhotosDatabase
