#include "LocalPhotosService.h"

#include "FileSystem.h"
#include "PhotosSchema.h"
#include "SqliteConnection.h"
#include "SqliteError.h"
#include "SqliteStatement.h"

#include <sqlite3.h>

#include <utility>

namespace {

using CloudIdentifiers = QHash<QString, QString>; // photo -> non-empty cloud identifier

// Every photo's cloud identifier, in one pass over the photo table: a
// mapping asks about most of the library's photos, and one scan in file
// order costs less than looking each batch up by index. Without the cloud
// column every photo is untranslatable, which is what a library outside
// iCloud Photos looks like.
CloudIdentifiers readCloudIdentifiers(const SqliteConnection &connection)
{
    const QString table = PhotosSchema::assetTable(connection.get());
    const QSet<QString> columns = PhotosSchema::columns(connection.get(), table);
    CloudIdentifiers identifiers;
    if (!columns.contains(QStringLiteral("ZUUID"))
        || !columns.contains(QStringLiteral("ZCLOUDASSETGUID")))
        return identifiers;

    const SqliteStatement statement = SqliteStatement::prepare(
        connection.get(), "SELECT ZUUID, ZCLOUDASSETGUID FROM " + table.toUtf8());
    if (!statement)
        throw SqliteError(connection.errorMessage());
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(statement.get())) == SQLITE_ROW) {
        QString identifier = statement.text(1);
        if (!identifier.isEmpty())
            identifiers.insert(statement.text(0), std::move(identifier));
    }
    if (stepped != SQLITE_DONE)
        throw SqliteError(connection.errorMessage());
    return identifiers;
}

// Reads the library once, at the first batch, and answers every batch of the
// mapping from memory.
class LocalPhotosLibrary : public PhotosLibrary {
public:
    explicit LocalPhotosLibrary(QString database)
        : m_database(std::move(database))
    {
    }

    [[nodiscard]] QHash<QString, std::optional<QString>>
    cloudIdentifierMappings(const QStringList &localIdentifiers) override
    {
        if (!m_identifiers)
            m_identifiers = SqliteConnection::reading(m_database, readCloudIdentifiers);
        QHash<QString, std::optional<QString>> answers;
        answers.reserve(localIdentifiers.size());
        for (const QString &local : localIdentifiers) {
            const auto found = m_identifiers->constFind(photoOf(local).toString());
            if (found != m_identifiers->cend())
                answers.insert(local, *found);
            else
                answers.insert(local, std::nullopt);
        }
        return answers;
    }

private:
    QString m_database;
    std::optional<CloudIdentifiers> m_identifiers;
};

} // namespace

LocalPhotosService::LocalPhotosService(QString library)
    : m_library(std::move(library))
{
}

int LocalPhotosService::authorizationStatus()
{
    return authorized;
}

int LocalPhotosService::requestAuthorization()
{
    return authorized;
}

std::unique_ptr<PhotosLibrary> LocalPhotosService::sharedLibrary()
{
    const QString library = m_library.isEmpty() ? FileSystem::photosLibrary() : m_library;
    return std::make_unique<LocalPhotosLibrary>(FileSystem::photosDatabase(library));
}
