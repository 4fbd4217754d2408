#include "LocalPhotosService.h"

#include "FileSystem.h"
#include "InParallel.h"
#include "PhotosSchema.h"
#include "PinnedConnection.h"
#include "RowidRanges.h"
#include "SqliteConnection.h"
#include "SqliteReadTransaction.h"
#include "SqliteStatement.h"
#include "TextSet.h"

#include <QSet>
#include <QStringDecoder>
#include <QThread>
#include <QThreadPool>

#include <sqlite3.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <deque>
#include <utility>
#include <vector>

namespace {

// How often the ranges start again when the library changed while they
// started, before one connection reads it all.
constexpr int parallelTries = 3;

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
// mapping that asks about much of the library: the photo table read in
// ranges of rowids on a connection and thread each, all in one committed
// state, and the photo identifiers set apart by their hash into parts that
// are indexed on threads of their own. Each range keeps its photo
// identifiers as UTF-16 and its cloud identifiers as their stored bytes in
// blocks that never move or grow, so that a cloud identifier becomes a
// QString only when it is asked for, and a range's thread leaves no grown
// buffers behind in its heap.
class LibraryCloudIdentifiers {
public:
    LibraryCloudIdentifiers(const SqliteConnection &control, const QByteArray &table,
                            const QSet<QString> &columns)
    {
        m_pool.setMaxThreadCount(std::max(1, m_threads - 1));
        for (int attempt = 0; m_threads > 1 && attempt < parallelTries; ++attempt) {
            // The bounds are taken in the state every range then reads.
            const qint64 version = control.dataVersion();
            const RowidRanges ranges = RowidRanges::of(control, QString::fromUtf8(table), columns,
                                                       m_threads);
            if (ranges.isEmpty())
                break;
            const std::vector<PinnedConnection> pinned = PinnedConnection::inOneState(
                control, version, ranges.size(), m_pool);
            if (pinned.empty())
                continue;
            std::vector<const SqliteConnection *> connections;
            for (const PinnedConnection &range : pinned)
                connections.push_back(&range.connection);
            read(connections, table, ranges);
            return;
        }
        const SqliteReadTransaction transaction(control);
        read({&control}, table, {});
    }

    // The answer for each of `localIdentifiers`, at its place in `answers`:
    // a batch is answered on every thread, each taking a run of it.
    void answer(const QStringList &localIdentifiers, QList<std::optional<QString>> &answers)
    {
        constexpr qsizetype smallestRun = 256;
        const qsizetype count = std::min(localIdentifiers.size(), answers.size());
        const size_t runs = size_t(std::clamp<qsizetype>(count / smallestRun, 1, m_threads));
        std::optional<QString> *out = answers.data();
        inParallel(m_pool, runs, [&](size_t run) {
            QStringDecoder decode(QStringDecoder::Utf8,
                                  QStringConverter::Flag::Stateless
                                      | QStringConverter::Flag::ConvertInitialBom);
            const qsizetype end = count * qsizetype(run + 1) / qsizetype(runs);
            for (qsizetype i = count * qsizetype(run) / qsizetype(runs); i < end; ++i)
                out[i] = find(PhotosLibrary::photoOf(localIdentifiers.at(i)), decode);
        });
    }

private:
    static constexpr size_t parts = 16;
    static constexpr qsizetype blockUnits = 32768;

    // A photo of a range, in twelve bytes: its texts follow the previous
    // photo's in the blocks, or begin the next block.
    struct Photo {
        enum Starts : quint8 { photoBlock = 1, cloudBlock = 2 };
        qint32 photoSize = 0;
        qint32 cloudSize = 0;
        quint8 part = 0;
        quint8 starts = 0;
    };
    // What one range read. The blocks are filled in place and never
    // resized: the sets keep views of them.
    struct Range {
        std::vector<QString> photoBlocks;
        std::vector<QByteArray> cloudBlocks;
        qsizetype photoUsed = 0;
        qsizetype cloudUsed = 0;
        std::deque<Photo> photos; // no buffer that doubles and leaves its old one behind
    };

    [[nodiscard]] std::optional<QString> find(QStringView photo, QStringDecoder &decode) const
    {
        const size_t part = partOf(photo);
        const qsizetype number = m_sets[part].indexOf(photo);
        if (number < 0)
            return std::nullopt;
        return decode(m_clouds[part][size_t(number)]);
    }

    // The hash's top bits, which the sets' own slots do not use.
    [[nodiscard]] static size_t partOf(QStringView photo)
    {
        return size_t(quint64(qHash(photo)) >> 60) % parts;
    }

    void read(const std::vector<const SqliteConnection *> &connections, const QByteArray &table,
              const RowidRanges &ranges)
    {
        QByteArray sql = "SELECT ZUUID, ZCLOUDASSETGUID FROM " + table
                         + " NOT INDEXED WHERE ZCLOUDASSETGUID IS NOT NULL";
        if (!ranges.isEmpty())
            sql += RowidRanges::condition;
        m_ranges.resize(ranges.parts());
        inParallel(m_pool, m_ranges.size(), [&](size_t part) {
            const SqliteConnection &connection = *connections[part];
            // Each page is read once, in order: a page cache would only hold memory.
            if (!ranges.isEmpty())
                (void)connection.step(connection.prepared("PRAGMA cache_size = -64"));
            const SqliteStatement statement = ranges.statement(connection, sql, part);
            readRange(connection, statement, m_ranges[part]);
        });
        index();
    }

