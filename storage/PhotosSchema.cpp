#include "PhotosSchema.h"

#include "SqliteError.h"
#include "SqliteStatement.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <algorithm>

namespace PhotosSchema {

namespace {

bool isPlainIdentifier(const QString &name)
{
    if (name.isEmpty() || name.front().isDigit())
        return false;
    // ASCII ranges rather than isLetter(), which would let letters of other scripts through.
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')
               || c == u'_';
    });
}

QString missing(const QString &table)
{
    return QCoreApplication::translate("PhotosSchema", "no %1 table").arg(table);
}

bool hasTable(sqlite3 *connection, const QString &table)
{
    const SqliteStatement statement = SqliteStatement::prepare(
        connection, QByteArrayLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND "
                                      "name = ?1"));
    if (!statement)
        throw SqliteError(QString::fromUtf8(sqlite3_errmsg(connection)));
    // Kept in a local because SQLITE_STATIC makes no copy: the bytes must outlive the step below.
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(statement.get(), 1, name.constData(), int(name.size()), SQLITE_STATIC);
    // An engine error must not pass for an absent table, or optionalColumns() would quietly return
    // no names.
    const int stepped = sqlite3_step(statement.get());
    if (stepped != SQLITE_ROW && stepped != SQLITE_DONE)
        throw SqliteError(QString::fromUtf8(sqlite3_errmsg(connection)));
    return stepped == SQLITE_ROW;
}

} // namespace

QSet<QString> columns(sqlite3 *connection, const QString &table)
{
    if (!isPlainIdentifier(table))
        throw SqliteError(missing(table));
    // table_xinfo, unlike table_info, lists generated columns, with a
    // "hidden" value of 2 (virtual) or 3 (stored).
    const SqliteStatement statement = SqliteStatement::prepare(
        connection, QByteArrayLiteral("PRAGMA table_xinfo(") + table.toUtf8() + ')');
    if (!statement)
        throw SqliteError(QString::fromUtf8(sqlite3_errmsg(connection)));
    QSet<QString> names;
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        if (sqlite3_column_int(statement.get(), 6) >= 2)
            throw SqliteError(
                QCoreApplication::translate("PhotosSchema", "%1 has a generated column")
                    .arg(table));
        names.insert(statement.text(1));
    }
    if (names.isEmpty())
        throw SqliteError(missing(table));
    return names;
}

QSet<QString> optionalColumns(sqlite3 *connection, const QString &table)
{
    // The name is checked first, so that a malformed one yields no names here instead of the
    // exception columns() would throw.
    if (!isPlainIdentifier(table) || !hasTable(connection, table))
        return {};
    return columns(connection, table);
}

QString assetTable(sqlite3 *connection)
{
    // The order decides: ZASSET wins when both tables exist.
    for (const char *table : {"ZASSET", "ZGENERICASSET"}) {
        if (hasTable(connection, QLatin1StringView(table)))
            return QString::fromLatin1(table);
    }
    throw SqliteError(missing(QStringLiteral("ZASSET")));
}

} // namespace PhotosSchema
