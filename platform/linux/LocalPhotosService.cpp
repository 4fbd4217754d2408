#include "LocalPhotosService.h"

#include "FileSystem.h"
#include "PhotosSchema.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using CloudIdentifiers = QHash<QString, QString>; // photo -> non-empty cloud identifier

using KeyedText = std::pair<qint64, QString>;

bool byKey(const KeyedText &a, const KeyedText &b)
{
    return a.first < b.first;
}

// Every photo's cloud identifier, read once: a mapping asks about most of the
// library's photos, and reading them all costs less than looking each batch
// up. Two narrow reads joined by key in memory rather than one over the
// photo table: with the indexes Photos keeps on ZCLOUDASSETGUID and ZUUID,
// SQLite answers each from its index alone, a small part of the table's wide
// rows; without them each is a walk through the table. Without the cloud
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

    std::vector<KeyedText> clouds;
    const SqliteStatement cloudRows = connection.prepared("SELECT Z_PK, ZCLOUDASSETGUID FROM "
                                                          + table.toUtf8()
                                                          + " WHERE ZCLOUDASSETGUID IS NOT NULL");
    while (connection.step(cloudRows)) {
        QString cloud = cloudRows.text(1);
        if (!cloud.isEmpty())
            clouds.emplace_back(sqlite3_column_int64(cloudRows.get(), 0), std::move(cloud));
    }
    std::sort(clouds.begin(), clouds.end(), byKey);

    identifiers.reserve(qsizetype(clouds.size()));
    const SqliteStatement photoRows = connection.prepared("SELECT Z_PK, ZUUID FROM "
                                                          + table.toUtf8());
    while (connection.step(photoRows)) {
        const KeyedText key{sqlite3_column_int64(photoRows.get(), 0), {}};
        const auto found = std::lower_bound(clouds.cbegin(), clouds.cend(), key, byKey);
        if (found != clouds.cend() && found->first == key.first)
            identifiers.insert(photoRows.text(1), found->second);
    }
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