    // Room for `size` more units at the end of the last block, in a new
    // block when it has none; `started` says which.
    template <typename Block>
    static auto *roomFor(std::vector<Block> &blocks, qsizetype &used, qsizetype size, bool &started)
    {
        started = blocks.empty() || used + size > blocks.back().size();
        if (started) {
            blocks.emplace_back(std::max(blockUnits, size), Qt::Uninitialized);
            used = 0;
        }
        return blocks.back().data() + used;
    }

    static void readRange(const SqliteConnection &connection, const SqliteStatement &statement,
                          Range &range)
    {
        // Decoded straight into the block: no text of its own per photo.
        QStringDecoder decode(QStringDecoder::Utf8,
                              QStringConverter::Flag::Stateless
                                  | QStringConverter::Flag::ConvertInitialBom);
        while (connection.step(statement)) {
            const QByteArrayView cloud = columnBytes(statement.get(), 1);
            if (cloud.isEmpty())
                continue;
            const QByteArrayView bytes = columnBytes(statement.get(), 0);
            bool photoBlock = false;
            bool cloudBlock = false;
            // UTF-8 never takes fewer bytes than UTF-16 takes units.
            QChar *start = roomFor(range.photoBlocks, range.photoUsed, bytes.size(), photoBlock);
            const QStringView photo(start, decode.appendToBuffer(start, bytes));
            range.photoUsed += photo.size();
            char *cloudStart = roomFor(range.cloudBlocks, range.cloudUsed, cloud.size(),
                                       cloudBlock);
            std::copy(cloud.begin(), cloud.end(), cloudStart);
            range.cloudUsed += cloud.size();
            const auto starts = quint8((photoBlock ? Photo::photoBlock : 0)
                                       | (cloudBlock ? Photo::cloudBlock : 0));
            range.photos.push_back(
                {qint32(photo.size()), qint32(cloud.size()), quint8(partOf(photo)), starts});
        }
    }

    // Each part walks every range in order, so that a photo identifier that
    // came twice keeps the cloud identifier of its last row, as one walk
    // through the table would leave it.
    void index()
    {
        qsizetype photos = 0;
        for (const Range &range : m_ranges)
            photos += qsizetype(range.photos.size());
        const qsizetype perPart = photos / qsizetype(parts) + photos / qsizetype(parts) / 8 + 16;
        inParallel(m_pool, parts, [&](size_t part) {
            TextSet &set = m_sets[part];
            set = TextSet(perPart);
            std::vector<QByteArrayView> &clouds = m_clouds[part];
            clouds.reserve(size_t(perPart));
            for (const Range &range : m_ranges) {
                const QChar *photoText = nullptr;
                const char *cloudText = nullptr;
                size_t photoBlocks = 0;
                size_t cloudBlocks = 0;
                for (const Photo &photo : range.photos) {
                    if (photo.starts & Photo::photoBlock)
                        photoText = range.photoBlocks[photoBlocks++].constData();
                    if (photo.starts & Photo::cloudBlock)
                        cloudText = range.cloudBlocks[cloudBlocks++].constData();
                    const QStringView text(photoText, photo.photoSize);
                    const QByteArrayView cloud(cloudText, photo.cloudSize);
                    photoText += photo.photoSize;
                    cloudText += photo.cloudSize;
                    if (photo.part != part)
                        continue;
                    const TextSet::Inserted inserted = set.insert(text);
                    if (inserted.fresh)
                        clouds.push_back(cloud);
                    else
                        clouds[size_t(inserted.number)] = cloud;
                }
            }
        });
        for (Range &range : m_ranges)
            range.photos = {};
        // The ranges' threads leave what they read past in heaps of their own,
        // which nothing on this thread would use again.
        malloc_trim(0);
    }

    // One thread fewer than the machine has, as the reader leaves one to the
    // screens.
    const int m_threads = std::max(1, QThread::idealThreadCount() - 1);
    QThreadPool m_pool;
    std::vector<Range> m_ranges;
    std::array<TextSet, parts> m_sets;
    // By the number the part's set gives the photo: views of the ranges' blocks.
    std::array<std::vector<QByteArrayView>, parts> m_clouds;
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

    // What every photo's reading took lies in the heaps of the threads that
    // read it: given back to the system here rather than kept while the save
    // builds and writes its file.
    ~LocalPhotosLibrary() override
    {
        if (!m_everyPhoto)
            return;
        m_everyPhoto.reset();
        malloc_trim(0);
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
        m_columns = PhotosSchema::columns(m_connection.get(), QString::fromUtf8(m_table));
        // Without these columns no photo has a cloud identifier, which is
        // what a library outside iCloud Photos looks like.
        m_readable = m_columns.contains(QLatin1StringView(PhotosSchema::AssetColumn::uuid))
                     && m_columns.contains(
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
            m_everyPhoto.emplace(m_connection, m_table, m_columns);
        if (m_everyPhoto) {
            m_asked = asked;
            m_everyPhoto->answer(localIdentifiers, answers);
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
    QSet<QString> m_columns; // the photo table's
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
