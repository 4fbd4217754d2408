/*
 * Keeps the steps as a stack with the newest at the end: ticked() and renamed() push, takeLast()
 * pops. Both pushes close the step before them, so only the last step can be an open rename.
 */
#include "RowHistory.h"

#include <utility>

void RowHistory::ticked(QList<int> rows, bool include)
{
    if (rows.isEmpty())
        return;
    closeRename();
    add(Step{std::move(rows), include, std::nullopt, false});
}

void RowHistory::renamed(int row, const QString &before, const QString &name)
{
    if (!m_steps.isEmpty()) {
        Step &last = m_steps.last();
        if (last.open && last.rows == QList<int>{row}) {
            // Typed back to where the rename began: nothing is left to undo.
            if (last.name == name)
                m_steps.removeLast();
            // The step keeps the name from before the first keystroke: "Ann", "Anna", "Annab" goes
            // back to "Ann" at once.
            return;
        }
    }
    closeRename();
    add(Step{{row}, false, before, true});
}

void RowHistory::closeRename()
{
    if (!m_steps.isEmpty())
        m_steps.last().open = false;
}

std::optional<RowHistory::Step> RowHistory::takeLast()
{
    if (m_steps.isEmpty())
        return std::nullopt;
    return m_steps.takeLast();
}

void RowHistory::add(Step step)
{
    m_steps.append(std::move(step));
    if (m_steps.size() > maximumSteps)
        m_steps.removeFirst();
}
