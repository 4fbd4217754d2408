#include "LocalPhotosService.h"

#include "FileSystem.h"
#include "KeyNumbers.h"
#include "PhotosSchema.h"
#include "SqliteConnection.h"
#include "SqliteReadTransaction.h"
#include "SqliteStatement.h"
#include "TextSet.h"

#include <QSet>
#include <QStringDecoder>

#include <sqlite3.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A stored text as the reader decodes it: ill-formed UTF-8 as U+FFFD, a
// leading U+FEFF kept.
QString decoded(QByteArrayView bytes)
{
    QStringDecoder decode(QStringDecoder::Utf8, QStringConverter::Flag::Stateless
                                                    | QStringConverter::Flag::ConvertInitialBom);
    return decode(bytes);
}

QByteArrayView columnBytes(sqlite3_stmt *statement, int column)
{
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return bytes ? QByteArrayView(bytes, sqlite3_column_bytes(statement, column))
                 : QByteArrayView();
}

// The cloud identifier of every photo of the library that has one, for a
// mapping that asks about much of the library: two narrow reads, each
// answered by SQLite from the index Photos keeps on the column alone, joined
// by key in memory. The photo identifiers are kept as UTF-16 in one buffer,
// the cloud identifiers as their stored bytes in another, so that a cloud
// identifier becomes a QString only when it is asked for.
class LibraryCloudIdentifiers {
public:
    LibraryCloudIdentifiers(const SqliteConnection &connection, const QByteArray &table)
    {
        // Both reads of one committed state, or keys of one would meet
        // identifiers of another.
        const SqliteReadTransaction transaction(connection);
        std::vector<qint64> keys;
        std::vector<Span> clouds;
        const SqliteStatement cloudRows = connection.prepared(
            "SELECT Z_PK, ZCLOUDASSETGUID FROM " + table + " WHERE ZCLOUDASSETGUID IS NOT NULL");
        while (connection.step(cloudRows)) {
            const QByteArrayView cloud = columnBytes(cloudRows.get(), 1);
            if (cloud.isEmpty())
                continue;
            keys.push_back(sqlite3_column_int64(cloudRows.get(), 0));
            clouds.push_back({m_cloudBytes.size(), cloud.size()});
            m_cloudBytes += cloud;
        }
        // The index hands the rows over in the order of the identifiers; by
        // number, each key's cloud identifier.
        const KeyNumbers numbers(keys);
        std::vector<Span> cloudOf(size_t(numbers.count()));
        for (size_t i = 0; i < keys.size(); ++i)
            cloudOf[size_t(numbers.numberOf(keys[i]))] = clouds[i];
        keys = {};
        clouds = {};

        // Decoded straight into the buffer: no text of its own per photo.
        std::vector<Span> photos;
        QStringDecoder decode(QStringDecoder::Utf8,
                              QStringConverter::Flag::Stateless
                                  | QStringConverter::Flag::ConvertInitialBom);
        qsizetype used = 0;
        const SqliteStatement photoRows = connection.prepared("SELECT Z_PK, ZUUID FROM " + table);
        while (connection.step(photoRows)) {
            const qsizetype number = numbers.numberOf(sqlite3_column_int64(photoRows.get(), 0));
            if (number < 0)
                continue;
            const QByteArrayView bytes = columnBytes(photoRows.get(), 1);
            // UTF-8 never takes fewer bytes than UTF-16 takes units.
            if (used + bytes.size() > m_photoTexts.size())
                m_photoTexts.resize(std::max(2 * m_photoTexts.size(), used + bytes.size() + 4096));
            QChar *end = decode.appendToBuffer(m_photoTexts.data() + used, bytes);
            const qsizetype size = (end - m_photoTexts.data()) - used;
            photos.push_back({used, size});
            used += size;
            m_clouds.push_back(cloudOf[size_t(number)]);
        }
        m_photoTexts.resize(used);

        // The buffer is complete: the set keeps views of it from here on. A
        // photo identifier that came twice keeps the cloud identifier that
        // came last.
        m_photos = TextSet(qsizetype(photos.size()));
        std::vector<Span> kept;
        kept.reserve(m_clouds.size());
        const QStringView texts(m_photoTexts);
        for (size_t i = 0; i < photos.size(); ++i) {
            const TextSet::Inserted inserted = m_photos.insert(
                texts.sliced(photos[i].start, photos[i].size));
            if (inserted.fresh)
                kept.push_back(m_clouds[i]);
            else
                kept[size_t(inserted.number)] = m_clouds[i];
        }
        m_clouds = std::move(kept);
    }

    [[nodiscard]] std::optional<QString> find(QStringView photo)
    {
        const qsizetype number = m_photos.indexOf(photo);
        if (number < 0)
            return std::nullopt;
        const Span cloud = m_clouds[size_t(number)];
        return m_decode(QByteArrayView(m_cloudBytes).sliced(cloud.start, cloud.size));
    }

private:
    struct Span {
        qsizetype start = 0;
        qsizetype size = 0;
    };

    QStringDecoder m_decode{QStringDecoder::Utf8, QStringConverter::Flag::Stateless
                                                      | QStringConverter::Flag::ConvertInitialBom};
    QByteArray m_cloudBytes;
    QString m_photoTexts;       // never changed once indexed: the set keeps views of it
    std::vector<Span> m_clouds; // by the number the set gives the photo
    TextSet m_photos;
};

