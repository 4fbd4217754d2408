#pragma once

#include "ImporterRow.h"

#include <QHash>
#include <QList>
#include <QString>

// How many chosen rows go into the export under each trimmed name: rows
// that trim alike are saved as one name, which their notes point out.
class SharedNames {
public:
    // The chosen rows' trimmed names; an unchosen row counts for nothing.
    void count(const QList<ImporterRow> &rows);
    void add(const ImporterRow &row);
    void remove(const ImporterRow &row);

    // How many other chosen rows share the row's trimmed name; 0 for a row
    // that is not chosen.
    [[nodiscard]] qsizetype othersNamedAlike(const ImporterRow &row) const;
    // How many chosen rows have this trimmed name.
    [[nodiscard]] qsizetype rowsNamed(const QString &name) const { return m_counts.value(name); }
    // Whether any trimmed name is shared by two or more chosen rows.
    [[nodiscard]] bool anyShared() const { return m_shared > 0; }

private:
    QHash<QString, qsizetype> m_counts; // trimmed name -> chosen rows with it
    qsizetype m_shared = 0;             // names with a count of 2 or more
};
