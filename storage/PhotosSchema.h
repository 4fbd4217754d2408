#pragma once

#include <QSet>
#include <QString>

struct sqlite3;

// What the program learns of a Photos database's schema before it reads
// from it. Every probe throws SqliteError when the engine or the schema
// refuses.
namespace PhotosSchema {

// The column names of `table`. Throws "no <table> table" when it does not
// exist, and "<table> has a generated column" for a column that computes its
// value: Photos never writes one, and its value could cost any time or
// memory. `table` is pasted into a PRAGMA, so anything but a plain
// identifier is refused.
[[nodiscard]] QSet<QString> columns(sqlite3 *connection, const QString &table);

// The same for a table that only some versions of Photos have: no names
// when the library has no such table.
[[nodiscard]] QSet<QString> optionalColumns(sqlite3 *connection, const QString &table);

// The table of photos: ZASSET, or ZGENERICASSET as libraries of macOS 10.15
// name it. Throws "no ZASSET table" when there is neither.
[[nodiscard]] QString assetTable(sqlite3 *connection);

} // namespace PhotosSchema
