#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <limits>
#include <vector>

#include "SqliteStatement.h"

class SqliteConnection;

// A table's rows as ranges of rowids, which together hold every row, so that
// several connections read one table at once, each its own range.
struct RowidRanges {
    // Rowids from `first` to `last`, both included.
    struct Range {
        qint64 first = std::numeric_limits<qint64>::min();
        qint64 last = std::numeric_limits<qint64>::max();
    };

    // Empty when the table is read whole, as one without rowids must be.
    std::vector<Range> ranges;

    // Ranges of about equal spans of rowids between the table's first and
    // last, `perThread` for each of the `threads`, or one each when the
    // table has too few rowids for that. None when the table has no rowids
    // to seek by (WITHOUT ROWID, or a column that takes the name) or fewer
    // rowids than threads. `columns` are the table's, as probed.
    [[nodiscard]] static RowidRanges of(const SqliteConnection &connection, const QString &table,
                                        const QSet<QString> &columns, int threads,
                                        int perThread = 1);

    [[nodiscard]] bool isEmpty() const { return ranges.empty(); }
    [[nodiscard]] size_t size() const { return ranges.size(); }
    // How many parts a reading has: the ranges, or the one whole table.
    [[nodiscard]] size_t parts() const { return ranges.empty() ? 1 : ranges.size(); }

    // Appended to a statement's WHERE clause when there are ranges: the
    // range is bound as ?1 and ?2, and the statement still seeks by rowid
    // whatever indexes it is told to pass over.
    static constexpr const char *condition = " AND _rowid_ BETWEEN ?1 AND ?2";

    // `sql` prepared on `connection` for part `part`: its range bound, or
    // the whole table when there are no ranges. Throws SqliteError.
    [[nodiscard]] SqliteStatement statement(const SqliteConnection &connection,
                                            const QByteArray &sql, size_t part) const;
};
