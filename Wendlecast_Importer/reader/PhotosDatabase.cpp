#include "PhotosDatabase.h"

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
        unreadableBecause(QCoreApplication::translate("Failure", "out of memory"));
    }
}

} // namespace

QList<ApplePerson> people(const QString &library)
{
    return unreadableOnFailure([&] {
        if (!FileSystem::exists(library))
            throw Failure(Failure::notFound, library);
        const QString database = FileSystem::photosDatabase(library);
        if (!FileSystem::canOpenForReading(database))
            throw Failure(Failure::noAccess);
        return SqliteConnection::reading(database, PeopleScan::read);
    });
}

} // namespace PhotosDatabase
