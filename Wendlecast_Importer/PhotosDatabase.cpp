#include "PhotosDatabase.h"

#include "FileSystem.h"
#include "Names.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"
#include "TextSet.h"

#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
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
        return QStringLiteral("The Photos library couldn't be read (") + m_detail
               + QStringLiteral(").");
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

// Only plain identifiers reach the PRAGMA: the table name is pasted into SQL.
bool isPlainIdentifier(const QString &name)
{
    if (name.isEmpty() || name.front().isDigit())
        return false;
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')
               || c == u'_';
    });
}

// Saturates rather than dropping the high bits, so that a stored 2^32 + 1
// stays "5 or more" and a stored -2^32 stays negative.
qint32 int32Column(sqlite3_stmt *statement, int column)
{
    const qint64 value = sqlite3_column_int64(statement, column);
    return qint32(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

} // namespace

QList<ApplePerson> people(const QString &library)
{
    if (!FileSystem::exists(library))
        throw Failure(Failure::notFound, library);
    const QString database = FileSystem::appending(library,
                                                   QStringLiteral("database/Photos.sqlite"));
    if (!FileSystem::canOpenForReading(database))
        throw Failure(Failure::noAccess);
    try {
        return read(database, false);
    } catch (const Failure &) {
        // The Photos app may hold a lock; the immutable open takes none.
    }
    return read(database, true);
}

QList<ApplePerson> read(const QString &database, bool immutable)
{
    QString error;
    const SqliteConnection connection = SqliteConnection::openReadOnly(database, immutable, &error);
    if (!connection)
        unreadableBecause(error);

    const QSet<QString> faceColumns = columns(connection.get(), QStringLiteral("ZDETECTEDFACE"));
    const QSet<QString> personColumns = columns(connection.get(), QStringLiteral("ZPERSON"));
    // The query reaches the face and photo rows in no order of their pages, and
    // SQLite's default cache of about 2 MB then reads each page from the file
    // many times. A bigger cache for this one read-only pass costs memory only
    // while the call runs; the probes have loaded the schema, so it takes no lock.
    sqlite3_exec(connection.get(), "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);

    SqliteStatement statement = SqliteStatement::prepare(connection.get(),
                                                         query(faceColumns, personColumns));
    if (!statement)
        unreadableBecause(connection.errorMessage());

    // Records in the order their persons were first met, so that equal
    // photo counts keep that order through the stable sort.
    QList<ApplePerson> records;
    // Per record, the photos it lists: hashes kept beside the texts, so that
    // growing and probing never re-read texts scattered over the heap.
    std::vector<TextSet> seen;
    QHash<qint64, qsizetype> indexOf;
    for (;;) {
        const int stepped = sqlite3_step(statement.get());
        if (stepped == SQLITE_DONE)
            break;
        if (stepped != SQLITE_ROW)
            unreadableBecause(connection.errorMessage());

        QString photo = statement.text(5);
        if (photo.isEmpty())
            continue;
        const qint64 key = sqlite3_column_int64(statement.get(), 0);
        auto found = indexOf.constFind(key);
        if (found == indexOf.cend()) {
            ApplePerson record;
            record.id = key;
            record.fullName = Names::trimmedBlanks(statement.text(1));
            record.displayName = Names::trimmedBlanks(statement.text(2));
            record.kind = ApplePerson::kindFromDetectionType(int32Column(statement.get(), 3));
            record.hidden = ApplePerson::hiddenFromType(int32Column(statement.get(), 4));
            found = indexOf.insert(key, records.size());
            records.append(std::move(record));
            seen.emplace_back();
        }
        // The set keeps a view of the text, which moving the string into the
        // list leaves where it is.
        const qsizetype index = *found;
        if (seen[size_t(index)].insert(photo).fresh)
            records[index].photos.append(std::move(photo));
    }

    std::stable_sort(records.begin(), records.end(),
                     [](const ApplePerson &a, const ApplePerson &b) {
                         return a.photos.size() > b.photos.size();
                     });
    return records;
}

QSet<QString> columns(sqlite3 *connection, const QString &table)
{
    const QString missing = QStringLiteral("no ") + table + QStringLiteral(" table");
    if (!isPlainIdentifier(table))
        unreadableBecause(missing);
    SqliteStatement statement = SqliteStatement::prepare(
        connection, QByteArrayLiteral("PRAGMA table_info(") + table.toUtf8() + ')');
    if (!statement)
        unreadableBecause(QString::fromUtf8(sqlite3_errmsg(connection)));
    QSet<QString> names;
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
        names.insert(statement.text(1));
    statement.finalize();
    if (names.isEmpty())
        unreadableBecause(missing);
    return names;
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
