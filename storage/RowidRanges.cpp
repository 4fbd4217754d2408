/*
 * Splits a table by arithmetic on its lowest and highest rowid, without counting rows, so gaps in
 * the rowids can leave ranges with unequal numbers of rows. A caller takes the split from of(),
 * then asks statement() for each part; no ranges means one part, the whole table.
 */
#include "RowidRanges.h"

#include "SqliteConnection.h"
#include "SqliteStatement.h"

#include <sqlite3.h>

#include <algorithm>

RowidRanges RowidRanges::of(const SqliteConnection &connection, const QString &table,
                            const QSet<QString> &columns, int threads, int perThread)
{
    if (threads < 2)
        return {};
    // Such a column hides the real rowid, and seeks and bounds would then work on its values.
    for (const QString &column : columns) {
        if (column.compare(u"_rowid_", Qt::CaseInsensitive) == 0)
            return {};
    }
    // Two seeks to the ends; one min() and max() statement would scan.
    const QByteArray name = table.toUtf8();
    const SqliteStatement bounds = SqliteStatement::prepare(
        connection.get(), "SELECT (SELECT _rowid_ FROM " + name
                              + " ORDER BY _rowid_ LIMIT 1), (SELECT _rowid_ FROM " + name
                              + " ORDER BY _rowid_ DESC LIMIT 1)");
    // Preparing fails on a table without rowids; an empty table still gives a row, but of NULLs. A
    // failed step throws.
    if (!bounds || !connection.step(bounds)
        || sqlite3_column_type(bounds.get(), 0) != SQLITE_INTEGER)
        return {};
    const qint64 first = sqlite3_column_int64(bounds.get(), 0);
    const qint64 last = sqlite3_column_int64(bounds.get(), 1);
    // Unsigned, so that no span of 64-bit rowids overflows.
    const quint64 width = quint64(last) - quint64(first);
    if (last < first || width < quint64(threads))
        return {};
    const quint64 many = quint64(threads) * quint64(std::max(perThread, 1));
    const int count = width >= many ? int(many) : threads;
    RowidRanges split;
    split.ranges.resize(static_cast<size_t>(count));
    // Rowids 1 to 11 in four ranges: width 10 gives steps 2, 5 and 7, so the ranges start at 3, 6
    // and 8. Dividing before multiplying keeps width * i from overflowing, and as count never
    // exceeds width, each start is above the one before.
    for (int i = 1; i < count; ++i) {
        const quint64 step = width / quint64(count) * quint64(i)
                             + width % quint64(count) * quint64(i) / quint64(count);
        const auto start = qint64(quint64(first) + step);
        split.ranges[size_t(i - 1)].last = start - 1;
        split.ranges[size_t(i)].first = start;
    }
    // The outer ranges stay open, so that together they hold every row.
    return split;
}

SqliteStatement RowidRanges::statement(const SqliteConnection &connection, const QByteArray &sql,
                                       size_t part) const
{
    SqliteStatement statement = connection.prepared(sql);
    // `part` must be below parts(), and `sql` must hold `condition` when there are ranges; without
    // them `part` is ignored.
    if (!ranges.empty()) {
        sqlite3_bind_int64(statement.get(), 1, ranges[part].first);
        sqlite3_bind_int64(statement.get(), 2, ranges[part].last);
    }
    return statement;
}
