#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The same database work the program does, done with bare SQLite calls and
// nothing kept: what the program's figures are measured against.
namespace RawFloors {

// Opens the database read-only, prepares the query text, steps every row
// reading its six columns, and closes. Returns the number of rows. With a
// page cache size in KiB, sets it first; otherwise SQLite's default stays.
qint64 stepQuery(const QString &database, const QByteArray &query, qint64 cacheKiB = 0);

// Each of the three tables read once in file order, as a reader that joins
// them in memory must read them: the named, unmerged persons; the faces that
// qualify, with their links (named by `personLink` and `assetLink`); the
// photos that qualify, with their UUIDs. Steps every row reading its columns
// and joins nothing. Returns the number of rows.
qint64 scanTables(const QString &database, const QByteArray &personLink,
                  const QByteArray &assetLink);

// One prepared statement, bound, stepped and reset per identifier, reading
// the cloud identifier. Returns how many were found.
qint64 lookUpCloudIdentifiers(const QString &database, const QStringList &uuids);

} // namespace RawFloors
