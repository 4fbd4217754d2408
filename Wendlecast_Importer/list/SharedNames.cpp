/*
 * Keeps running totals of ticked rows and of chosen rows per trimmed name. count() builds them by
 * passing each row through rename(); later calls to rename() and setIncluded() adjust them through
 * setChosen(). A place must lie within the list last counted.
 */
#include "SharedNames.h"

#include "Names.h"

#include <algorithm>

void SharedNames::count(const QList<ImporterRow> &rows)
{
    m_numbers.clear();
    m_counts.clear();
    // Every entry starts unticked and nameless, so rename() takes nothing out of the zeroed totals
    // and only adds.
    m_rows.assign(size_t(rows.size()), {});
    m_chosen = 0;
    m_included = 0;
    m_shared = 0;
    for (qsizetype i = 0; i < rows.size(); ++i)
        (void)rename(i, rows.at(i));
}

qint32 SharedNames::numberOf(const QString &name)
{
    if (name.isEmpty())
        return -1;
    const auto found = m_numbers.constFind(name);
    if (found != m_numbers.cend())
        return *found;
    // The next free index of m_counts, which is why the two insertions below go together.
    const auto number = qint32(m_counts.size());
    m_numbers.insert(name, number);
    m_counts.push_back(0);
    return number;
}

void SharedNames::setChosen(Row &row, bool chosen)
{
    if (row.chosen == chosen)
        return;
    row.chosen = chosen;
    m_chosen += chosen ? 1 : -1;
    // Only the steps from 1 to 2 and from 2 to 1 move m_shared: with three rows chosen alike it is
    // 1, unticking one leaves it, unticking another makes it 0.
    qsizetype &count = m_counts[size_t(row.name)];
    if (chosen && ++count == 2)
        ++m_shared;
    else if (!chosen && --count == 1)
        --m_shared;
}

bool SharedNames::rename(qsizetype place, const ImporterRow &row)
{
    Row &entry = m_rows[size_t(place)];
    const bool wasChosen = entry.chosen;
    // Taken out while entry.name is still the old number, or the old name would go on counting
    // this row.
    setChosen(entry, false);
    m_included += (row.include ? 1 : 0) - (entry.included ? 1 : 0);
    entry.included = row.include;
    entry.name = numberOf(Names::trimmedBlanksAndBreaks(row.name));
    setChosen(entry, entry.included && entry.name >= 0);
    return entry.chosen != wasChosen;
}

bool SharedNames::setIncluded(qsizetype place, bool include)
{
    Row &entry = m_rows[size_t(place)];
    if (entry.included == include)
        return false;
    entry.included = include;
    m_included += include ? 1 : -1;
    const bool wasChosen = entry.chosen;
    setChosen(entry, include && entry.name >= 0);
    return entry.chosen != wasChosen;
}

qsizetype SharedNames::othersNamedAlike(qsizetype place) const
{
    const Row &entry = m_rows[size_t(place)];
    return entry.chosen ? std::max<qsizetype>(m_counts[size_t(entry.name)] - 1, 0) : 0;
}

qsizetype SharedNames::rowsNamedAs(qsizetype place) const
{
    const Row &entry = m_rows[size_t(place)];
    return entry.name < 0 ? 0 : m_counts[size_t(entry.name)];
}
