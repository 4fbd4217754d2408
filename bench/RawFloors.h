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

// One prepared statement, bound, stepped and reset per identifier, reading
// the cloud identifier. Returns how many were found.
qint64 lookUpCloudIdentifiers(const QString &database, const QStringList &uuids);

} // namespace RawFloors
