#include "LocalPhotosService.h"

#include "FileSystem.h"
#include "KeyNumbers.h"
#include "PhotosSchema.h"
#include "SqliteConnection.h"
#include "SqliteReadTransaction.h"
#include "SqliteStatement.h"
#include "TextSet.h"

#include <QSet>

#include <sqlite3.h>

#include <utility>
#include <vector>

namespace {

// The cloud identifier of every photo that has one, found by the photo's
// identifier without a copy of it: one buffer holds every identifier, and a
// TextSet numbers views into it. A QHash of strings would allocate each
// identifier on its own, compare texts scattered over the heap on every
// probe, and free them one by one at the end of the mapping.
class CloudIdentifiers {
public:
    void add(QStringView photo, QString cloud)
    {
        m_spans.push_back({m_photos.size(), photo.size()});
        m_photos += photo;
        m_clouds.push_back(std::move(cloud));
    }

    // After the last add(). A photo identifier that came twice keeps the
    // cloud identifier that came last.
    void index()
    {
        m_numbers = TextSet(qsizetype(m_spans.size()));
        std::vector<QString> clouds;
        clouds.reserve(m_clouds.size());
        const QStringView photos(m_photos);
        for (size_t i = 0; i < m_spans.size(); ++i) {
            const TextSet::Inserted inserted = m_numbers.insert(
                photos.sliced(m_spans[i].start, m_spans[i].size));
            if (inserted.fresh)
                clouds.push_back(std::move(m_clouds[i]));
            else
                clouds[size_t(inserted.number)] = std::move(m_clouds[i]);
        }
        m_clouds = std::move(clouds);
        m_spans = {};
    }

    // The photo's cloud identifier, or null when it has none.
    [[nodiscard]] const QString *find(QStringView photo) const
    {
        const qsizetype number = m_numbers.indexOf(photo);
        return number < 0 ? nullptr : &m_clouds[size_t(number)];
    }

private:
    struct Span {
        qsizetype start;
        qsizetype size;
    };

    QString m_photos; // never changed once indexed: the set keeps views of it
    std::vector<Span> m_spans;
    std::vector<QString> m_clouds; // by the number the set gives the photo
    TextSet m_numbers;
};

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
    // Both reads of one committed state, or keys of one would meet
    // identifiers of another.
    const SqliteReadTransaction transaction(connection);
    const QString table = PhotosSchema::assetTable(connection.get());
    const QSet<QString> columns = PhotosSchema::columns(connection.get(), table);
    CloudIdentifiers identifiers;
    if (!columns.contains(QLatin1StringView(PhotosSchema::AssetColumn::uuid))
        || !columns.contains(QLatin1StringView(PhotosSchema::AssetColumn::cloudIdentifier)))
        return identifiers;

    std::vector<qint64> keys;
    std::vector<QString> clouds;
    const SqliteStatement cloudRows = connection.prepared("SELECT Z_PK, ZCLOUDASSETGUID FROM "
                                                          + table.toUtf8()
                                                          + " WHERE ZCLOUDASSETGUID IS NOT NULL");
    while (connection.step(cloudRows)) {
        QString cloud = cloudRows.text(1);
        if (cloud.isEmpty())
            continue;
        keys.push_back(sqlite3_column_int64(cloudRows.get(), 0));
        clouds.push_back(std::move(cloud));
    }
    // The index hands the rows over in the order of the identifiers; by
    // number, each key's cloud identifier.
    const KeyNumbers numbers(keys);
    std::vector<QString> cloudOf(size_t(numbers.count()));
    for (size_t i = 0; i < keys.size(); ++i)
        cloudOf[size_t(numbers.numberOf(keys[i]))] = std::move(clouds[i]);
    keys = {};
    clouds = {};

    const SqliteStatement photoRows = connection.prepared("SELECT Z_PK, ZUUID FROM "
                                                          + table.toUtf8());
    while (connection.step(photoRows)) {
        const qsizetype number = numbers.numberOf(sqlite3_column_int64(photoRows.get(), 0));
        if (number >= 0)
            identifiers.add(photoRows.text(1), std::move(cloudOf[size_t(number)]));
    }
    identifiers.index();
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
            if (const QString *found = m_identifiers->find(photoOf(local)))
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
    return libraryAt(m_library.isEmpty() ? FileSystem::photosLibrary() : m_library);
}

std::unique_ptr<PhotosLibrary> LocalPhotosService::libraryAt(const QString &library)
{
    return std::make_unique<LocalPhotosLibrary>(FileSystem::photosDatabase(library));
}
