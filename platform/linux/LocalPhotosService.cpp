#include "LocalPhotosService.h"

#include "FileSystem.h"
#include "InParallel.h"
#include "PhotosSchema.h"
#include "PinnedConnection.h"
#include "Prefetch.h"
#include "RowidRanges.h"
#include "SqliteConnection.h"
#include "SqliteReadTransaction.h"
#include "SqliteStatement.h"

#include <QSet>
#include <QStringDecoder>
#include <QThread>
#include <QThreadPool>

#include <sqlite3.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <bit>
#include <deque>
#include <memory>
#include <new>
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
// state, and the photos set apart by their identifier's hash into parts
// that are indexed on threads of their own.
//
// A photo is one record: its identifier as UTF-16 and its cloud identifier
// as its stored bytes, side by side in blocks that never move or grow, so
// that a range's thread leaves no grown buffers behind in its heap and a
// cloud identifier becomes a QString only when it is asked for. A part's
// slots hold the hash and the record itself: finding a photo touches one
// slot and one record. A table of a million photos is far larger than the
// processor's caches, and every further place a look-up has to visit (a
// list of texts, then the text, then the answer) costs another miss.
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

    // The answer for each of `localIdentifiers`, at its place in `answers`,
    // on the calling thread: handing each batch of a few thousand to other
    // threads costs more in waking them than it saves, as the look-ups wait
    // on memory far more than they compute.
    void answer(const QStringList &localIdentifiers, QList<std::optional<QString>> &answers) const
    {
        const qsizetype count = std::min(localIdentifiers.size(), answers.size());
        for (qsizetype first = 0; first < count; first += handful)
            answerHandful(localIdentifiers, first, std::min(first + handful, count), answers);
    }

