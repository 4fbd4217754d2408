#include "SharedNames.h"

#include "Names.h"

#include <algorithm>

namespace {

// The name a row goes into the export under, or nothing if it stays out.
QString exportedName(const ImporterRow &row)
{
    return row.include ? Names::trimmedBlanksAndBreaks(row.name) : QString();
}

} // namespace

void SharedNames::count(const QList<ImporterRow> &rows)
{
    m_counts.clear();
    m_shared = 0;
    for (const ImporterRow &row : rows)
        add(row);
}

void SharedNames::add(const ImporterRow &row)
{
    const QString name = exportedName(row);
    if (name.isEmpty())
        return;
    if (++m_counts[name] == 2)
        ++m_shared;
}

void SharedNames::remove(const ImporterRow &row)
{
    const QString name = exportedName(row);
    const auto found = m_counts.find(name);
    if (name.isEmpty() || found == m_counts.end())
        return;
    if (--found.value() == 1)
        --m_shared;
    if (found.value() == 0)
        m_counts.erase(found);
}

qsizetype SharedNames::othersNamedAlike(const ImporterRow &row) const
{
    const QString name = exportedName(row);
    return name.isEmpty() ? 0 : std::max<qsizetype>(m_counts.value(name) - 1, 0);
}