// Answers a mapping from the library's own database, opened read-only as the
// reader opens it, and again immutable when that fails. While the mapping has
// asked about a small part of the library, each batch looks its photos up
// one by one through the index on the photo identifier, so that choosing a
// few people does not read the whole library. Once it has asked about more
// than a sixty-fourth, looking up the rest one by one would cost more than
// reading every photo's cloud identifier once; the remaining batches are
// answered from such a reading.
class LocalPhotosLibrary : public PhotosLibrary {
public:
    explicit LocalPhotosLibrary(QString database)
        : m_database(std::move(database))
    {
    }

    [[nodiscard]] QHash<QString, std::optional<QString>>
    cloudIdentifierMappings(const QStringList &localIdentifiers) override
    {
        const QList<std::optional<QString>> inOrder = cloudIdentifiersInOrder(localIdentifiers);
        QHash<QString, std::optional<QString>> answers;
        answers.reserve(localIdentifiers.size());
        for (qsizetype i = 0; i < localIdentifiers.size(); ++i)
            answers.insert(localIdentifiers.at(i), inOrder.at(i));
        return answers;
    }

    [[nodiscard]] QList<std::optional<QString>>
    cloudIdentifiersInOrder(const QStringList &localIdentifiers) override
    {
        // A writer's lock makes the plain open wait and then fail; the
        // immutable open reads past it. Its own failure reaches the caller.
        try {
            if (!m_connection)
                open(false);
            return answer(localIdentifiers);
        } catch (const std::exception &) {
            if (m_immutable)
                throw;
        }
        open(true);
        return answer(localIdentifiers);
    }

private:
    void open(bool immutable)
    {
        m_lookUp = {};
        m_connection = SqliteConnection::openReadOnly(m_database, immutable);
        m_immutable = immutable;
        // Room for the index pages the look-ups pass through on every batch.
        (void)m_connection.step(m_connection.prepared("PRAGMA cache_size = -16384"));
        m_table = PhotosSchema::assetTable(m_connection.get()).toUtf8();
        const QSet<QString> columns = PhotosSchema::columns(m_connection.get(),
                                                            QString::fromUtf8(m_table));
        // Without these columns no photo has a cloud identifier, which is
        // what a library outside iCloud Photos looks like.
        m_readable = columns.contains(QLatin1StringView(PhotosSchema::AssetColumn::uuid))
                     && columns.contains(
                         QLatin1StringView(PhotosSchema::AssetColumn::cloudIdentifier));
        if (!m_readable)
            return;
        // Of the rows that share a photo identifier, the last one with a
        // cloud identifier answers.
        m_lookUp = m_connection.prepared("SELECT ZCLOUDASSETGUID FROM " + m_table
                                         + " WHERE ZUUID = ?1 AND ZCLOUDASSETGUID <> ''"
                                           " ORDER BY Z_PK DESC LIMIT 1");
        m_photos = estimatedPhotos();
        m_indexed = usesIndex();
    }

    // The number of rows of the photo table, from its largest key.
    [[nodiscard]] qint64 estimatedPhotos() const
    {
        const SqliteStatement largest = m_connection.prepared("SELECT max(rowid) FROM " + m_table);
        return m_connection.step(largest) ? sqlite3_column_int64(largest.get(), 0) : 0;
    }

    // Whether SQLite finds a photo through an index rather than by walking
    // the table: without one, looking photos up one by one would walk the
    // table once per photo.
    [[nodiscard]] bool usesIndex() const
    {
        const SqliteStatement plan = m_connection.prepared(
            "EXPLAIN QUERY PLAN SELECT ZCLOUDASSETGUID FROM " + m_table + " WHERE ZUUID = ?1");
        bool searched = false;
        while (m_connection.step(plan)) {
            const QByteArrayView detail = columnBytes(plan.get(), 3);
            searched = searched || detail.startsWith("SEARCH");
        }
        return searched;
    }

    [[nodiscard]] QList<std::optional<QString>> answer(const QStringList &localIdentifiers)
    {
        QList<std::optional<QString>> answers(localIdentifiers.size());
        if (!m_readable)
            return answers;
        const qint64 asked = m_asked + localIdentifiers.size();
        if (!m_everyPhoto && (!m_indexed || asked * 64 > m_photos))
            m_everyPhoto.emplace(m_connection, m_table);
        if (m_everyPhoto) {
            m_asked = asked;
            for (qsizetype i = 0; i < localIdentifiers.size(); ++i)
                answers[i] = m_everyPhoto->find(photoOf(localIdentifiers.at(i)));
            return answers;
        }

        // One lock for the batch, given up before the next.
        const SqliteReadTransaction transaction(m_connection);
        sqlite3_stmt *lookUp = m_lookUp.get();
        for (qsizetype i = 0; i < localIdentifiers.size(); ++i) {
            // As UTF-8: SQLite takes a leading U+FEFF in UTF-16 for a byte
            // order mark and drops it.
            const QByteArray photo = photoOf(localIdentifiers.at(i)).toUtf8();
            sqlite3_bind_text(lookUp, 1, photo.constData(), int(photo.size()), SQLITE_STATIC);
            const bool found = m_connection.step(m_lookUp);
            if (found)
                answers[i] = decoded(columnBytes(lookUp, 0));
            sqlite3_reset(lookUp);
        }
        sqlite3_clear_bindings(lookUp);
        m_asked = asked;
        return answers;
    }

    QString m_database;
    SqliteConnection m_connection;
    bool m_immutable = false;
    QByteArray m_table;
    bool m_readable = false;
    bool m_indexed = false;
    qint64 m_photos = 0; // about how many rows the photo table has
    qint64 m_asked = 0;  // photos asked about so far, this batch's included
    SqliteStatement m_lookUp;
    std::optional<LibraryCloudIdentifiers> m_everyPhoto;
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
