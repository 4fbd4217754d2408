#include "PhotosDatabase.h"

#include "FileSystem.h"
#include "Names.h"
#include "PhotosSchema.h"
#include "SqliteConnection.h"
#include "SqliteError.h"
#include "SqliteStatement.h"
#include "TextSet.h"

#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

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
        return QStringLiteral("There's no Photos library at ") + m_detail + QLatin1Char('.');
    case unreadable:
        return SqliteError::description(m_detail);
    case noAccess:
        break;
    }
    return QStringLiteral("Wendlecast Importer can't read the Photos library yet.");
}

namespace {

[[noreturn]] void unreadableBecause(const QString &message)
{
    throw Failure(Failure::unreadable, message);
}

// Saturates rather than dropping the high bits, so that a stored 2^32 + 1
// stays "5 or more" and a stored -2^32 stays negative.
qint32 int32Column(sqlite3_stmt *statement, int column)
{
    const qint64 value = sqlite3_column_int64(statement, column);
    return qint32(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

// Records in the order their persons were first met, each listing a photo
// once, in the order the rows first brought it.
class Grouping {
public:
    void add(const SqliteStatement &row)
    {
        QString photo = row.text(5);
        if (photo.isEmpty())
            return;
        const qint64 key = sqlite3_column_int64(row.get(), 0);
        auto found = m_indexOf.constFind(key);
        if (found == m_indexOf.cend()) {
            found = m_indexOf.insert(key, m_records.size());
            m_records.append(record(row, key));
            m_seen.emplace_back();
        }
        // The set keeps a view of the text, which moving the string into the
        // list leaves where it is.
        const qsizetype index = *found;
        if (m_seen[size_t(index)].insert(photo).fresh)
            m_records[index].photos.append(std::move(photo));
    }

    // Most photos first; the stable sort keeps equal counts in first-met order.
    [[nodiscard]] QList<ApplePerson> byPhotoCount() &&
    {
        std::stable_sort(m_records.begin(), m_records.end(),
                         [](const ApplePerson &a, const ApplePerson &b) {
                             return a.photos.size() > b.photos.size();
                         });
        return std::move(m_records);
    }

private:
    // The first qualifying row of a person decides its names, kind and flag.
    [[nodiscard]] static ApplePerson record(const SqliteStatement &row, qint64 key)
    {
        ApplePerson record;
        record.id = key;
        record.fullName = Names::trimmedBlanks(row.text(1));
        record.displayName = Names::trimmedBlanks(row.text(2));
        record.kind = ApplePerson::kindFromDetectionType(int32Column(row.get(), 3));
        record.hidden = ApplePerson::hiddenFromType(int32Column(row.get(), 4));
        return record;
    }

    QList<ApplePerson> m_records;
    // Per record, the photos it lists: hashes kept beside the texts, so that
    // growing and probing never re-read texts scattered over the heap.
    std::vector<TextSet> m_seen;
    QHash<qint64, qsizetype> m_indexOf;
};

// One attempt on an open connection. Throws SqliteError.
QList<ApplePerson> readPeople(const SqliteConnection &connection)
{
    const QSet<QString> faceColumns = PhotosSchema::columns(connection.get(),
                                                            QStringLiteral("ZDETECTEDFACE"));
    const QSet<QString> personColumns = PhotosSchema::columns(connection.get(),
                                                              QStringLiteral("ZPERSON"));
    (void)PhotosSchema::columns(connection.get(), PhotosSchema::assetTable(connection.get()));
    // The query reaches the face and photo rows in no order of their pages, and
    // SQLite's default cache of about 2 MB then reads each page from the file
    // many times. A bigger cache for this one read-only pass costs memory only
    // while the call runs; the probes have loaded the schema, so it takes no lock.
    sqlite3_exec(connection.get(), "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);

    const SqliteStatement statement = SqliteStatement::prepare(connection.get(),
                                                               query(faceColumns, personColumns));
    if (!statement)
        throw SqliteError(connection.errorMessage());
    Grouping grouping;
    for (;;) {
        const int stepped = sqlite3_step(statement.get());
        if (stepped == SQLITE_DONE)
            break;
        if (stepped != SQLITE_ROW)
            throw SqliteError(connection.errorMessage());
        grouping.add(statement);
    }
    return std::move(grouping).byPhotoCount();
}

// Whatever an attempt ran into, as the reader's own failure.
template <typename Attempt> auto unreadableOnFailure(Attempt &&attempt)
{
    try {
        return attempt();
    } catch (const SqliteError &error) {
        unreadableBecause(error.message());
    } catch (const std::bad_alloc &) {
        unreadableBecause(QStringLiteral("out of memory"));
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
        return SqliteConnection::reading(database, readPeople);
    });
}

QSet<QString> columns(sqlite3 *connection, const QString &table)
{
    return unreadableOnFailure([&] { return PhotosSchema::columns(connection, table); });
}

QByteArray query(const QSet<QString> &faceColumns, const QSet<QString> &personColumns)
{
    const auto face = [&](const char *column) {
        return faceColumns.contains(QLatin1StringView(column));
    };
    const auto person = [&](const char *column) {
        return personColumns.contains(QLatin1StringView(column));
    };

    QByteArray sql;
    sql.reserve(640);
    sql += "SELECT p.Z_PK, IFNULL(p.ZFULLNAME, ''), IFNULL(p.ZDISPLAYNAME, ''), ";
    sql += person("ZDETECTIONTYPE") ? "IFNULL(p.ZDETECTIONTYPE, 1)" : "1";
    sql += ", ";
    sql += person("ZTYPE") ? "IFNULL(p.ZTYPE, 0)" : "0";
    sql += ", a.ZUUID\nFROM ZPERSON p\nJOIN ZDETECTEDFACE f ON f.";
    sql += face("ZPERSONFORFACE") ? "ZPERSONFORFACE" : "ZPERSON";
    sql += " = p.Z_PK\nJOIN ZASSET a ON a.Z_PK = f.";
    sql += face("ZASSETFORFACE") ? "ZASSETFORFACE" : "ZASSET";
    sql += "\nWHERE (IFNULL(p.ZFULLNAME, '') != '' OR IFNULL(p.ZDISPLAYNAME, '') != '')\n  ";
    sql += person("ZMERGETARGETPERSON") ? "AND p.ZMERGETARGETPERSON IS NULL" : "";
    sql += ' ';
    sql += face("ZHIDDEN") ? "AND IFNULL(f.ZHIDDEN, 0) = 0" : "";
    sql += ' ';
    sql += face("ZASSETVISIBLE") ? "AND IFNULL(f.ZASSETVISIBLE, 1) = 1" : "";
    sql += ' ';
    sql += face("ZISINTRASH") ? "AND IFNULL(f.ZISINTRASH, 0) = 0" : "";
    sql += "\n  AND IFNULL(a.ZTRASHEDSTATE, 0) = 0 AND IFNULL(a.ZHIDDEN, 0) = 0";
    return sql;
}

} // namespace PhotosDatabase
