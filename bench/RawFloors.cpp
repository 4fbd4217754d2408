/*
 * Runs bare SQLite loops over a photo library's database, to give a baseline for the same work.
 * Each function opens its own read-only connection, prepares its statements and steps them to the
 * end, and the connection and statement objects are locals that last for the call. The two
 * scanning functions add the columns they read into a sum that takes part in the return value,
 * while the look-up counts its hits directly. A statement that cannot be prepared throws
 * std::runtime_error.
 */
#include "RawFloors.h"

#include "SqliteConnection.h"
#include "SqliteStatement.h"

#include <sqlite3.h>

#include <stdexcept>

namespace RawFloors {

qint64 stepQuery(const QString &database, const QByteArray &query, qint64 cacheKiB)
{
    const SqliteConnection connection = SqliteConnection::openReadOnly(database, false);
    if (cacheKiB > 0) {
        // A negative cache_size is a size in KiB; a positive one would count pages.
        const QByteArray pragma = "PRAGMA cache_size=-" + QByteArray::number(cacheKiB);
        sqlite3_exec(connection.get(), pragma.constData(), nullptr, nullptr, nullptr);
    }
    const SqliteStatement statement = SqliteStatement::prepare(connection.get(), query);
    if (!statement)
        throw std::runtime_error("the floor cannot prepare the query");
    sqlite3_stmt *s = statement.get();
    qint64 rows = 0;
    // Summed so the compiler cannot drop the column reads.
    qint64 sink = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        sink += sqlite3_column_int64(s, 0);
        sink += reinterpret_cast<const char *>(sqlite3_column_text(s, 1)) != nullptr;
        sink += reinterpret_cast<const char *>(sqlite3_column_text(s, 2)) != nullptr;
        sink += sqlite3_column_int(s, 3);
        sink += sqlite3_column_int(s, 4);
        sink += sqlite3_column_bytes(s, 5) + (sqlite3_column_text(s, 5) != nullptr);
        ++rows;
    }
    // The loop ends on any code but SQLITE_ROW, so a failure midway must be told from the end of
    // the rows, or a partial count would pass as the result.
    if (rc != SQLITE_DONE)
        throw std::runtime_error("the floor's query failed");
    // Returning by way of the sum keeps it in use; a sum of exactly 0 gives the count a negative
    // sign.
    return sink == 0 ? -rows : rows;
}

// The two link names are pasted into the SQL because a column name cannot be bound as a parameter,
// so they must be valid columns of ZDETECTEDFACE.
qint64 scanTables(const QString &database, const QByteArray &personLink,
                  const QByteArray &assetLink)
{
    const SqliteConnection connection = SqliteConnection::openReadOnly(database, false);
    // NOT INDEXED: a scan in file order, never a walk of an index that
    // fetches the rows by key.
    const QByteArray statements[] = {
        "SELECT Z_PK, ZFULLNAME, ZDISPLAYNAME, ZDETECTIONTYPE, ZTYPE FROM ZPERSON NOT INDEXED "
        "WHERE (IFNULL(ZFULLNAME, '') != '' OR IFNULL(ZDISPLAYNAME, '') != '') "
        "AND ZMERGETARGETPERSON IS NULL",
        "SELECT " + personLink + ", " + assetLink + " FROM ZDETECTEDFACE NOT INDEXED WHERE "
            + personLink
            + " IS NOT NULL AND IFNULL(ZHIDDEN, 0) = 0 AND IFNULL(ZASSETVISIBLE, 1) = 1 "
              "AND IFNULL(ZISINTRASH, 0) = 0",
        "SELECT Z_PK, ZUUID FROM ZASSET NOT INDEXED "
        "WHERE IFNULL(ZTRASHEDSTATE, 0) = 0 AND IFNULL(ZHIDDEN, 0) = 0",
    };
    qint64 rows = 0;
    qint64 sink = 0;
    for (const QByteArray &sql : statements) {
        const SqliteStatement statement = SqliteStatement::prepare(connection.get(), sql);
        if (!statement)
            throw std::runtime_error("the floor cannot prepare a table scan");
        sqlite3_stmt *s = statement.get();
        // The three statements return 5, 2 and 2 columns, so one loop reads them by count and
        // type.
        const int columns = sqlite3_column_count(s);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            for (int column = 0; column < columns; ++column) {
                // Text is fetched as text; reading it as an integer would convert it instead. NULL
                // takes the other branch and adds 0.
                if (sqlite3_column_type(s, column) == SQLITE_TEXT)
                    sink += sqlite3_column_bytes(s, column)
                            + (sqlite3_column_text(s, column) != nullptr);
                else
                    sink += sqlite3_column_int64(s, column);
            }
            ++rows;
        }
        if (rc != SQLITE_DONE)
            throw std::runtime_error("a table scan of the floor failed");
    }
    return sink == 0 ? -rows : rows;
}

qint64 lookUpCloudIdentifiers(const QString &database, const QStringList &uuids)
{
    const SqliteConnection connection = SqliteConnection::openReadOnly(database, false);
    const SqliteStatement statement = SqliteStatement::prepare(
        connection.get(), "SELECT ZCLOUDASSETGUID FROM ZASSET WHERE ZUUID = ?");
    if (!statement)
        throw std::runtime_error("the floor cannot prepare the look-up");
    sqlite3_stmt *s = statement.get();
    qint64 found = 0;
    for (const QString &uuid : uuids) {
        const QByteArray text = uuid.toUtf8();
        // SQLITE_STATIC makes SQLite keep the pointer without copying, so the UTF-8 buffer must
        // live until the stepping of this round is over.
        sqlite3_bind_text(s, 1, text.constData(), int(text.size()), SQLITE_STATIC);
        while (sqlite3_step(s) == SQLITE_ROW)
            found += sqlite3_column_bytes(s, 0) > 0 ? 1 : 0;
        // A statement that has been stepped must be reset before the next round can bind to it.
        sqlite3_reset(s);
    }
    return found;
}

} // namespace RawFloors
