#pragma once

#include "ImporterRow.h"

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

// Which rows are chosen, and how many chosen rows go into the export under
// each trimmed name: rows that trim alike are saved as one name, which their
// notes point out. Each row's trimmed name is known by a number, worked out
// when the row is counted or renamed, so that a tick or Select All only
// moves counts and never trims a name.
class SharedNames {
public:
    // Every row afresh.
    void count(const QList<ImporterRow> &rows);
    // The row at `place` has a new name or a new tick; true when that
    // changed whether it is chosen.
    bool rename(qsizetype place, const ImporterRow &row);
    bool setIncluded(qsizetype place, bool include);

    // Included, with a name that is not blank.
    [[nodiscard]] bool isChosen(qsizetype place) const { return m_rows[size_t(place)].chosen; }
    [[nodiscard]] bool isIncluded(qsizetype place) const { return m_rows[size_t(place)].included; }
    [[nodiscard]] qsizetype chosenRows() const { return m_chosen; }
    [[nodiscard]] qsizetype includedRows() const { return m_included; }

    // How many other chosen rows share the row's trimmed name; 0 for a row
    // that is not chosen.
    [[nodiscard]] qsizetype othersNamedAlike(qsizetype place) const;
    // How many chosen rows have the row's trimmed name, the row included if chosen.
    [[nodiscard]] qsizetype rowsNamedAs(qsizetype place) const;
    // The number of the row's trimmed name, the same for rows whose names
    // trim alike; -1 for a blank name.
    [[nodiscard]] qint32 nameOf(qsizetype place) const { return m_rows[size_t(place)].name; }
    // Whether any trimmed name is shared by two or more chosen rows.
    [[nodiscard]] bool anyShared() const { return m_shared > 0; }

private:
    struct Row {
        qint32 name = -1; // the trimmed name's number; -1 when it is blank
        bool included = false;
        bool chosen = false;
    };

    [[nodiscard]] qint32 numberOf(const QString &name);
    // Counts the row in or out of its name, as it is now chosen or not.
    void setChosen(Row &row, bool chosen);

    QHash<QString, qint32> m_numbers; // trimmed name -> its number
    std::vector<qsizetype> m_counts;  // by name number: chosen rows with it
    std::vector<Row> m_rows;
    qsizetype m_chosen = 0;
    qsizetype m_included = 0;
    qsizetype m_shared = 0; // names with a count of 2 or more
};