private:
    static constexpr size_t parts = 16;
    static constexpr size_t blockBytes = 256 * 1024;
    // How many look-ups wait on memory together.
    static constexpr qsizetype handful = 8;

    // A photo's record, followed in its block by the photo identifier's
    // UTF-16 units and then the cloud identifier's bytes.
    struct Record {
        qint32 photoUnits;
        qint32 cloudBytes;

        [[nodiscard]] QStringView photo() const
        {
            return {reinterpret_cast<const QChar *>(this + 1), photoUnits};
        }
        [[nodiscard]] QByteArrayView cloud() const
        {
            return {reinterpret_cast<const char *>(this + 1)
                        + photoUnits * qsizetype(sizeof(QChar)),
                    cloudBytes};
        }
    };
    static_assert(alignof(Record) >= alignof(QChar));

    // A photo as a range found it, or as a slot of a part holds it.
    struct Entry {
        quint64 hash = 0;
        const Record *record = nullptr; // null: a free slot
    };

    // What one range read: its records, and its photos set apart by part
    // in the order of the table.
    struct Range {
        std::vector<std::unique_ptr<char[]>> blocks;
        size_t used = blockBytes;
        std::array<std::deque<Entry>, parts>
            photos; // no buffer that doubles and leaves its old one behind
    };

    [[nodiscard]] static quint64 hashOf(QStringView photo)
    {
        return quint64(qHash(photo, QHashSeed::globalSeed()));
    }
    // The hash's top bits, which the slots' places do not use.
    [[nodiscard]] static size_t partOf(quint64 hash) { return size_t(hash >> 60) % parts; }

    // The slot where a look-up for `hash` begins.
    [[nodiscard]] static size_t homeOf(const std::vector<Entry> &held, quint64 hash)
    {
        return size_t(hash) & (held.size() - 1);
    }

    // The place of the slot that holds `photo`, or of the free slot where it
    // belongs.
    [[nodiscard]] static size_t placeOf(const std::vector<Entry> &held, QStringView photo,
                                        quint64 hash)
    {
        const size_t mask = held.size() - 1;
        for (size_t at = homeOf(held, hash);; at = (at + 1) & mask) {
            const Entry &slot = held[at];
            if (slot.record == nullptr || (slot.hash == hash && slot.record->photo() == photo))
                return at;
        }
    }

    // Looks the photos of `localIdentifiers` from `begin` to `end`, a
    // handful, up together. Each look-up waits on memory twice, for its slot
    // and then for its record; asking for the slots of all of them, then for
    // their records, before comparing any, lets those waits overlap rather
    // than follow one another.
    void answerHandful(const QStringList &localIdentifiers, qsizetype begin, qsizetype end,
                       QList<std::optional<QString>> &answers) const
    {
        std::array<QStringView, handful> photos;
        std::array<quint64, handful> hashes{};
        std::array<const std::vector<Entry> *, handful> tables{};
        const qsizetype size = end - begin;
        for (qsizetype k = 0; k < size; ++k) {
            photos[k] = PhotosLibrary::photoOf(localIdentifiers.at(begin + k));
            hashes[k] = hashOf(photos[k]);
            tables[k] = &m_slots[partOf(hashes[k])];
            prefetch(&(*tables[k])[homeOf(*tables[k], hashes[k])]);
        }
        for (qsizetype k = 0; k < size; ++k) {
            if (const Record *home = (*tables[k])[homeOf(*tables[k], hashes[k])].record)
                prefetch(home);
        }
        for (qsizetype k = 0; k < size; ++k) {
            const Entry &slot = (*tables[k])[placeOf(*tables[k], photos[k], hashes[k])];
            if (slot.record != nullptr)
                answers[begin + k] = decoded(slot.record->cloud());
        }
    }

    void read(const std::vector<const SqliteConnection *> &connections, const QByteArray &table,
              const RowidRanges &ranges)
    {
        QByteArray sql = "SELECT ZUUID, ZCLOUDASSETGUID FROM " + table
                         + " NOT INDEXED WHERE ZCLOUDASSETGUID IS NOT NULL";
        if (!ranges.isEmpty())
            sql += RowidRanges::condition;
        m_ranges = std::vector<Range>(ranges.parts());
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

    // Room for a record of `bytes` at the end of the range's last block, in
    // a new block when it has none.
    static char *roomFor(Range &range, size_t bytes)
    {
        if (range.used + bytes > blockBytes || range.blocks.empty()) {
            range.blocks.push_back(std::make_unique<char[]>(std::max(blockBytes, bytes)));
            range.used = 0;
        }
        char *room = range.blocks.back().get() + range.used;
        range.used += (bytes + alignof(Record) - 1) / alignof(Record) * alignof(Record);
        return room;
    }

    static void readRange(const SqliteConnection &connection, const SqliteStatement &statement,
                          Range &range)
    {
        // Decoded straight into the record: no text of its own per photo.
        QStringDecoder decode(QStringDecoder::Utf8,
                              QStringConverter::Flag::Stateless
                                  | QStringConverter::Flag::ConvertInitialBom);
        while (connection.step(statement)) {
            const QByteArrayView cloud = columnBytes(statement.get(), 1);
            if (cloud.isEmpty())
                continue;
            const QByteArrayView bytes = columnBytes(statement.get(), 0);
            // UTF-8 never takes fewer bytes than UTF-16 takes units; the
            // room left over is given back below.
            const size_t most = sizeof(Record) + size_t(bytes.size()) * sizeof(QChar)
                                + size_t(cloud.size());
            char *room = roomFor(range, most);
            auto *record = new (room) Record{0, qint32(cloud.size())};
            auto *units = reinterpret_cast<QChar *>(record + 1);
            record->photoUnits = qint32(decode.appendToBuffer(units, bytes) - units);
            std::copy(cloud.begin(), cloud.end(),
                      reinterpret_cast<char *>(units + record->photoUnits));
            const size_t used = sizeof(Record) + size_t(record->photoUnits) * sizeof(QChar)
                                + size_t(cloud.size());
            range.used -= (most - used) / alignof(Record) * alignof(Record);
            const quint64 hash = hashOf(record->photo());
            range.photos[partOf(hash)].push_back({hash, record});
        }
    }

    // Each part walks its photos of every range in order, so that a photo
    // identifier that came twice keeps the cloud identifier of its last row,
    // as one walk through the table would leave it.
    void index()
    {
        inParallel(m_pool, parts, [&](size_t part) {
            size_t photos = 0;
            for (const Range &range : m_ranges)
                photos += range.photos[part].size();
            std::vector<Entry> &held = m_slots[part];
            // At most half full, so that a look-up meets a free slot soon; never
            // empty, so that a look-up always has a slot to begin at.
            held.assign(std::bit_ceil(std::max<size_t>(16, photos * 2)), Entry{});
            for (Range &range : m_ranges) {
                for (const Entry &photo : range.photos[part])
                    held[placeOf(held, photo.record->photo(), photo.hash)] = photo;
                range.photos[part] = {};
            }
        });
        // The ranges' threads leave what they read past in heaps of their own,
        // which nothing on this thread would use again.
        malloc_trim(0);
    }

    // One thread fewer than the machine has, as the reader leaves one to the
    // screens.
    const int m_threads = std::max(1, QThread::idealThreadCount() - 1);
    QThreadPool m_pool;
    std::vector<Range> m_ranges;
    std::array<std::vector<Entry>, parts> m_slots;
};

// Answers a mapping from the library's own database, opened read-only as the
// reader opens it, and again immutable when that fails. While the mapping has
// asked about a small part of the library, each batch looks its photos up
// one by one through the index on the photo identifier, so that choosing a
// few people does not read the whole library. Once it has asked about more
// than a sixty-fourth, looking up the rest one by one would cost more than
// reading every photo's cloud identifier once; the remaining batches are
// answered from such a reading. A mapping that says at the start it will ask
// about that much is answered from such a reading from its first batch:
// looked up one by one in a library not yet read from disk, even one batch
// costs more than the whole reading.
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

    void willAskAbout(qsizetype photos) override { m_foreseen = photos; }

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
        if (!m_everyPhoto && (!m_indexed || std::max(asked, m_foreseen) * 64 > m_photos))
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
    qint64 m_photos = 0;   // about how many rows the photo table has
    qint64 m_asked = 0;    // photos asked about so far, this batch's included
    qint64 m_foreseen = 0; // photos the mapping said it would ask about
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
